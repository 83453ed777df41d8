// The controller of the project list: every project with its client, as the repository returns
// them (a project whose client was deleted is not among them).
#pragma once

#include "features/rab/data/rab_models.h"
#include "features/rab/data/rab_repository.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace venkora {

// The outcome of a change: ok, or the text of the error of whichever step failed.
struct ProjectListChange {
    bool ok = true;
    QString error;
    explicit operator bool() const { return ok; }
};

class ProjectListController : public state::AsyncNotifier<QList<ProjectWithClient>> {
    Q_OBJECT
public:
    explicit ProjectListController(state::Ref& ref) : ref_(ref) {}

    // Each change shows loading, runs its write, then reads the list again; it completes once
    // the state is set, with the list or with the error of whichever step failed. It never
    // throws; the result tells the page whether the write and the fresh read succeeded.
    QCoro::Task<ProjectListChange> addProject(qint64 clientId, QString name);
    QCoro::Task<ProjectListChange> updateProject(Project project);
    QCoro::Task<ProjectListChange> deleteProject(qint64 projectId);

protected:
    QCoro::Task<QList<ProjectWithClient>> build() override;

private:
    QCoro::Task<ProjectListChange> mutate(std::function<QCoro::Task<>(RabRepository&)> write);

    state::Ref& ref_;
};

extern const state::AutoDisposeProvider<ProjectListController> projectListControllerProvider;

}  // namespace venkora
