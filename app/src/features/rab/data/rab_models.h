// The joined results of the repository: plain values made by the repository, owned by the caller.
#pragma once

#include "core/database/records.h"

#include <QList>

namespace venkora {

// One priced line of an analysis: subtotal = item.coefficient x material.price (current price).
struct AnalysisItemWithMaterial {
    AnalysisItem item;
    RabMaterial material;
    double subtotal = 0.0;
};

// An analysis with its priced lines; total is its current unit price.
struct AnalysisDetailWithItems {
    RabAnalysis analysis;
    QList<AnalysisItemWithMaterial> items;
    double total = 0.0;
};

struct ProjectWithClient {
    Project project;
    Client client;
};

// A task with its analysis; unitPrice is the analysis's current unit price, not the snapshot.
struct ProjectTaskWithAnalysis {
    ProjectTask task;
    RabAnalysis analysis;
    double unitPrice = 0.0;
};

// The project tasks that use an analysis: how many, in how many projects.
struct AnalysisUse {
    int tasks = 0;
    int projects = 0;
    bool operator==(const AnalysisUse&) const = default;
};

}  // namespace venkora
