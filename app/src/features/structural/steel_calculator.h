#pragma once

// Reinforcing-bar weight: a manual tab (diameter and total length) and a
// standard-bar tab (12 m bars of plain or deformed steel with a reference
// table). Steel of 7850 kg/m³ weighs 0.006165 kg per metre per mm² of
// diameter squared.

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

#include <array>
#include <span>

namespace venkora {

inline constexpr double kSteelWeightFactor = 0.006165;  // kg per m per mm²
inline constexpr double kStandardBarLength = 12.0;      // m

inline constexpr std::array<double, 19> kPlainBarDiameters = {4,  6,  8,  9,  10, 11, 12, 13, 14, 15,
                                                              16, 19, 22, 23, 24, 25, 28, 31, 32};
inline constexpr std::array<double, 12> kDeformedBarDiameters = {10, 13, 16, 19, 22, 25, 29, 32, 35, 36, 38, 41};

inline const QString kBarKindPlain = QStringLiteral("Besi Polos");
inline const QString kBarKindDeformed = QStringLiteral("Besi Ulir");

// 0.006165 × d × d × length, evaluated left to right.
double steelWeight(double diameterMm, double lengthM);
// Weight of one metre and of one 12 m bar.
double steelWeightPerMetre(double diameterMm);
double steelWeightPerBar(double diameterMm);

// The diameters of a bar kind (plain when `plain`).
std::span<const double> barDiameters(bool plain);

// The diameter kept when the bar kind changes: the current one when the new
// kind lists it, otherwise the new kind's first diameter.
double diameterAfterKindChange(bool plain, double currentDiameterMm);

// Manual tab.
struct ManualSteelInputs {
    double diameterMm = 0;
    double lengthM = 0;
};
struct ManualSteelResults {
    double weightKg = 0;
};
CalcResult<ManualSteelResults> computeManualSteel(const ManualSteelInputs& in);
CalcResultView presentManualSteel(const ManualSteelResults& r);

// Standard-bar tab.
struct StandardBarInputs {
    bool plain = true;
    double diameterMm = 8;
    qint64 count = 1;
};
struct StandardBarResults {
    double totalKg = 0;
};
CalcResult<StandardBarResults> computeStandardBars(const StandardBarInputs& in);
// The dropdown label of a diameter: "8 mm  (4.73 kg/btg)".
QString standardBarOptionLabel(double diameterMm);
CalcResultView presentStandardBars(const StandardBarResults& r, const StandardBarInputs& in);

// Form keys of the two tabs.
namespace steel_keys {
inline const QString diameter = QStringLiteral("diameter");
inline const QString length = QStringLiteral("length");
inline const QString kind = QStringLiteral("kind");
inline const QString count = QStringLiteral("count");
}  // namespace steel_keys

CalcDefinition manualSteelDefinition();
CalcDefinition standardBarDefinition();
// "Hitung Berat Besi" with the tabs "Manual / Custom" and "Standar SNI (12m)".
CalcTabbedDefinition steelCalculatorDefinition();

}  // namespace venkora
