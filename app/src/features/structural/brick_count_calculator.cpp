/*
 * Converts between wall area and brick count using the pieces-per-m² coefficient of the chosen
 * brick kind, and defines the form, computation and result card for the calculator framework. The
 * mode selector decides the direction. It changes the value field's label and suffix, whether the
 * value is multiplied or divided, and which result card is shown.
 */
#include "features/structural/brick_count_calculator.h"

namespace venkora {

// The coefficient is found by exact name match, and an unknown name gives 0.
double brickPiecesPerM2(const QString& kind) {
    for (const auto& k : kBrickKinds)
        if (k.name == kind) return k.piecesPerM2;
    return 0;
}

CalcResult<BrickCountResults> computeBrickCount(const BrickCountInputs& in) {
    // The negated comparison rejects NaN as well as zero and negatives, leaving the previous
    // result unchanged.
    if (!(in.value > 0)) return CalcResult<BrickCountResults>::unchanged();
    // With a coefficient of 70, 10 m² gives 700 pieces from area, and 700 pieces give 10 m² from
    // count.
    return CalcResult<BrickCountResults>::computed(
        {in.fromArea ? in.value * in.piecesPerM2 : in.value / in.piecesPerM2});
}

CalcResultView presentBrickCount(const BrickCountResults& r, bool fromArea, double piecesPerM2) {
    CalcResultView view;
    if (fromArea)
        view.card = {calcCaption(QStringLiteral("Kebutuhan Bata")),
                     calcBigValue(formatRoundedUp(r.result) + QStringLiteral(" Pcs"), QStringLiteral("result"))};
    else
        view.card = {calcCaption(QStringLiteral("Estimasi Luasan")),
                     calcBigValue(formatFixed(r.result, 2) + QStringLiteral(" m²"), QStringLiteral("result"))};
    view.card.push_back(calcDivider());
    view.card.push_back(
        calcCaption(QStringLiteral("*Koefisien: ") + formatShortest(piecesPerM2, true) + QStringLiteral(" pcs/m²")));
    // The id marks the coefficient caption, the last entry of the card.
    view.card.back().id = QStringLiteral("coefficient");
    return view;
}

namespace {

// Any choice other than the from-count option, including an empty one, counts as from-area.
bool fromArea(const CalcForm& f) { return f.choice(brick_keys::mode) != kBrickModeFromCount; }

}  // namespace

CalcDefinition brickCountCalculatorDefinition() {
    using namespace brick_keys;
    std::vector<CalcOption> kinds;
    // The options follow kBrickKinds order, and the first kind is the default selection.
    for (const auto& k : kBrickKinds) kinds.push_back({k.name.toString(), {}});

    CalcDefinition def;
    def.title = QStringLiteral("Hitung Jumlah Bata");
    def.inputs = {
        calcSelector(mode, QStringLiteral("Mode Perhitungan"), calcOptions({kBrickModeFromArea, kBrickModeFromCount}),
                     kBrickModeFromArea),
        calcSelector(kind, QStringLiteral("Jenis Bata"), kinds, kBrickKinds[0].name.toString()),
        calcNumberField(value, QStringLiteral("Total Luas Dinding"), QStringLiteral("m²"))
            .labelBy([](const CalcForm& f) {
                return fromArea(f) ? QStringLiteral("Total Luas Dinding") : QStringLiteral("Jumlah Bata Tersedia");
            })
            .suffixBy([](const CalcForm& f) { return fromArea(f) ? QStringLiteral("m²") : QStringLiteral("Pcs"); }),
    };
    def.model = calcModel<BrickCountResults>(
        [](const CalcForm& f) {
            // The coefficient is looked up again from the selected kind on every computation and
            // every presentation, so both always use the current selection.
            return computeBrickCount({fromArea(f), brickPiecesPerM2(f.choice(kind)), f.number(value, 0)});
        },
        [](const BrickCountResults& r, const CalcForm& f) {
            return presentBrickCount(r, fromArea(f), brickPiecesPerM2(f.choice(kind)));
        });
    return def;
}

}  // namespace venkora
