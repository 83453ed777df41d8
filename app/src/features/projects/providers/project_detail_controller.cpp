/*
 * Turns one project's repository rows into its cost-plan state and routes every edit through
 * mutate(). load() starts three reads and awaits them, then makeProjectDetailState groups the
 * priced task lines into sections, matching each task to a section by group id. Each public change
 * captures its arguments by value in a lambda that mutate() runs through guardWrite(), followed by
 * a fresh load() on the same repository. future() waits for the state to settle and then yields it
 * or throws.
 */
#include "features/projects/providers/project_detail_controller.h"

#include "features/rab/data/rab_repository_provider.h"

#include <QCoro/QCoroFuture>

#include <QHash>

namespace venkora {

ProjectDetailState makeProjectDetailState(const Project& project, const QList<ProjectTaskWithAnalysis>& tasks,
                                          const QList<ProjectGroup>& groups) {
    ProjectDetailState state;
    state.project = project;

    // The loose section has a default-constructed group; it goes before every real section.
    ProjectSectionView loose;  // the lines of no section
    QList<ProjectSectionView> sections;
    sections.reserve(groups.size());
    // Maps a group id to its index in sections, so each task finds its section in one lookup. With
    // duplicate group ids, insert keeps the last index, so matching tasks land in the later
    // section and the earlier one stays empty.
    QHash<qint64, qsizetype> indexOfGroup;
    for (const ProjectGroup& g : groups) {
        indexOfGroup.insert(g.id, sections.size());
        sections.append(ProjectSectionView{g, {}});
    }

    CompensatedSum grandTotal;
    for (const ProjectTaskWithAnalysis& t : tasks) {
        // The line total is volume times the current unit price, e.g. 2.5 × 40000 = 100000, and
        // each line is added to grandTotal exactly once.
        ProjectTaskItemView line{t.task, t.analysis, t.unitPrice, t.task.volume * t.unitPrice};
        grandTotal.add(line.total);
        // A task with no groupId skips the lookup and lands with the loose lines.
        const auto found = t.task.groupId ? indexOfGroup.constFind(*t.task.groupId) : indexOfGroup.constEnd();
        // A section id that names no section of this project cannot come from the repository's own
        // writes; such a line is shown with the lines of no section rather than dropped, so every
        // line counted in the grand total is on screen.
        if (found == indexOfGroup.constEnd())
            loose.tasks.append(std::move(line));
        else
            sections[*found].tasks.append(std::move(line));
    }

    // An empty loose section is left out, but every group is kept as a section even when it has no
    // tasks.
    if (!loose.tasks.isEmpty()) state.sections.append(std::move(loose));
    state.sections += sections;
    state.grandTotal = grandTotal.value();
    return state;
}

QCoro::Task<ProjectDetailState> ProjectDetailController::build() {
    auto repo = ref_.watch(rabRepositoryProvider);
    co_return co_await load(std::move(repo));
}

QCoro::Task<ProjectDetailState> ProjectDetailController::load(std::shared_ptr<RabRepository> repo) {
    const qint64 id = projectId_;
    // The three reads are queued together, in this order, so the worker runs them back to back
    // and the plan costs one wait instead of three; each is awaited in turn. Each awaited
    // operation is a named local (g++ 12 destroys awaited temporaries twice).
    auto tasksRead = repo->getProjectTasks(id);
    auto groupsRead = repo->getProjectGroups(id);
    auto projectRead = repo->getProjectWithClient(id);
    const QList<ProjectTaskWithAnalysis> tasks = co_await std::move(tasksRead);
    const QList<ProjectGroup> groups = co_await std::move(groupsRead);
    const ProjectWithClient project = co_await std::move(projectRead);
    co_return makeProjectDetailState(project.project, tasks, groups);
}

QCoro::Task<ProjectWrite> ProjectDetailController::mutate(std::function<QCoro::Task<>(RabRepository&)> write) {
    // The keep-alive handle lives until this coroutine ends, covering both the write and the
    // rebuild.
    auto keep = keepAlive();
    auto repo = ref_.read(rabRepositoryProvider);
    // Both lambdas hold the same repository by shared_ptr, so the rebuild reads through the
    // repository the write used.
    auto run =
        guardWrite([repo, write = std::move(write)]() { return write(*repo); }, [this, repo]() { return load(repo); });
    const state::WriteOutcome outcome = co_await std::move(run);
    // A refused write turns its exception into the returned message; otherwise nullopt, so the
    // caller never sees a throw.
    if (outcome.refused) co_return state::exceptionMessage(outcome.refused);
    co_return std::nullopt;
}

QCoro::Task<ProjectWrite> ProjectDetailController::addSection(QString name) {
    const qint64 project = projectId_;
    auto run = mutate([project, name](RabRepository& repo) -> QCoro::Task<> {
        // New sections are inserted with order 0; no position is computed here.
        const auto companion = ProjectGroupsCompanion::insert({.projectId = project, .name = name, .order = 0});
        auto write = repo.createProjectGroup(companion);
        co_await std::move(write);
    });
    co_return co_await std::move(run);
}

QCoro::Task<ProjectWrite> ProjectDetailController::addTask(qint64 analysisId, double volume) {
    const qint64 project = projectId_;
    auto run = mutate([project, analysisId, volume](RabRepository& repo) -> QCoro::Task<> {
        const auto companion =
            ProjectTasksCompanion::insert({.projectId = project, .analysisId = analysisId, .volume = volume});
        auto write = repo.addProjectTask(companion);
        co_await std::move(write);
    });
    co_return co_await std::move(run);
}

QCoro::Task<ProjectWrite> ProjectDetailController::updateTask(ProjectTask task) {
    auto run = mutate([task](RabRepository& repo) -> QCoro::Task<> {
        auto write = repo.updateProjectTask(task);
        co_await std::move(write);
    });
    co_return co_await std::move(run);
}

QCoro::Task<ProjectWrite> ProjectDetailController::deleteTask(qint64 taskId) {
    auto run = mutate([taskId](RabRepository& repo) -> QCoro::Task<> {
        auto write = repo.deleteProjectTask(taskId);
        co_await std::move(write);
    });
    co_return co_await std::move(run);
}

QCoro::Task<ProjectWrite> ProjectDetailController::moveTaskToSection(qint64 taskId, std::optional<qint64> sectionId) {
    auto run = mutate([taskId, sectionId](RabRepository& repo) -> QCoro::Task<> {
        auto write = repo.moveTaskToGroup(taskId, sectionId);
        co_await std::move(write);
    });
    co_return co_await std::move(run);
}

QCoro::Task<ProjectWrite> ProjectDetailController::updateSection(ProjectGroup section) {
    auto run = mutate([section](RabRepository& repo) -> QCoro::Task<> {
        auto write = repo.updateProjectGroup(section);
        co_await std::move(write);
    });
    co_return co_await std::move(run);
}

QCoro::Task<ProjectWrite> ProjectDetailController::deleteSection(qint64 sectionId) {
    auto run = mutate([sectionId](RabRepository& repo) -> QCoro::Task<> {
        auto write = repo.deleteProjectGroup(sectionId);
        co_await std::move(write);
    });
    co_return co_await std::move(run);
}

QCoro::Task<ProjectDetailState> ProjectDetailController::future() {
    auto keep = keepAlive();
    auto wait = settled();
    const auto s = co_await std::move(wait);
    // An error state is rethrown as the build's own exception.
    if (s.hasError()) std::rethrow_exception(s.errorPtr());
    // A settled state with neither value nor error is reported as an unavailable plan.
    if (!s.hasValue()) throw std::runtime_error("Rencana biaya proyek tidak tersedia");
    co_return s.value();
}

// The factory builds one controller per project id from the family's ref.
const state::AutoDisposeFamily<ProjectDetailController, qint64> projectDetailControllerProvider(
    [](state::Ref& ref, const qint64& projectId) { return std::make_shared<ProjectDetailController>(ref, projectId); });

}  // namespace venkora
