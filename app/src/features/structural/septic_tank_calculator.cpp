/*
 * Sizes a conventional septic tank from the number of occupants and the desludging interval, and
 * builds its result card and form. computeSepticTank adds settling water and stored sludge into a
 * wet volume, adds free board, and derives a two-compartment footprint at a fixed 1.5 m depth. The
 * definition feeds the form values into it through calcModel.
 */
#include "features/structural/septic_tank_calculator.h"

#include <cmath>

namespace venkora {

CalcResult<SepticTankResults> computeSepticTank(const SepticTankInputs& in) {
    const double n = in.occupants;
    if (!(n > 0)) return CalcResult<SepticTankResults>::unchanged();
    SepticTankResults r;
    // Example with the defaults, 5 people over 3 years: 25 × 5 × 2.5 / 1000 = 0.3125 plus 5 × 35 ×
    // 3 / 1000 = 0.525 gives 0.8375 m³ wet, and 1.046875 m³ total after free board.
    r.wetVolumeM3 = kSepticWaterLitresPerPersonDay * n * kSepticRetentionDays / 1000 +
                    n * kSepticSludgeLitresPerPersonYear * in.intervalYears / 1000;
    r.totalVolumeM3 = r.wetVolumeM3 * kSepticFreeBoardFactor;
    // Two compartments side by side: the length is twice the width.
    const double width = std::sqrt(r.totalVolumeM3 / kSepticDepthM / 2);
    const double length = 2 * width;
    if (isCalcShowable(width) && isCalcShowable(length))
        r.dimensions = QStringLiteral("P: ") + formatFixed(length, 1) + QStringLiteral("m, L: ") +
                       formatFixed(width, 1) + QStringLiteral("m, T: ") + formatShortest(kSepticDepthM) +
                       QStringLiteral("m");
    else
        r.dimensions = QStringLiteral("-");
    return CalcResult<SepticTankResults>::computed(r);
}

CalcResultView presentSepticTank(const SepticTankResults& r) {
    CalcResultView view;
    view.card = {
        calcCaption(QStringLiteral("Volume Total Dibutuhkan")),
        calcBigValue(formatFixed(r.totalVolumeM3, 2) + QStringLiteral(" m³"), QStringLiteral("total")),
        calcCaption(QStringLiteral("(Vol. Basah: ") + formatFixed(r.wetVolumeM3, 2) + QStringLiteral(" m³)")),
        calcDivider(),
        calcHeading(QStringLiteral("Rekomendasi Dimensi (Minim)")),
        calcBox(r.dimensions.isEmpty() ? QStringLiteral("-") : r.dimensions, QStringLiteral("dimensions")),
    };
    // The third card item, the wet-volume caption, gets its own id.
    view.card[2].id = QStringLiteral("wet");
    return view;
}

CalcDefinition septicTankCalculatorDefinition() {
    using namespace septic_keys;
    CalcDefinition def;
    def.title = QStringLiteral("Kapasitas Septic Tank");
    def.inputs = {
        calcInfo(QStringLiteral("Menghitung estimasi volume Septic Tank berdasarkan SNI 2398:2017 (Tangki Septik "
                                "Konvensional).")),
        calcNumberField(occupants, QStringLiteral("Jumlah Penghuni"), QStringLiteral("Orang"), QStringLiteral("5"))
            .inRow(0),
        calcNumberField(interval, QStringLiteral("Interval Kuras"), QStringLiteral("Tahun"), QStringLiteral("3"))
            .inRow(0)
            .withHelp(QStringLiteral("Std: 2-5 tahun")),
    };
    def.model = calcModel<SepticTankResults>(
        [](const CalcForm& f) {
            return computeSepticTank(
                {f.number(occupants, kSepticDefaultOccupants), f.number(interval, kSepticDefaultIntervalYears)});
        },
        [](const SepticTankResults& r, const CalcForm&) { return presentSepticTank(r); });
    return def;
}

}  // namespace venkora
