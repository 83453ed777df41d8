/*
 * Provides two concrete tools that concreteCalculatorDefinition joins into one tabbed calculator,
 * volume first. The volume tab computes the volume of boxes or cylinders times an item count and
 * scales it by fixed per-m³ cement, sand and gravel rates. The grade tab converts between K and
 * fc' with the single factor kConcreteKToFc and appends a twelve-row reference table. In each tab,
 * the form's fields are read by the keys below into a plain inputs struct, computed, and then
 * handed to a present function that builds the view.
 */
#include "features/structural/concrete_calculator.h"

#include <cmath>

namespace venkora {

namespace {
// The shape switch is stored under the key "cylinder". isOn(kShape) selects the cylinder formula,
// the diameter label and the hidden length field.
const QString kShape = QStringLiteral("cylinder");
const QString kLength = QStringLiteral("length");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kCount = QStringLiteral("count");
const QString kType = QStringLiteral("type");
const QString kValue = QStringLiteral("value");
const QString kKToFc = QStringLiteral("K_TO_FC");
const QString kFcToK = QStringLiteral("FC_TO_K");

constexpr double kPi = 3.14159;
// K-225 site mix per m³ of concrete.
constexpr double kCementPerM3 = 371;
// Sand and gravel are in m³ per m³ of concrete, and cement above is in kg. kSackKg only converts
// the cement kilograms to sacks for display.
constexpr double kSandPerM3 = 0.49;
constexpr double kGravelPerM3 = 0.77;
constexpr double kSackKg = 50;
}  // namespace

CalcResult<ConcreteVolumeResults> calculateConcreteVolume(const ConcreteVolumeInputs& in) {
    ConcreteVolumeResults r;
    // There is no guard: blank fields read as 0 (count as 1), which gives zero volume and zero
    // materials. Example cylinder: a 0.4 m diameter, 3 m height and 2 items give 3.14159 × 0.2² ×
    // 3 × 2 ≈ 0.754 m³. That needs about 279.7 kg of cement (5.6 sacks), 0.37 m³ of sand and 0.58
    // m³ of gravel.
    if (in.cylinder) {
        // In cylinder mode the width holds the diameter, so it is halved. The length is ignored
        // here.
        const double radius = in.width / 2;
        r.volume = kPi * (radius * radius) * in.height * in.count;
    } else {
        r.volume = in.length * in.width * in.height * in.count;
    }
    r.cement = kCementPerM3 * r.volume;
    r.sand = kSandPerM3 * r.volume;
    r.gravel = kGravelPerM3 * r.volume;
    return CalcResult<ConcreteVolumeResults>::computed(r);
}

CalcResultView presentConcreteVolume(const ConcreteVolumeResults& r) {
    CalcResultView v;
    v.card.push_back(calcText(QStringLiteral("Total Volume Beton:")));
    v.card.push_back(calcBigValue(formatFixed(r.volume, 3) + QStringLiteral(" m³"), QStringLiteral("volume")));
    v.card.push_back(calcDivider());
    v.card.push_back(calcHeading(QStringLiteral("Estimasi Material (K-225 Manual Mix):")));
    v.card.push_back(calcText(QStringLiteral("Semen (PC): ") + formatRoundedUp(r.cement) + QStringLiteral(" kg (") +
                                  formatRoundedUp(r.cement / kSackKg) + QStringLiteral(" sak @50kg)"),
                              QStringLiteral("cement")));
    v.card.push_back(calcText(QStringLiteral("Pasir Beton: ") + formatFixed(r.sand, 2) + QStringLiteral(" m³"),
                              QStringLiteral("sand")));
    v.card.push_back(calcText(QStringLiteral("Kerikil/Split: ") + formatFixed(r.gravel, 2) + QStringLiteral(" m³"),
                              QStringLiteral("gravel")));
    v.card.push_back(calcNote(QStringLiteral("*Estimasi site mix manual K-225. Belum termasuk waste.")));
    return v;
}

const std::vector<ConcreteGradeRow>& concreteGradeTable() {
    // Each fc value equals k × kConcreteKToFc rounded to two decimals, e.g. 300 × 0.083 = 24.9 and
    // 175 × 0.083 = 14.525 → 14.53. The rows are literals, so they do not follow a change to the
    // constant.
    static const std::vector<ConcreteGradeRow> rows = {
        {1, 100, 8.3},   {2, 150, 12.45}, {3, 175, 14.53}, {4, 200, 16.6},  {5, 225, 18.68},  {6, 250, 20.75},
        {7, 275, 22.83}, {8, 300, 24.9},  {9, 350, 29.05}, {10, 400, 33.2}, {11, 450, 37.35}, {12, 500, 41.5},
    };
    return rows;
}

CalcResult<ConcreteGradeResults> calculateConcreteGrade(const ConcreteGradeInputs& in) {
    // Zero, negative, blank or NaN values return zeroed() instead of a conversion.
    if (!(in.value > 0)) return CalcResult<ConcreteGradeResults>::zeroed();
    ConcreteGradeResults r;
    // K to fc' multiplies by 0.083 and fc' to K divides by it. K 300 gives 24.9 MPa, and fc' 25
    // gives about 301.2.
    r.result = in.type == ConcreteConversion::KToFc ? in.value * kConcreteKToFc : in.value / kConcreteKToFc;
    return CalcResult<ConcreteGradeResults>::computed(r);
}

CalcResultView presentConcreteGrade(const ConcreteGradeResults& r, ConcreteConversion type) {
    CalcResultView v;
    v.card.push_back(calcText(QStringLiteral("Hasil Konversi:")));
    if (type == ConcreteConversion::KToFc) {
        v.card.push_back(calcBigValue(formatFixed(r.result, 2) + QStringLiteral(" MPa"), QStringLiteral("result")));
    } else {
        // Grades K are quoted in steps of 25.
        const double stepped = std::round(r.result / 25) * 25;
        // Example: 301.2 / 25 = 12.05 rounds to 12, so the big value reads K 300 and the exact
        // line shows about K 301.
        v.card.push_back(calcBigValue(QStringLiteral("K ") + formatWhole(stepped), QStringLiteral("result")));
        v.card.push_back(calcText(QStringLiteral("(≈ K ") + formatFixed(r.result, 0) + QStringLiteral(")"),
                                  QStringLiteral("exact")));
    }

    // The reference table goes into v.below, outside the card. It is built for both directions and
    // for a zeroed result.
    v.below.push_back(calcHeading(QStringLiteral("Tabel Referensi Mutu Beton")));
    std::vector<QStringList> rows;
    for (const ConcreteGradeRow& row : concreteGradeTable())
        rows.push_back({QString::number(row.no), QStringLiteral("K ") + QString::number(row.k),
                        QStringLiteral("fc ") + formatShortest(row.fc) + QStringLiteral(" MPa")});
    CalcResultItem table =
        calcTable({QStringLiteral("No"), QStringLiteral("Mutu K (kg/cm²)"), QStringLiteral("Mutu fc' (MPa)")},
                  std::move(rows), -1, 1);
    table.id = QStringLiteral("gradeTable");
    v.below.push_back(table);
    return v;
}

CalcDefinition concreteVolumeDefinition() {
    // This shared predicate keeps the help text, the length field's visibility and the width label
    // in step with the same switch.
    const auto cylinder = [](const CalcForm& f) { return f.isOn(kShape); };
    CalcDefinition def;
    def.title = QStringLiteral("Volume & Material");
    CalcInput shape = calcSwitch(kShape, QStringLiteral("Bentuk Kolom"));
    shape.helpBy([cylinder](const CalcForm& f) {
        return cylinder(f) ? QStringLiteral("Mode: Kolom Bulat (Silinder)") : QStringLiteral("Mode: Balok/Kolom Kotak");
    });
    def.inputs = {
        shape,
        calcNumberField(kLength, QStringLiteral("Panjang (m)"), QStringLiteral("m"))
            .visibleWhen([cylinder](const CalcForm& f) { return !cylinder(f); }),
        calcNumberField(kWidth, QStringLiteral("Lebar (m)"), QStringLiteral("m"))
            .labelBy([cylinder](const CalcForm& f) {
                return cylinder(f) ? QStringLiteral("Diameter (m)") : QStringLiteral("Lebar (m)");
            }),
        calcNumberField(kHeight, QStringLiteral("Tinggi / Tebal (m)"), QStringLiteral("m")),
        calcNumberField(kCount, QStringLiteral("Jumlah Item (pcs)"), {}, QStringLiteral("1")),
    };
    def.model = calcModel<ConcreteVolumeResults>(
        [](const CalcForm& f) {
            // The length is still read in cylinder mode but is unused there. The count defaults to
            // 1, so a blank count means one item.
            return calculateConcreteVolume(
                {f.isOn(kShape), f.number(kLength, 0), f.number(kWidth, 0), f.number(kHeight, 0), f.number(kCount, 1)});
        },
        [](const ConcreteVolumeResults& r, const CalcForm&) { return presentConcreteVolume(r); });
    return def;
}

CalcDefinition concreteGradeDefinition() {
    const auto typeOf = [](const CalcForm& f) {
        // Only the exact FcToK key selects fc' to K. Any other choice, including an empty one,
        // falls back to K to fc'.
        return f.choice(kType) == kFcToK ? ConcreteConversion::FcToK : ConcreteConversion::KToFc;
    };
    CalcDefinition def;
    def.title = QStringLiteral("Konversi Mutu");
    def.inputsInCard = true;
    def.inputs = {
        calcInputHeading(QStringLiteral("Kalkulator Konversi Cepat")),
        calcSelector(
            kType, QStringLiteral("Tipe Konversi"),
            {{kKToFc, QStringLiteral("K (kg/cm²) ➔ fc' (MPa)")}, {kFcToK, QStringLiteral("fc' (MPa) ➔ K (kg/cm²)")}},
            kKToFc),
        calcNumberField(kValue, QStringLiteral("Masukkan Nilai K (misal: 300)")).labelBy([typeOf](const CalcForm& f) {
            return typeOf(f) == ConcreteConversion::KToFc ? QStringLiteral("Masukkan Nilai K (misal: 300)")
                                                          : QStringLiteral("Masukkan Nilai fc' (misal: 25)");
        }),
    };
    def.model = calcModel<ConcreteGradeResults>(
        [typeOf](const CalcForm& f) {
            return calculateConcreteGrade({typeOf(f), f.number(kValue, 0)});
        },
        [typeOf](const ConcreteGradeResults& r, const CalcForm& f) { return presentConcreteGrade(r, typeOf(f)); });
    return def;
}

CalcTabbedDefinition concreteCalculatorDefinition() {
    return {QStringLiteral("Beton Cor"), {concreteVolumeDefinition(), concreteGradeDefinition()}};
}

}  // namespace venkora
