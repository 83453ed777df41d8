#pragma once

// Slope of a ramp or a roof from its rise and its run: percent, degrees and
// a class with its use (wheelchair ramp, car ramp).

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

namespace venkora {

inline constexpr double kRadiansToDegrees = 57.29577951308232;
// Steepest slope (%) of a wheelchair ramp and of a car ramp.
inline constexpr double kSlopeWheelchairMaxPercent = 8.5;
inline constexpr double kSlopeCarRampMaxPercent = 12.5;

struct SlopeInputs {
    double riseM = 0;
    double runM = 0;
};
struct SlopeResults {
    double percent = 0;
    double degrees = 0;
    QString slopeClass = QStringLiteral("-");
};

// The class text of a slope in percent.
QString slopeClass(double percent);
// Keeps the shown results unless the rise and the run are above 0.
CalcResult<SlopeResults> computeSlope(const SlopeInputs& in);
CalcResultView presentSlope(const SlopeResults& r);

namespace slope_keys {
inline const QString rise = QStringLiteral("rise");
inline const QString run = QStringLiteral("run");
}  // namespace slope_keys

// "Hitung Kemiringan (Slope)".
CalcDefinition slopeCalculatorDefinition();

}  // namespace venkora
