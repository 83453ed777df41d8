#pragma once

// Continuous stone foundation with a trapezoidal section: its volume and the
// stone, cement and sand of a 1:4 mix.

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

namespace venkora {

// Material per m³ of stone masonry in a 1:4 mortar.
inline constexpr double kFoundationStonePerM3 = 1.2;     // m³
inline constexpr double kFoundationCementPerM3 = 163.0;  // kg
inline constexpr double kFoundationSandPerM3 = 0.52;     // m³
inline constexpr double kCementSackKg = 50.0;

struct FoundationInputs {
    double lengthM = 0;
    double topWidthM = 0;
    double bottomWidthM = 0;
    double heightM = 0;
};
struct FoundationResults {
    double volumeM3 = 0;
    double stoneM3 = 0;
    double cementKg = 0;
    double sandM3 = 0;
};

// Keeps the shown results unless the length and the height are above 0.
CalcResult<FoundationResults> computeFoundation(const FoundationInputs& in);
CalcResultView presentFoundation(const FoundationResults& r);

namespace foundation_keys {
inline const QString length = QStringLiteral("length");
inline const QString topWidth = QStringLiteral("topWidth");
inline const QString bottomWidth = QStringLiteral("bottomWidth");
inline const QString height = QStringLiteral("height");
}  // namespace foundation_keys

// "Pondasi Batu Kali".
CalcDefinition foundationCalculatorDefinition();

}  // namespace venkora
