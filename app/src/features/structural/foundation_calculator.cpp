/*
 * Turns the four foundation fields into a trapezoidal volume and fixed per-m³ material amounts,
 * and lays them out as a result card. The model built in foundationCalculatorDefinition reads the
 * fields by their foundation_keys and passes them to computeFoundation. When that reports a
 * computed result, presentFoundation formats it; stone, cement and sand are each the volume times
 * a rate from the header.
 */
#include "features/structural/foundation_calculator.h"

namespace venkora {

CalcResult<FoundationResults> computeFoundation(const FoundationInputs& in) {
    // The negated test also rejects NaN; the widths are not tested, so zero top and bottom widths
    // give a computed zero volume rather than keeping the shown result.
    if (!(in.lengthM > 0 && in.heightM > 0)) return CalcResult<FoundationResults>::unchanged();
    // Average width times height times length. Example: 10 m long, 0.3 and 0.6 m wide, 0.8 m high
    // gives 10 × 0.45 × 0.8 = 3.6 m³, hence 4.32 m³ stone, 586.8 kg cement and 1.872 m³ sand.
    const double volume = in.lengthM * (in.topWidthM + in.bottomWidthM) / 2 * in.heightM;
    return CalcResult<FoundationResults>::computed(
        {volume, kFoundationStonePerM3 * volume, kFoundationCementPerM3 * volume, kFoundationSandPerM3 * volume});
}

CalcResultView presentFoundation(const FoundationResults& r) {
    CalcResultView view;
    // Cement shows both as kg and as sacks, each passed through formatRoundedUp on its own; the
    // sack figure is cementKg / 50, so 586.8 kg gives 11.736 before rounding.
    view.card = {
        calcCaption(QStringLiteral("Total Volume Pasangan")),
        calcBigValue(formatFixed(r.volumeM3, 2) + QStringLiteral(" m³"), QStringLiteral("volume")),
        calcDivider(),
        calcHeading(QStringLiteral("Estimasi Material (1:4):")),
        calcRow(QStringLiteral("Batu Belah"), formatFixed(r.stoneM3, 1) + QStringLiteral(" m³"),
                QStringLiteral("stone")),
        calcRow(QStringLiteral("Semen (PC)"),
                formatRoundedUp(r.cementKg) + QStringLiteral(" kg (") + formatRoundedUp(r.cementKg / kCementSackKg) +
                    QStringLiteral(" sak)"),
                QStringLiteral("cement")),
        calcRow(QStringLiteral("Pasir Pasang"), formatFixed(r.sandM3, 1) + QStringLiteral(" m³"),
                QStringLiteral("sand")),
    };
    return view;
}

CalcDefinition foundationCalculatorDefinition() {
    using namespace foundation_keys;
    CalcDefinition def;
    def.title = QStringLiteral("Pondasi Batu Kali");
    // topWidth and bottomWidth both call inRow(0), so the page puts them side by side on one row.
    def.inputs = {
        calcInfo(QStringLiteral("Menghitung volume pondasi menerus (batu kali) berbentuk trapesium.")),
        calcNumberField(length, QStringLiteral("Panjang Total Pondasi"), QStringLiteral("m")),
        calcNumberField(topWidth, QStringLiteral("Lebar Atas"), QStringLiteral("m"), QStringLiteral("0.3")).inRow(0),
        calcNumberField(bottomWidth, QStringLiteral("Lebar Bawah"), QStringLiteral("m"), QStringLiteral("0.6"))
            .inRow(0),
        calcNumberField(height, QStringLiteral("Tinggi Pondasi"), QStringLiteral("m"), QStringLiteral("0.8")),
    };
    def.model = calcModel<FoundationResults>(
        [](const CalcForm& f) {
            // The values go in FoundationInputs' declared order: length, top width, bottom width,
            // height.
            return computeFoundation(
                {f.number(length, 0), f.number(topWidth, 0), f.number(bottomWidth, 0), f.number(height, 0)});
        },
        [](const FoundationResults& r, const CalcForm&) { return presentFoundation(r); });
    return def;
}

}  // namespace venkora
