/*
 * Computes a paved area, its block count from the chosen type's blocks per m², and the sand for a
 * 5 cm bed, then lays these out as a card. The selector's options and its preset entry both come
 * from kPavingTypes, so the order of that list is the order shown.
 */
#include "features/structural/paving_calculator.h"

namespace venkora {

// Linear search by exact name. An unknown name gives 0, so the block count becomes 0 while the
// area and the sand are still computed.
double pavingBlocksPerM2(const QString& type) {
    for (const auto& t : kPavingTypes)
        if (t.name == type) return t.blocksPerM2;
    return 0;
}

CalcResult<PavingResults> computePaving(const PavingInputs& in) {
    if (!(in.lengthM > 0) || !(in.widthM > 0)) return CalcResult<PavingResults>::unchanged();
    const double area = in.lengthM * in.widthM;
    // Example: 5 × 4 m of the first type gives 20 m², 20 × 44 = 880 blocks and 20 × 0.05 = 1 m³ of
    // sand.
    return CalcResult<PavingResults>::computed({area, area * pavingBlocksPerM2(in.type), area * kPavingSandDepthM});
}

CalcResultView presentPaving(const PavingResults& r) {
    CalcResultView view;
    view.card = {
        calcCaption(QStringLiteral("Total Luas Area")),
        calcBigValue(formatFixed(r.areaM2, 2) + QStringLiteral(" m²"), QStringLiteral("area")),
        calcDivider(),
        calcRow(QStringLiteral("Paving Block"), formatRoundedUp(r.blocks) + QStringLiteral(" Pcs"),
                QStringLiteral("blocks"), QStringLiteral("paving")),
        calcRow(QStringLiteral("Pasir Alas (5cm)"), formatFixed(r.sandM3, 2) + QStringLiteral(" m³"),
                QStringLiteral("sand"), QStringLiteral("foundation")),
        calcNote(QStringLiteral("*Estimasi belum termasuk kanstin/beton pembatas dan waste."), true),
    };
    return view;
}

CalcDefinition pavingCalculatorDefinition() {
    using namespace paving_keys;
    std::vector<CalcOption> types;
    // One option per type, valued by its name, so f.choice(type) returns a name that
    // pavingBlocksPerM2 can match.
    for (const auto& t : kPavingTypes) types.push_back({t.name.toString(), {}});

    CalcDefinition def;
    def.title = QStringLiteral("Hitung Paving Block");
    def.inputs = {
        calcSelector(type, QStringLiteral("Jenis Paving"), types, kPavingTypes[0].name.toString()),
        calcNumberField(length, QStringLiteral("Panjang Area"), QStringLiteral("m")).inRow(0),
        calcNumberField(width, QStringLiteral("Lebar Area"), QStringLiteral("m")).inRow(0),
    };
    def.model = calcModel<PavingResults>(
        [](const CalcForm& f) {
            // The order must match PavingInputs: type, length, width.
            return computePaving({f.choice(type), f.number(length, 0), f.number(width, 0)});
        },
        [](const PavingResults& r, const CalcForm&) { return presentPaving(r); });
    return def;
}

}  // namespace venkora
