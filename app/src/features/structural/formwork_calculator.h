#pragma once

// Formwork: the formwork area of a slab or of a column/beam, with plywood
// sheets, battens and nails.

#include "features/structural/calc_definition.h"

namespace venkora {

// The construction types in display order.
const QStringList& formworkTypes();

struct FormworkInputs {
    QString type;
    double first = 0;   // slab: length; column/beam: length or height
    double second = 0;  // slab: width; column/beam: side 1
    double third = 0;   // column/beam: side 2 (ignored for a slab)
};

struct FormworkResults {
    double area = 0;
    double sheets = 0;
    double battens = 0;
    double nails = 0;  // kg
};

// True for the slab layout (the type's name contains "Lantai").
bool isFormworkSlab(const QString& type);

// No guard: every input gives a result.
CalcResult<FormworkResults> calculateFormwork(const FormworkInputs& in);
CalcResultView presentFormwork(const FormworkResults& r);

CalcDefinition formworkCalculatorDefinition();

}  // namespace venkora
