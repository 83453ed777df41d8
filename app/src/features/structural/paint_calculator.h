#pragma once

// Paint: top coat and primer for the walls of a room, in pails and gallons.

#include "features/structural/calc_definition.h"

namespace venkora {

struct PaintInputs {
    double length = 0;
    double width = 0;  // 0: the length is the walls' total length
    double height = 0;
    double coats = 2;
    double openings = 0;
};

struct PaintResults {
    double area = 0;
    double topCoatPails = 0;
    double topCoatGallons = 0;
    double primerPails = 0;
    double primerGallons = 0;
};

// Unchanged when the height is not above 0; zeroed when the painted area is
// not above 0.
CalcResult<PaintResults> calculatePaint(const PaintInputs& in);
CalcResultView presentPaint(const PaintResults& r);

CalcDefinition paintCalculatorDefinition();

}  // namespace venkora
