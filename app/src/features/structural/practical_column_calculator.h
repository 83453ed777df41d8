#pragma once

// Practical columns: concrete, 12 m main bars, stirrup bars and tie wire.

#include "features/structural/calc_definition.h"

#include <vector>

namespace venkora {

struct PracticalColumnType {
    QString name;
    double sectionM2;       // concrete per metre of column
    double stirrupLengthM;  // bar length of one stirrup: 4 x (side - 0.04) + 0.10
};

// The column types in display order.
const std::vector<PracticalColumnType>& practicalColumnTypes();

struct PracticalColumnInputs {
    QString type;
    double height = 0;
    double count = 1;
};

struct PracticalColumnResults {
    double concrete = 0;
    double mainBars = 0;
    double stirrupBars = 0;
    double tieWire = 0;
};

// Unchanged when the height is not above 0.
CalcResult<PracticalColumnResults> calculatePracticalColumn(const PracticalColumnInputs& in);
CalcResultView presentPracticalColumn(const PracticalColumnResults& r);

CalcDefinition practicalColumnCalculatorDefinition();

}  // namespace venkora
