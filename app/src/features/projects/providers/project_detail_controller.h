// The controller of one project's cost plan: it reads the project's tasks (priced at the current
// unit prices), its sections and the project row through the repository, arranges them into a
// ProjectDetailState, and rebuilds that state in full after each change it makes.
#pragma once

#include "features/projects/providers/project_detail_state.h"
#include "features/rab/data/rab_models.h"
#include "features/rab/data/rab_repository.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace venkora {

// Arranges the repository's rows into a cost plan: the lines without a section first (only when
// there are any), then one section per group in the given order, each holding its lines in the
// order of `tasks`; grandTotal sums the line totals in the order of `tasks`.
ProjectDetailState makeProjectDetailState(const Project& project, const QList<ProjectTaskWithAnalysis>& tasks,
                                          const QList<ProjectGroup>& groups);

// The outcome of a change of the plan: none when it was made, else the message of its refusal.
using ProjectWrite = std::optional<QString>;

class ProjectDetailController : public state::AsyncNotifier<ProjectDetailState> {
    Q_OBJECT
public:
    ProjectDetailController(state::Ref& ref, qint64 projectId) : ref_(ref), projectId_(projectId) {}

    qint64 projectId() const { return projectId_; }

    // Each change shows loading, runs its repository call, then rebuilds the plan. It completes
    // once the state is set again and never throws. A refused call (another program holding the
    // file's lock, a failing statement) leaves the plan as it was and completes with its message,
    // for the dialog that asked to show while it keeps what was typed; a failing rebuild after a
    // done call becomes the error state.
    QCoro::Task<ProjectWrite> addSection(QString name);
    // A new task without a section; the repository stores the current unit price as its snapshot
    // and the store's defaults give weeks 1 to 1.
    QCoro::Task<ProjectWrite> addTask(qint64 analysisId, double volume);
    QCoro::Task<ProjectWrite> updateTask(ProjectTask task);
    QCoro::Task<ProjectWrite> deleteTask(qint64 taskId);
    // sectionId none takes the task out of every section.
    QCoro::Task<ProjectWrite> moveTaskToSection(qint64 taskId, std::optional<qint64> sectionId);
    QCoro::Task<ProjectWrite> updateSection(ProjectGroup section);
    // The section's tasks move to the lines without a section, then the section goes.
    QCoro::Task<ProjectWrite> deleteSection(qint64 sectionId);

    // Completes with the plan once the state has settled (at once when it has); throws the
    // build's error when the state is an error.
    QCoro::Task<ProjectDetailState> future();

protected:
    QCoro::Task<ProjectDetailState> build() override;

private:
    QCoro::Task<ProjectDetailState> load(std::shared_ptr<RabRepository> repo);
    // Runs one change through guardWrite(): the write, then a fresh build.
    QCoro::Task<ProjectWrite> mutate(std::function<QCoro::Task<>(RabRepository&)> write);

    state::Ref& ref_;
    qint64 projectId_;
};

// One controller per project id; discarded when nothing holds it.
extern const state::AutoDisposeFamily<ProjectDetailController, qint64> projectDetailControllerProvider;

}  // namespace venkora
