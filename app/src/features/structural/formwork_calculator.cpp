/*
 * Estimates formwork area and plywood, batten and nail quantities for either a floor slab or a
 * column/beam. The type string decides the geometry both in calculateFormwork and in the form. For
 * slabs, the first two fields are length and width. For columns, the fields are height and two
 * sides, and a perimeter is assumed. presentFormwork then shows the area and the per-area material
 * quantities.
 */
#include "features/structural/formwork_calculator.h"

namespace venkora {

namespace {
const QString kType = QStringLiteral("type");
const QString kFirst = QStringLiteral("first");
const QString kSecond = QStringLiteral("second");
const QString kThird = QStringLiteral("third");

// Formwork covered by one plywood sheet, with cutting losses.
constexpr double kM2PerSheet = 2.8;
// Per-m² multipliers on the formwork area: battens in pieces and nails in kg.
constexpr double kBattensPerM2 = 1.5;
constexpr double kNailsKgPerM2 = 0.4;
}  // namespace

const QStringList& formworkTypes() {
    static const QStringList types = {QStringLiteral("Plat Lantai / Dak"), QStringLiteral("Kolom / Balok")};
    return types;
}

// This is a substring test: "Plat Lantai / Dak" matches and "Kolom / Balok" does not, so renaming
// a type changes which formula it gets.
bool isFormworkSlab(const QString& type) { return type.contains(QLatin1String("Lantai")); }

CalcResult<FormworkResults> calculateFormwork(const FormworkInputs& in) {
    // There is no guard: blank fields read as 0 and give a zero area and zero materials.
    FormworkResults r;
    // Slab: length × width. Column: perimeter 2 × (side 1 + side 2) × height. Example: a column 3
    // m high with 0.3 × 0.4 m sides gives 4.2 m², 1.5 sheets, 6.3 battens and 1.68 kg of nails. A
    // 5 × 4 m slab gives 20 m², about 7.14 sheets, 30 battens and 8 kg of nails.
    r.area = isFormworkSlab(in.type) ? in.first * in.second : (in.second + in.third) * 2 * in.first;
    r.sheets = r.area / kM2PerSheet;
    r.battens = r.area * kBattensPerM2;
    r.nails = r.area * kNailsKgPerM2;
    return CalcResult<FormworkResults>::computed(r);
}

CalcResultView presentFormwork(const FormworkResults& r) {
    CalcResultView v;
    v.card.push_back(calcCaption(QStringLiteral("Luas Bidang Bekisting")));
    v.card.push_back(calcBigValue(formatFixed(r.area, 2) + QStringLiteral(" m²"), QStringLiteral("area")));
    v.card.push_back(calcDivider());
    v.card.push_back(calcHeading(QStringLiteral("Estimasi Material:")));
    v.card.push_back(calcRow(QStringLiteral("Plywood/Triplek (122x244)"),
                             formatRoundedUp(r.sheets) + QStringLiteral(" Lembar"), QStringLiteral("sheets")));
    v.card.push_back(calcRow(QStringLiteral("Kaso 5/7 (4m)"), formatRoundedUp(r.battens) + QStringLiteral(" Batang"),
                             QStringLiteral("battens")));
    v.card.push_back(
        calcRow(QStringLiteral("Paku (Kg)"), formatFixed(r.nails, 1) + QStringLiteral(" Kg"), QStringLiteral("nails")));
    v.card.push_back(calcNote(
        QStringLiteral("*Estimasi kasar. Kebutuhan kaso sangat variatif tergantung metode scafolding."), true));
    return v;
}

CalcDefinition formworkCalculatorDefinition() {
    // This shared predicate switches both labels, the side 2 field and the four-sides note
    // together with the type selector.
    const auto slab = [](const CalcForm& f) { return isFormworkSlab(f.choice(kType)); };
    CalcDefinition def;
    def.title = QStringLiteral("Hitung Bekisting");
    def.inputs = {
        calcSelector(kType, QStringLiteral("Tipe Konstruksi"), calcOptions(formworkTypes()),
                     QStringLiteral("Plat Lantai / Dak")),
        calcNumberField(kFirst, QStringLiteral("Panjang Area (m)"), QStringLiteral("m"))
            .labelBy([slab](const CalcForm& f) {
                return slab(f) ? QStringLiteral("Panjang Area (m)") : QStringLiteral("Panjang / Tinggi Kolom (m)");
            }),
        calcNumberField(kSecond, QStringLiteral("Lebar Area (m)"), QStringLiteral("m"))
            .labelBy([slab](const CalcForm& f) {
                return slab(f) ? QStringLiteral("Lebar Area (m)") : QStringLiteral("Sisi 1 (m)");
            })
            .inRow(0),
        calcNumberField(kThird, QStringLiteral("Sisi 2 (m)"), QStringLiteral("m"))
            .visibleWhen([slab](const CalcForm& f) { return !slab(f); })
            .inRow(0),
        calcTextLine(QStringLiteral("Asumsi bekisting menutup 4 sisi (Keliling)"))
            .visibleWhen([slab](const CalcForm& f) { return !slab(f); }),
    };
    def.model = calcModel<FormworkResults>(
        [](const CalcForm& f) {
            // The third value is also read for slabs but is ignored by the slab formula.
            return calculateFormwork({f.choice(kType), f.number(kFirst, 0), f.number(kSecond, 0), f.number(kThird, 0)});
        },
        [](const FormworkResults& r, const CalcForm&) { return presentFormwork(r); });
    return def;
}

}  // namespace venkora
