/*
 * Estimates the concrete, main bars, stirrup bars and tie wire for a number of practical columns
 * of one height. The type table supplies each type's section area and stirrup length.
 * calculatePracticalColumn multiplies these by the total column length and converts bar lengths
 * into 12 m bars; presentPracticalColumn formats the card.
 */
#include "features/structural/practical_column_calculator.h"

namespace venkora {

namespace {
const QString kType = QStringLiteral("type");
const QString kHeight = QStringLiteral("height");
const QString kCount = QStringLiteral("count");

constexpr double kBarLengthM = 12;
constexpr int kMainBars = 4;               // 4D10 in both types
constexpr double kStirrupSpacingM = 0.15;  // stirrups Ø8 every 150 mm
constexpr double kTieWireKgPerM = 0.15;
}  // namespace

// Built on the first call and returned by reference, so the pointer calculatePracticalColumn takes
// into it stays valid.
const std::vector<PracticalColumnType>& practicalColumnTypes() {
    static const std::vector<PracticalColumnType> types = {
        {QStringLiteral("KP 15x15 (4D10)"), 0.0225, 0.54},
        {QStringLiteral("KP 13x13 (4D10)"), 0.0169, 0.46},
    };
    return types;
}

CalcResult<PracticalColumnResults> calculatePracticalColumn(const PracticalColumnInputs& in) {
    if (!(in.height > 0)) return CalcResult<PracticalColumnResults>::unchanged();
    // An empty or unmatched type name falls back to the first entry; if several names matched, the
    // last one would win.
    const PracticalColumnType* type = &practicalColumnTypes().front();
    for (const PracticalColumnType& t : practicalColumnTypes())
        if (t.name == in.type) type = &t;
    // Total column length in metres; a count of 0 gives zero for every amount.
    const double total = in.height * in.count;
    PracticalColumnResults r;
    r.concrete = type->sectionM2 * total;
    // Example: 4 columns 3 m high of KP 15x15 is 12 m. Concrete is 0.0225 × 12 = 0.27 m³ and main
    // bars 4 × 12 / 12 = 4. There are 12 / 0.15 = 80 stirrups of 0.54 m, so 43.2 m or 3.6 bars,
    // and 1.8 kg of tie wire.
    r.mainBars = kMainBars * total / kBarLengthM;
    r.stirrupBars = total / kStirrupSpacingM * type->stirrupLengthM / kBarLengthM;
    r.tieWire = kTieWireKgPerM * total;
    return CalcResult<PracticalColumnResults>::computed(r);
}

CalcResultView presentPracticalColumn(const PracticalColumnResults& r) {
    CalcResultView v;
    v.card.push_back(calcHeading(QStringLiteral("Estimasi Material")));
    v.card.push_back(calcDivider());
    v.card.push_back(calcRow(QStringLiteral("Beton (Cor)"), formatFixed(r.concrete, 3) + QStringLiteral(" m³"),
                             QStringLiteral("concrete")));
    // Bar counts and wire go through formatRoundedUp, while the concrete keeps three decimals.
    v.card.push_back(calcRow(QStringLiteral("Besi Utama (12m)"),
                             formatRoundedUp(r.mainBars) + QStringLiteral(" Batang"), QStringLiteral("mainBars")));
    v.card.push_back(calcRow(QStringLiteral("Besi Begel (12m)"),
                             formatRoundedUp(r.stirrupBars) + QStringLiteral(" Batang"),
                             QStringLiteral("stirrupBars")));
    v.card.push_back(calcRow(QStringLiteral("Kawat Beton"), formatRoundedUp(r.tieWire) + QStringLiteral(" kg"),
                             QStringLiteral("tieWire")));
    v.card.push_back(calcNote(QStringLiteral(
        "*Perhitungan besi sudah dikonversi ke batang 12m. Disarankan lebihkan 5-10% untuk stek/sambungan.")));
    return v;
}

CalcDefinition practicalColumnCalculatorDefinition() {
    std::vector<CalcOption> options;
    for (const PracticalColumnType& t : practicalColumnTypes()) options.push_back({t.name, {}});

    CalcDefinition def;
    def.title = QStringLiteral("Hitung Kolom Praktis");
    def.inputs = {
        calcInfo(QStringLiteral("Standar Kolom Praktis 15x15 cm (4 Tulangan Utama + Begel Ø8-150).")),
        calcSelector(kType, QStringLiteral("Tipe Kolom"), options, QStringLiteral("KP 15x15 (4D10)")),
        calcNumberField(kHeight, QStringLiteral("Tinggi"), QStringLiteral("m")).inRow(0),
        calcNumberField(kCount, QStringLiteral("Jumlah"), QStringLiteral("Titik"), QStringLiteral("1")).inRow(0),
    };
    def.model = calcModel<PracticalColumnResults>(
        [](const CalcForm& f) {
            // The order must match PracticalColumnInputs: type, height, count.
            return calculatePracticalColumn({f.choice(kType), f.number(kHeight, 0), f.number(kCount, 1)});
        },
        [](const PracticalColumnResults& r, const CalcForm&) { return presentPracticalColumn(r); });
    return def;
}

}  // namespace venkora
