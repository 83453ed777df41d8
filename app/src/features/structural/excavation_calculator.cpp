/*
 * Computes a trench's excavated volume from a trapezoidal cross-section, the part put back as
 * backfill, and the swollen spoil left over. The form's model resolves the bottom width before
 * calling computeExcavation. presentExcavation formats the three volumes, and its backfill label
 * comes from the same constant the calculation uses.
 */
#include "features/structural/excavation_calculator.h"

namespace venkora {

CalcResult<ExcavationResults> computeExcavation(const ExcavationInputs& in) {
    // The bottom width is outside this guard. The model substitutes the top width when the bottom
    // width is blank or 0.
    if (!(in.lengthM > 0 && in.topWidthM > 0 && in.depthM > 0)) return CalcResult<ExcavationResults>::unchanged();
    // Average width × depth × length. Example: top 1 m, bottom 0.6 m, depth 1 m and length 10 m
    // give 0.8 × 1 × 10 = 8 m³. Backfill is 0.30 × 8 = 2.4 m³, and spoil is (8 − 2.4) × 1.2 = 6.72
    // m³.
    const double volume = (in.topWidthM + in.bottomWidthM) / 2 * in.depthM * in.lengthM;
    const double backfill = kExcavationBackfillShare * volume;
    const double spoil = (volume - backfill) * kExcavationSwellFactor;
    return CalcResult<ExcavationResults>::computed({volume, backfill, spoil});
}

QString excavationBackfillLabel() {
    // formatNearest(0.30 × 100) produces the 30 shown in the label.
    return QStringLiteral("Estimasi Urugan Kembali (") + formatNearest(kExcavationBackfillShare * 100) +
           QStringLiteral("%)");
}

CalcResultView presentExcavation(const ExcavationResults& r) {
    CalcResultView view;
    view.card = {
        calcCaption(QStringLiteral("Volume Galian")),
        calcBigValue(formatFixed(r.volumeM3, 2) + QStringLiteral(" m³"), QStringLiteral("volume")),
        calcDivider(),
        calcRow(excavationBackfillLabel(), formatFixed(r.backfillM3, 2) + QStringLiteral(" m³"),
                QStringLiteral("backfill")),
        calcRow(QStringLiteral("Tanah Sisa (Perlu Dibuang)"), formatFixed(r.spoilM3, 2) + QStringLiteral(" m³"),
                QStringLiteral("spoil")),
        calcNote(QStringLiteral("*Tanah sisa sudah termasuk faktor pengembangan (swell) 20%."), true),
    };
    return view;
}

CalcDefinition excavationCalculatorDefinition() {
    using namespace excavation_keys;
    CalcDefinition def;
    def.title = QStringLiteral("Hitung Galian Tanah");
    def.inputs = {
        calcInfo(QStringLiteral("Menghitung volume galian tanah (Trapesium/Kotak) dan estimasi urugan kembali.")),
        calcNumberField(length, QStringLiteral("Panjang Galian"), QStringLiteral("m")),
        calcNumberField(topWidth, QStringLiteral("Lebar Atas"), QStringLiteral("m")).inRow(0),
        calcNumberField(bottomWidth, QStringLiteral("Lebar Bawah (Opsional)"), QStringLiteral("m"))
            .inRow(0)
            .withHelp(QStringLiteral("Isi sama jika kotak tegak")),
        calcNumberField(depth, QStringLiteral("Kedalaman Galian"), QStringLiteral("m")),
    };
    def.model = calcModel<ExcavationResults>(
        [](const CalcForm& f) {
            const double top = f.number(topWidth, 0);
            // An empty bottom field defaults to the top width, and an explicit 0 is replaced as
            // well, so a box trench needs only the top width.
            double bottom = f.number(bottomWidth, top);
            if (bottom == 0) bottom = top;
            return computeExcavation({f.number(length, 0), top, bottom, f.number(depth, 0)});
        },
        [](const ExcavationResults& r, const CalcForm&) { return presentExcavation(r); });
    return def;
}

}  // namespace venkora
