#pragma once

// Septic tank: the volume a conventional tank needs for a number of
// occupants and a desludging interval, and a minimum size at 1.5 m depth.

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

namespace venkora {

inline constexpr double kSepticDefaultOccupants = 5;
inline constexpr double kSepticDefaultIntervalYears = 3;
// Wet part: 25 l per person per day for 2.5 days of settling, plus 35 l of
// sludge per person and year of the desludging interval.
inline constexpr double kSepticWaterLitresPerPersonDay = 25;
inline constexpr double kSepticRetentionDays = 2.5;
inline constexpr double kSepticSludgeLitresPerPersonYear = 35;
// 25 % free board above the wet volume.
inline constexpr double kSepticFreeBoardFactor = 1.25;
inline constexpr double kSepticDepthM = 1.5;

struct SepticTankInputs {
    double occupants = kSepticDefaultOccupants;
    double intervalYears = kSepticDefaultIntervalYears;
};
struct SepticTankResults {
    double wetVolumeM3 = 0;
    double totalVolumeM3 = 0;
    QString dimensions;  // empty until the first result
};

// Keeps the shown results unless there are more than 0 occupants. A tank
// whose volume is negative (a negative interval) has no size: "-".
CalcResult<SepticTankResults> computeSepticTank(const SepticTankInputs& in);
CalcResultView presentSepticTank(const SepticTankResults& r);

namespace septic_keys {
inline const QString occupants = QStringLiteral("occupants");
inline const QString interval = QStringLiteral("interval");
}  // namespace septic_keys

// "Kapasitas Septic Tank".
CalcDefinition septicTankCalculatorDefinition();

}  // namespace venkora
