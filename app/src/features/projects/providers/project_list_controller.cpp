/*
 * Loads every project with its client from the repository, and runs each list change the same way:
 * one repository write, then a fresh read of the list, both inside the notifier's guard, which
 * sets the state. build takes the repository with watch, while the writes take it with read at the
 * moment they run. Each public change wraps its single repository call in a lambda and hands it to
 * mutate. mutate turns a thrown error into a ProjectListChange, so the caller gets a result
 * instead of an exception.
 */
#include "features/projects/providers/project_list_controller.h"

#include "features/rab/data/rab_repository_provider.h"

#include <QCoro/QCoroFuture>

namespace venkora {

// A failure of the repository read propagates out of build through the awaited future.
QCoro::Task<QList<ProjectWithClient>> ProjectListController::build() {
    auto repo = ref_.watch(rabRepositoryProvider);
    auto read = repo->getAllProjects();
    co_return co_await std::move(read);
}

QCoro::Task<ProjectListChange> ProjectListController::mutate(std::function<QCoro::Task<>(RabRepository&)> write) {
    // The keepAlive handle is held until this coroutine returns, across the write and the fresh
    // read, since the provider is auto-disposing.
    auto keep = keepAlive();
    std::exception_ptr failure;
    // The lambda records the exception in failure before rethrowing. guard still sees the error
    // and sets the state from it, and mutate can still report the error once run has completed.
    auto run = guard([this, write = std::move(write), &failure]() -> QCoro::Task<QList<ProjectWithClient>> {
        try {
            auto repo = ref_.read(rabRepositoryProvider);
            auto step = write(*repo);
            co_await std::move(step);
            auto read = repo->getAllProjects();
            co_return co_await std::move(read);
        } catch (...) {
            failure = std::current_exception();
            throw;
        }
    });
    co_await std::move(run);
    // No recorded exception means both the write and the fresh read succeeded.
    if (!failure) co_return ProjectListChange{};
    co_return ProjectListChange{false, state::exceptionMessage(failure)};
}

QCoro::Task<ProjectListChange> ProjectListController::addProject(qint64 clientId, QString name) {
    // clientId and name are captured by value, because mutate runs the lambda only after this call
    // has handed it over.
    auto run = mutate([clientId, name](RabRepository& repo) -> QCoro::Task<> {
        const auto companion = ProjectsCompanion::insert({.name = name, .clientId = clientId});
        auto write = repo.createProject(companion);
        co_await std::move(write);
    });
    co_return co_await std::move(run);
}

QCoro::Task<ProjectListChange> ProjectListController::updateProject(Project project) {
    auto run = mutate([project](RabRepository& repo) -> QCoro::Task<> {
        auto write = repo.updateProject(project);
        co_await std::move(write);
    });
    co_return co_await std::move(run);
}

QCoro::Task<ProjectListChange> ProjectListController::deleteProject(qint64 projectId) {
    auto run = mutate([projectId](RabRepository& repo) -> QCoro::Task<> {
        auto write = repo.deleteProject(projectId);
        co_await std::move(write);
    });
    co_return co_await std::move(run);
}

// Each creation of the provider makes a new controller that keeps a reference to the given Ref in
// ref_.
const state::AutoDisposeProvider<ProjectListController> projectListControllerProvider([](state::Ref& ref) {
    return std::make_shared<ProjectListController>(ref);
});

}  // namespace venkora
