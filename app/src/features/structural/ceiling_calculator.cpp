/*
 * Estimates ceiling materials from a room's length, width and chosen covering. The form's model
 * reads the covering and the two dimensions into calculateCeiling, which turns the floor area into
 * board, runner, screw and compound quantities. presentCeiling then lays those quantities out as a
 * result card. The covering text is matched by substring twice: once to pick the board area in the
 * calculation, and once to switch the card to a PVC-only message. The option texts in
 * ceilingCoverings must therefore keep those substrings.
 */
#include "features/structural/ceiling_calculator.h"

namespace venkora {

namespace {
const QString kCovering = QStringLiteral("covering");
const QString kLength = QStringLiteral("length");
const QString kWidth = QStringLiteral("width");
}  // namespace

const QStringList& ceilingCoverings() {
    static const QStringList coverings = {QStringLiteral("Gypsum (120x240)"), QStringLiteral("GRC (122x244)"),
                                          QStringLiteral("PVC (Per meter lari)")};
    return coverings;
}

CalcResult<CeilingResults> calculateCeiling(const CeilingInputs& in) {
    // The negated comparisons also reject NaN. A missing or non-positive dimension returns
    // unchanged() instead of zero quantities.
    if (!(in.length > 0) || !(in.width > 0)) return CalcResult<CeilingResults>::unchanged();
    const double area = in.length * in.width;
    // The area of one board in m² is chosen by substring: any covering containing "GRC" uses 2.97,
    // and every other covering, PVC included, uses 2.88. Example: a 4 x 3 m room gives 12 / 2.88 ≈
    // 4.17 before roundUpCalc.
    const double sheet = in.covering.contains(QLatin1String("GRC")) ? 2.97 : 2.88;
    CeilingResults r;
    r.area = area;
    r.boards = roundUpCalc(area / sheet);
    // The frame, screws and compound scale linearly with area. For 12 m² that is 8.4 main runners,
    // 24 cross runners, 216 screws and 7.2 kg of compound.
    r.mainRunners = 0.7 * area;
    r.crossRunners = 2 * area;
    r.screws = 18 * area;
    r.compound = area * 0.6;
    return CalcResult<CeilingResults>::computed(r);
}

CalcResultView presentCeiling(const CeilingResults& r, const QString& covering) {
    CalcResultView v;
    v.card.push_back(calcCaption(QStringLiteral("Luas Pekerjaan Plafond")));
    v.card.push_back(calcBigValue(formatFixed(r.area, 2) + QStringLiteral(" m²"), QStringLiteral("area")));
    v.card.push_back(calcDivider());
    v.card.push_back(calcHeading(QStringLiteral("Estimasi Material:")));
    // PVC stops after the area. None of the computed boards, runners, screws or compound are
    // shown, only a note to buy by area.
    if (covering.contains(QLatin1String("PVC"))) {
        v.card.push_back(
            calcText(QStringLiteral("Kalkulasi PVC belum tersedia (variatif). Gunakan luas m2 untuk acuan pembelian."),
                     QStringLiteral("pvc")));
        return v;
    }
    v.card.push_back(calcRow(QStringLiteral("Papan ") + covering, formatRoundedUp(r.boards) + QStringLiteral(" Lembar"),
                             QStringLiteral("boards"), QStringLiteral("ceiling")));
    v.card.push_back(calcRow(QStringLiteral("Hollow 4x4 (Induk)"),
                             formatRoundedUp(r.mainRunners) + QStringLiteral(" Batang"), QStringLiteral("main"),
                             QStringLiteral("grid")));
    v.card.push_back(calcRow(QStringLiteral("Hollow 2x4 (Anak)"),
                             formatRoundedUp(r.crossRunners) + QStringLiteral(" Batang"), QStringLiteral("cross"),
                             QStringLiteral("grid")));
    v.card.push_back(calcRow(QStringLiteral("Sekrup/Skrup"), formatRoundedUp(r.screws) + QStringLiteral(" Pcs"),
                             QStringLiteral("screws"), QStringLiteral("construction")));
    v.card.push_back(calcRow(QStringLiteral("Compound/Kompon"), formatFixed(r.compound, 1) + QStringLiteral(" Kg"),
                             QStringLiteral("compound"), QStringLiteral("cement")));
    v.card.push_back(calcNote(
        QStringLiteral("*Estimasi rangka 60x60, tanpa drop ceiling. Disarankan lebihkan 5-10% material."), true));
    return v;
}

CalcDefinition ceilingCalculatorDefinition() {
    CalcDefinition def;
    def.title = QStringLiteral("Hitung Plafond");
    def.inputs = {
        calcInfo(QStringLiteral("Menghitung kebutuhan Rangka (Hollow) dan Penutup (Gypsum/GRC). Estimasi berdasarkan "
                                "grid standar 60x60cm.")),
        calcSelector(kCovering, QStringLiteral("Jenis Penutup"), calcOptions(ceilingCoverings()),
                     QStringLiteral("Gypsum (120x240)")),
        calcNumberField(kLength, QStringLiteral("Panjang Ruang"), QStringLiteral("m")).inRow(0),
        calcNumberField(kWidth, QStringLiteral("Lebar Ruang"), QStringLiteral("m")).inRow(0),
    };
    def.model = calcModel<CeilingResults>(
        [](const CalcForm& f) {
            // Blank dimension fields read as 0, which the guard in calculateCeiling turns into an
            // unchanged result.
            return calculateCeiling({f.choice(kCovering), f.number(kLength, 0), f.number(kWidth, 0)});
        },
        [](const CeilingResults& r, const CalcForm& f) { return presentCeiling(r, f.choice(kCovering)); });
    return def;
}

}  // namespace venkora
