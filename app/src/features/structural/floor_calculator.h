#pragma once

// Floor: tiles and boxes for a room, with cement, sand and grout.

#include "features/structural/calc_definition.h"

#include <vector>

namespace venkora {

struct FloorTileSize {
    QString key;
    double length;  // m
    double width;   // m
    int piecesPerBox;
};

// The tile sizes in display order.
const std::vector<FloorTileSize>& floorTileSizes();

// "40 x 40 cm (Isi: 6 pcs/dus)"
QString floorTileLabel(const FloorTileSize& size);

struct FloorInputs {
    QString size;
    double length = 0;
    double width = 0;
    double waste = 5;  // percent
};

struct FloorResults {
    double boxes = 0;  // whole
    double tiles = 0;  // whole
    double cement = 0;
    double sand = 0;
    double grout = 0;
};

// Zeroed unless both the length and the width are above 0.
CalcResult<FloorResults> calculateFloor(const FloorInputs& in);
CalcResultView presentFloor(const FloorResults& r);

CalcDefinition floorCalculatorDefinition();

}  // namespace venkora
