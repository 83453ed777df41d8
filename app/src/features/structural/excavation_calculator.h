#pragma once

// Trench excavation with a trapezoidal or box section: its volume, the soil
// put back as backfill and the spoil carried away (with its swell).

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

namespace venkora {

// Share of the excavated volume that goes back as backfill; the result row's
// label shows the same figure.
inline constexpr double kExcavationBackfillShare = 0.30;
// Loose soil takes 20 % more room than it did in the ground.
inline constexpr double kExcavationSwellFactor = 1.2;

struct ExcavationInputs {
    double lengthM = 0;
    double topWidthM = 0;
    double bottomWidthM = 0;  // the caller passes the top width when the field is empty or 0
    double depthM = 0;
};
struct ExcavationResults {
    double volumeM3 = 0;
    double backfillM3 = 0;
    double spoilM3 = 0;
};

// Keeps the shown results unless the length, the top width and the depth
// are all above 0.
CalcResult<ExcavationResults> computeExcavation(const ExcavationInputs& in);
// "Estimasi Urugan Kembali (30%)", from kExcavationBackfillShare.
QString excavationBackfillLabel();
CalcResultView presentExcavation(const ExcavationResults& r);

namespace excavation_keys {
inline const QString length = QStringLiteral("length");
inline const QString topWidth = QStringLiteral("topWidth");
inline const QString bottomWidth = QStringLiteral("bottomWidth");
inline const QString depth = QStringLiteral("depth");
}  // namespace excavation_keys

// "Hitung Galian Tanah".
CalcDefinition excavationCalculatorDefinition();

}  // namespace venkora
