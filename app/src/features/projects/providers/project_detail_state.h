// A project's cost plan as the pages, the schedule and the reports read it: sections of task lines,
// each line priced at its analysis's current unit price, and the grand total. Plain values, built by
// the project detail controller from the repository's rows.
#pragma once

#include "core/database/records.h"
#include "core/utils/compensated_sum.h"

#include <QList>

#include <optional>

namespace venkora {

// One task line: total = task.volume x unitPrice (the current unit price, not the snapshot).
struct ProjectTaskItemView {
    ProjectTask task;
    RabAnalysis analysis;
    double unitPrice = 0.0;
    double total = 0.0;
};

// One section; group is empty for the lines that belong to no section.
struct ProjectSectionView {
    std::optional<ProjectGroup> group;
    QList<ProjectTaskItemView> tasks;

    // Sum of the lines' totals (compensated), computed on each read.
    double totalCost() const {
        return compensatedSum(tasks, [](const ProjectTaskItemView& t) { return t.total; });
    }
};

struct ProjectDetailState {
    Project project;
    QList<ProjectSectionView> sections;
    double grandTotal = 0.0;

    // Every task line, section by section in display order.
    QList<ProjectTaskItemView> tasks() const {
        QList<ProjectTaskItemView> all;
        for (const ProjectSectionView& s : sections) all += s.tasks;
        return all;
    }
};

}  // namespace venkora
