// The project's cost plan as the reports read it: the project page's state converted into the
// plain records of core/services/report_input.h.
#pragma once

#include "core/services/report_input.h"
#include "features/projects/providers/project_detail_state.h"

namespace venkora {

// Sections in the state's order, each task line with its analysis's name, SNI code and unit, its
// volume, unit price and total; the grand total as the state has it.
ReportCostPlan reportCostPlan(const ProjectDetailState& state);

}  // namespace venkora
