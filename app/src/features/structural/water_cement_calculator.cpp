/*
 * Computes the mixing water for a batch as cement weight times the water-cement ratio, and builds
 * the form for it. The ratio selector is built from waterCementRatios, and each option carries its
 * labelled text. The model strips that label back to the number before calculating, and the result
 * card shows the water in litres to one decimal.
 */
#include "features/structural/water_cement_calculator.h"

namespace venkora {

namespace {
const QString kCement = QStringLiteral("cement");
const QString kRatio = QStringLiteral("ratio");
}  // namespace

const QStringList& waterCementRatios() {
    static const QStringList ratios = {QStringLiteral("0.4"), QStringLiteral("0.5"), QStringLiteral("0.6"),
                                       QStringLiteral("0.7")};
    return ratios;
}

QString waterCementRatioLabel(const QString& ratio) {
    // Any ratio other than 0.4 or 0.5 gets "Encer", so 0.6 and 0.7 share it.
    QString label = QStringLiteral("Encer");
    if (ratio == QLatin1String("0.5"))
        label = QStringLiteral("Normal");
    else if (ratio == QLatin1String("0.4"))
        label = QStringLiteral("Kuat/Kedap");
    // For example, "0.4" becomes "0.4 (Kuat/Kedap)".
    return ratio + QStringLiteral(" (") + label + QStringLiteral(")");
}

CalcResult<WaterCementResults> calculateWaterCement(const WaterCementInputs& in) {
    // The negated tests also reject NaN; a zero or negative input leaves the result unchanged
    // rather than zeroed.
    if (!(in.cementKg > 0) || !(in.ratio > 0)) return CalcResult<WaterCementResults>::unchanged();
    // Cement in kg times the ratio gives litres: 50 kg at 0.5 needs 25 litres.
    return CalcResult<WaterCementResults>::computed({in.cementKg * in.ratio});
}

CalcResultView presentWaterCement(const WaterCementResults& r) {
    CalcResultView v;
    v.card.push_back(calcCaption(QStringLiteral("Kebutuhan Air")));
    v.card.push_back(calcBigValue(formatFixed(r.water, 1) + QStringLiteral(" Liter"), QStringLiteral("water")));
    v.card.push_back(calcDivider());
    v.card.push_back(calcNote(QStringLiteral("Tips: Kurangi air jika pasir basah. FAS lebih rendah = Beton lebih kuat "
                                             "namun sulit dikerjakan (workability kurang)."),
                              true));
    return v;
}

CalcDefinition waterCementCalculatorDefinition() {
    std::vector<CalcOption> options;
    for (const QString& r : waterCementRatios()) options.push_back({r, waterCementRatioLabel(r)});

    CalcDefinition def;
    def.title = QStringLiteral("Kebutuhan Air Beton");
    def.inputs = {
        calcInfo(QStringLiteral("Menghitung kebutuhan air campuran beton berdasarkan Faktor Air Semen (F.A.S) / "
                                "Water-Cement Ratio.")),
        calcNumberField(kCement, QStringLiteral("Berat Semen"), QStringLiteral("kg"), QStringLiteral("50"))
            .withHelp(QStringLiteral("1 Sak = 40kg atau 50kg")),
        calcSelector(kRatio, QStringLiteral("Rasio Air-Semen (FAS)"), options, QStringLiteral("0.5")),
    };
    def.model = calcModel<WaterCementResults>(
        [](const CalcForm& f) {
            // The stored ratio is the option's value: the text before its first blank.
            const QString ratio = f.choice(kRatio).section(QLatin1Char(' '), 0, 0);
            // An empty cement field falls back to 50 kg and an unreadable ratio to 0.5, the same
            // defaults as WaterCementInputs; "0.6 (Encer)" reads as 0.6, giving 30 litres for 50
            // kg.
            return calculateWaterCement({f.number(kCement, 50), readCalcNumber(ratio, 0.5)});
        },
        [](const WaterCementResults& r, const CalcForm&) { return presentWaterCement(r); });
    return def;
}

}  // namespace venkora
