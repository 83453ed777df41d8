#pragma once

// Concrete: the volume of boxes or cylinders with a K-225 site-mix estimate,
// and the conversion between the grades K and fc' with a reference table.

#include "features/structural/calc_definition.h"

#include <vector>

namespace venkora {

// ---- Volume & material

struct ConcreteVolumeInputs {
    bool cylinder = false;
    double length = 0;
    double width = 0;  // the diameter of a cylinder
    double height = 0;
    double count = 1;
};

struct ConcreteVolumeResults {
    double volume = 0;
    double cement = 0;  // kg
    double sand = 0;    // m³
    double gravel = 0;  // m³
};

// No guard: every input gives a result.
CalcResult<ConcreteVolumeResults> calculateConcreteVolume(const ConcreteVolumeInputs& in);
CalcResultView presentConcreteVolume(const ConcreteVolumeResults& r);

// ---- Grade conversion

inline constexpr double kConcreteKToFc = 0.083;

enum class ConcreteConversion { KToFc, FcToK };

struct ConcreteGradeRow {
    int no;
    int k;
    double fc;
};

// The twelve reference rows.
const std::vector<ConcreteGradeRow>& concreteGradeTable();

struct ConcreteGradeInputs {
    ConcreteConversion type = ConcreteConversion::KToFc;
    double value = 0;
};

struct ConcreteGradeResults {
    double result = 0;
};

// Zeroed when the value is not above 0.
CalcResult<ConcreteGradeResults> calculateConcreteGrade(const ConcreteGradeInputs& in);
CalcResultView presentConcreteGrade(const ConcreteGradeResults& r, ConcreteConversion type);

CalcDefinition concreteVolumeDefinition();
CalcDefinition concreteGradeDefinition();
CalcTabbedDefinition concreteCalculatorDefinition();

}  // namespace venkora
