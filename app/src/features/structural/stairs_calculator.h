#pragma once

// Stairs: the number of steps for a storey height and a riser, the
// recommended tread (2R + G = 62 cm) and a comfort status.

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

namespace venkora {

// Comfortable stepping length 2R + G, in cm.
inline constexpr double kStairsStepLengthCm = 62.0;
// Risers from 15 to 20 cm, both included, are comfortable.
inline constexpr double kStairsMinComfortRiserCm = 15.0;
inline constexpr double kStairsMaxComfortRiserCm = 20.0;

inline const QString kStairsComfortable = QStringLiteral("Nyaman");
inline const QString kStairsTooSteep = QStringLiteral("Terlalu Curam (Bahaya)");
inline const QString kStairsTooShallow = QStringLiteral("Terlalu Landai");

struct StairsInputs {
    double storeyHeightCm = 0;
    double riserCm = 0;
};
struct StairsResults {
    double steps = 0;
    double treadCm = 0;
    QString status = kStairsComfortable;
};

// The comfort status of a riser.
QString stairsStatus(double riserCm);
// Keeps the shown results unless the height and the riser are above 0.
CalcResult<StairsResults> computeStairs(const StairsInputs& in);
CalcResultView presentStairs(const StairsResults& r);

namespace stairs_keys {
inline const QString height = QStringLiteral("height");
inline const QString riser = QStringLiteral("riser");
}  // namespace stairs_keys

// "Hitung Tangga".
CalcDefinition stairsCalculatorDefinition();

}  // namespace venkora
