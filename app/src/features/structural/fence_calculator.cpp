/*
 * Estimates fence materials from a fence type and a planned length. computeFence divides the
 * length by the type's post span to get panels, then adds one for both posts and footings.
 * presentFence picks rows by substrings of the type text, so the names in kFenceTypes decide both
 * the span and which rows appear.
 */
#include "features/structural/fence_calculator.h"

namespace venkora {

double fenceSpan(const QString& type) {
    // Only types containing "Panel Beton" use the 2.0 m span. BRC and wire mesh use 2.4 m.
    return type.contains(QLatin1String("Panel Beton")) ? kFenceConcretePanelSpanM : kFenceDefaultSpanM;
}

CalcResult<FenceResults> computeFence(const FenceInputs& in) {
    if (!(in.lengthM > 0)) return CalcResult<FenceResults>::unchanged();
    const double panels = in.lengthM / fenceSpan(in.type);
    // Posts and footings are both panels + 1. Example: 12 m of BRC gives 12 / 2.4 = 5 panels, 6
    // posts, 6 footings and 18 clip sets.
    return CalcResult<FenceResults>::computed({panels, panels + 1, panels + 1});
}

CalcResultView presentFence(const FenceResults& r, const QString& type, const QString& lengthText) {
    CalcResultView view;
    view.card = {calcHeading(QStringLiteral("Estimasi Material Utama")), calcDivider()};
    // Wire mesh is listed by the typed length text instead of a panel count, so r.panels is not
    // shown for it.
    if (type.contains(QLatin1String("Harmonika")))
        view.card.push_back(
            calcRow(QStringLiteral("Kawat Harmonika"), lengthText + QStringLiteral(" m"), QStringLiteral("panels")));
    else
        view.card.push_back(calcRow(QStringLiteral("Panel / Lembar Pagar"),
                                    formatRoundedUp(r.panels) + QStringLiteral(" Pcs"), QStringLiteral("panels")));
    view.card.push_back(calcRow(QStringLiteral("Tiang Besi/Beton"),
                                formatRoundedUp(r.posts) + QStringLiteral(" Batang"), QStringLiteral("posts")));
    view.card.push_back(calcRow(QStringLiteral("Titik Pondasi Setempat"),
                                formatRoundedUp(r.footings) + QStringLiteral(" Titik"), QStringLiteral("footings")));
    if (type.contains(QLatin1String("BRC")))
        view.card.push_back(
            calcRow(QStringLiteral("Aksesoris (U-Clip + Baut)"),
                    formatRoundedUp(r.posts * kFenceClipSetsPerPost) + QStringLiteral(" Set (Asumsi 3/tiang)"),
                    QStringLiteral("clips")));
    view.card.push_back(calcNote(QStringLiteral("*Jika Pagar Tembok/Bata, gunakan kalkulator Dinding.")));
    return view;
}

CalcDefinition fenceCalculatorDefinition() {
    using namespace fence_keys;
    QStringList types;
    for (const auto t : kFenceTypes) types << t.toString();

    CalcDefinition def;
    def.title = QStringLiteral("Hitung Pagar");
    def.inputs = {
        calcSelector(type, QStringLiteral("Jenis Pagar"), calcOptions(types), types.front()),
        calcNumberField(length, QStringLiteral("Panjang Rencana Pagar"), QStringLiteral("m")),
    };
    def.model = calcModel<FenceResults>(
        [](const CalcForm& f) {
            return computeFence({f.choice(type), f.number(length, 0)});
        },
        [](const FenceResults& r, const CalcForm& f) { return presentFence(r, f.choice(type), f.text(length)); });
    return def;
}

}  // namespace venkora
