#pragma once

// Unit converter for pressure, power, area and volume, always through the
// category's base unit, and a bar diameter's weight per metre.

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

#include <QStringView>

#include <array>
#include <optional>
#include <span>

namespace venkora {

// How a unit relates to its category's base unit: a value in the unit
// becomes a base value by multiplying with `factor` (or dividing by it when
// `divideToBase`); the way back is the inverse operation.
struct ConverterUnit {
    QStringView name;
    double factor;
    bool divideToBase;
};

struct ConverterCategory {
    QStringView name;
    std::span<const ConverterUnit> units;  // empty for the rebar category
};

inline constexpr std::array<ConverterUnit, 4> kPressureUnits = {{
    {u"MPa", 1, false},
    {u"kg/cm² (Bar)", 10.197, true},
    {u"psi", 145.038, true},
    {u"kPa", 1000, true},
}};
inline constexpr std::array<ConverterUnit, 4> kPowerUnits = {{
    {u"HP", 0.7457, false},
    {u"PK", 0.7355, false},
    {u"kW", 1, false},
    {u"Watt", 1000, true},
}};
inline constexpr std::array<ConverterUnit, 3> kAreaUnits = {{
    {u"m²", 1, false},
    {u"ft²", 10.764, true},
    {u"Hektar", 10000, false},
}};
inline constexpr std::array<ConverterUnit, 3> kVolumeUnits = {{
    {u"m³", 1, false},
    {u"Liter", 1000, true},
    {u"Galon (US)", 264.172, true},
}};

inline constexpr QStringView kRebarCategory = u"Berat Besi (Rebar)";
inline constexpr QStringView kRebarUnit = u"Diameter (mm) -> Berat (kg/m)";

// The categories, in selector order.
inline constexpr std::array<ConverterCategory, 5> kConverterCategories = {{
    {u"Tekanan (Pressure)", kPressureUnits},
    {u"Daya (Power)", kPowerUnits},
    {kRebarCategory, {}},
    {u"Luas", kAreaUnits},
    {u"Volume", kVolumeUnits},
}};

// The unit names a category's selectors offer, in order (the rebar category
// has its one formula name).
QStringList converterUnitNames(const QString& category);
// The units chosen when a category is selected: its first unit, and its
// second or the empty text when it has only one.
QString converterFromUnitFor(const QString& category);
QString converterToUnitFor(const QString& category);

double converterToBase(const ConverterUnit& unit, double value);
double converterFromBase(const ConverterUnit& unit, double baseValue);

struct ConverterInputs {
    QString category;
    QString fromUnit;
    QString toUnit;
    double value = 0;
};
struct ConverterResults {
    double result = 0;
};

// Rebar: 0.006165 × d × d kg/m. Otherwise from unit -> base -> to unit.
// Keeps the shown result when a unit is not one of the category's.
CalcResult<ConverterResults> computeConversion(const ConverterInputs& in);
CalcResultView presentConversion(const ConverterResults& r, const QString& category);

namespace converter_keys {
inline const QString category = QStringLiteral("category");
inline const QString from = QStringLiteral("from");
inline const QString to = QStringLiteral("to");
inline const QString value = QStringLiteral("value");
}  // namespace converter_keys

// "Konversi Satuan Sipil".
CalcDefinition unitConverterDefinition();

}  // namespace venkora
