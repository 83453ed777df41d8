/*
 * Copies the detail state into the report's plain records: one ReportSection per section in the
 * same order, each task line with its analysis fields, volume, current unit price and total, and
 * the state's grand total as it is. Nothing is recomputed, so the report shows the same figures as
 * the page.
 */
#include "features/projects/providers/project_report_input.h"

namespace venkora {

ReportCostPlan reportCostPlan(const ProjectDetailState& state) {
    ReportCostPlan plan;
    plan.grandTotal = state.grandTotal;
    plan.sections.reserve(state.sections.size());
    for (const ProjectSectionView& s : state.sections) {
        ReportSection section;
        // A section without a group keeps groupName at its default.
        if (s.group) section.groupName = s.group->name;
        section.tasks.reserve(s.tasks.size());
        for (const ProjectTaskItemView& t : s.tasks)
            section.tasks.append(ReportTaskRow{.analysisId = t.analysis.id,
                                               .name = t.analysis.name,
                                               .sniCode = t.analysis.sniCode,
                                               .unitId = t.analysis.unitId,
                                               .volume = t.task.volume,
                                               .unitPrice = t.unitPrice,
                                               .amount = t.total});
        plan.sections.append(std::move(section));
    }
    return plan;
}

}  // namespace venkora
