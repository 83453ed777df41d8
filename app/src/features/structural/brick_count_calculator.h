#pragma once

// Brick count both ways: the bricks a wall area needs, or the wall area a
// number of bricks covers.

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

#include <QStringView>

#include <array>

namespace venkora {

struct BrickKind {
    QStringView name;
    double piecesPerM2;
};

// The brick options, in selector order.
inline constexpr std::array<BrickKind, 3> kBrickKinds = {{
    {u"Bata Merah (Standard)", 70},
    {u"Batako (40x20)", 12.5},
    {u"Hebel / Bata Ringan (60x20)", 8.3},
}};

inline const QString kBrickModeFromArea = QStringLiteral("Hitung Kebutuhan Bata (Dari Luas)");
inline const QString kBrickModeFromCount = QStringLiteral("Hitung Luasan (Dari Jumlah Bata)");

struct BrickCountInputs {
    bool fromArea = true;
    double piecesPerM2 = 70;
    double value = 0;
};
struct BrickCountResults {
    double result = 0;  // bricks from an area, or m² from a brick count
};

double brickPiecesPerM2(const QString& kind);
// Keeps the shown result unless the value is above 0.
CalcResult<BrickCountResults> computeBrickCount(const BrickCountInputs& in);
CalcResultView presentBrickCount(const BrickCountResults& r, bool fromArea, double piecesPerM2);

namespace brick_keys {
inline const QString mode = QStringLiteral("mode");
inline const QString kind = QStringLiteral("kind");
inline const QString value = QStringLiteral("value");
}  // namespace brick_keys

// "Hitung Jumlah Bata".
CalcDefinition brickCountCalculatorDefinition();

}  // namespace venkora
