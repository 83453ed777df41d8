/*
 * Counts stair steps from a storey height and a riser, derives a tread from 2R + G = 62 cm and
 * rates the riser's comfort, then lays these out as a result card. The definition reads empty
 * fields as 0, and computeStairs treats that as no new result.
 */
#include "features/structural/stairs_calculator.h"

namespace venkora {

QString stairsStatus(double riserCm) {
    // Both bounds are inclusive: a 20 cm riser is still comfortable, 20.1 cm is too steep, and
    // anything below 15 cm is too shallow.
    if (riserCm > kStairsMaxComfortRiserCm) return kStairsTooSteep;
    if (riserCm < kStairsMinComfortRiserCm) return kStairsTooShallow;
    return kStairsComfortable;
}

CalcResult<StairsResults> computeStairs(const StairsInputs& in) {
    if (!(in.storeyHeightCm > 0) || !(in.riserCm > 0)) return CalcResult<StairsResults>::unchanged();
    // Example: 300 cm with an 18 cm riser gives 16.67 steps and a tread of 62 − 36 = 26 cm.
    return CalcResult<StairsResults>::computed(
        {in.storeyHeightCm / in.riserCm, kStairsStepLengthCm - 2 * in.riserCm, stairsStatus(in.riserCm)});
}

CalcResultView presentStairs(const StairsResults& r) {
    CalcResultView view;
    view.card = {
        calcCaption(QStringLiteral("Jumlah Anak Tangga")),
        calcBigValue(formatFixed(r.steps, 1) + QStringLiteral(" (~") + formatNearest(r.steps) + QStringLiteral(")"),
                     QStringLiteral("steps")),
        calcBadge(r.status, r.status.contains(kStairsComfortable)),
        calcDivider(),
        calcHeading(QStringLiteral("Rekomendasi Lebar Pijakan (Antrede)")),
        calcText(
            formatFixed(r.treadCm, 0) + QStringLiteral(" - ") + formatFixed(r.treadCm + 2, 0) + QStringLiteral(" cm"),
            QStringLiteral("tread")),
        calcNote(QStringLiteral("*Jika hasil jumlah desimal, sesuaikan tinggi optrade agar bulat."), true),
    };
    view.card[2].id = QStringLiteral("status");
    return view;
}

CalcDefinition stairsCalculatorDefinition() {
    using namespace stairs_keys;
    CalcDefinition def;
    def.title = QStringLiteral("Hitung Tangga");
    def.inputs = {
        calcInfo(QStringLiteral("Menghitung jumlah anak tangga dan kenyamanan (Rumus: 2R + G = 60~64 cm).\n\n"
                                "R = Riser (Tinggi pijakan)\nG = Going/Tread (Lebar pijakan)")),
        calcNumberField(height, QStringLiteral("Tinggi Lantai ke Lantai"), QStringLiteral("cm"), QStringLiteral("300"))
            .withHelp(QStringLiteral("Misal: 300 cm (3 m)")),
        calcNumberField(riser, QStringLiteral("Tinggi Anak Tangga (Optrade)"), QStringLiteral("cm"),
                        QStringLiteral("18"))
            .withHelp(QStringLiteral("Ideal: 15 - 19 cm")),
    };
    def.model = calcModel<StairsResults>(
        [](const CalcForm& f) {
            return computeStairs({f.number(height, 0), f.number(riser, 0)});
        },
        [](const StairsResults& r, const CalcForm&) { return presentStairs(r); });
    return def;
}

}  // namespace venkora
