#pragma once

// Paving: the area, the number of paving blocks and the bedding sand.

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

#include <QStringView>

#include <array>

namespace venkora {

struct PavingType {
    QStringView name;
    double blocksPerM2;
};

// The paving types, in selector order.
inline constexpr std::array<PavingType, 5> kPavingTypes = {{
    {u"Bata / Persegi (21x10.5 cm)", 44},
    {u"Cacing / Uni-Pave (22.5x11.25 cm)", 39},
    {u"Hexagon / Segi Enam (20x20 cm)", 29},
    {u"Trihex / Tiga Berlian", 39},
    {u"Ubin / Kotak (20x20 cm)", 25},
}};

// A 5 cm bed of sand under the blocks.
inline constexpr double kPavingSandDepthM = 0.05;

struct PavingInputs {
    QString type = kPavingTypes[0].name.toString();
    double lengthM = 0;
    double widthM = 0;
};
struct PavingResults {
    double areaM2 = 0;
    double blocks = 0;
    double sandM3 = 0;
};

double pavingBlocksPerM2(const QString& type);
// Keeps the shown results unless the length and the width are above 0.
CalcResult<PavingResults> computePaving(const PavingInputs& in);
CalcResultView presentPaving(const PavingResults& r);

namespace paving_keys {
inline const QString type = QStringLiteral("type");
inline const QString length = QStringLiteral("length");
inline const QString width = QStringLiteral("width");
}  // namespace paving_keys

// "Hitung Paving Block".
CalcDefinition pavingCalculatorDefinition();

}  // namespace venkora
