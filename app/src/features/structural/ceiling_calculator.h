#pragma once

// Ceiling: boards, hollow-section runners, screws and jointing compound on a
// 60 x 60 cm grid.

#include "features/structural/calc_definition.h"

namespace venkora {

// The coverings in display order.
const QStringList& ceilingCoverings();

struct CeilingInputs {
    QString covering;
    double length = 0;
    double width = 0;
};

struct CeilingResults {
    double area = 0;
    double boards = 0;  // rounded up
    double mainRunners = 0;
    double crossRunners = 0;
    double screws = 0;
    double compound = 0;
};

// Unchanged unless both the length and the width are above 0.
CalcResult<CeilingResults> calculateCeiling(const CeilingInputs& in);
CalcResultView presentCeiling(const CeilingResults& r, const QString& covering);

CalcDefinition ceilingCalculatorDefinition();

}  // namespace venkora
