#pragma once

// Mixing water for a cement weight and a water-cement ratio.

#include "features/structural/calc_definition.h"

namespace venkora {

// The ratio options in display order, and how each is labelled:
// "0.4 (Kuat/Kedap)", "0.5 (Normal)", "0.6 (Encer)", "0.7 (Encer)".
const QStringList& waterCementRatios();
QString waterCementRatioLabel(const QString& ratio);

struct WaterCementInputs {
    double cementKg = 50;
    double ratio = 0.5;
};

struct WaterCementResults {
    double water = 0;  // litres
};

// Unchanged unless both the cement weight and the ratio are above 0.
CalcResult<WaterCementResults> calculateWaterCement(const WaterCementInputs& in);
CalcResultView presentWaterCement(const WaterCementResults& r);

CalcDefinition waterCementCalculatorDefinition();

}  // namespace venkora
