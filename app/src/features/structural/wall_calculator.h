#pragma once

// Wall: bricks or blocks for a wall area, with their mortar or thin-bed glue.

#include "features/structural/calc_definition.h"

#include <vector>

namespace venkora {

struct WallMaterial {
    QString name;
    double piecesPerM2;
};

// The material options in display order.
const std::vector<WallMaterial>& wallMaterials();

// Mortar figures per m² of wall, chosen from the material's name.
struct WallMortar {
    double cementKg = 0;
    double sandM3 = 0;
    double thinBedKg = 0;
};
WallMortar wallMortarFor(const QString& material);

struct WallInputs {
    QString material;
    double length = 0;
    double height = 0;
    double openings = 0;
};

struct WallResults {
    double bricks = 0;
    double cement = 0;
    double sand = 0;
    double thinBed = 0;
};

// Zeroed when the net wall area is not above 0.
CalcResult<WallResults> calculateWall(const WallInputs& in);
CalcResultView presentWall(const WallResults& r, const QString& material);

CalcDefinition wallCalculatorDefinition();

}  // namespace venkora
