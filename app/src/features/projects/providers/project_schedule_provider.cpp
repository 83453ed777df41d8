/*
 * Loads one project's S-curve and recorded progress from the S-curve service, and writes schedule
 * changes. The duration and task-week writes go straight to the database tables, while progress
 * goes through the service. After a write completes, the controller invalidates itself so build
 * reads the curve again, and saving progress also invalidates this project's progress map. Both
 * notifiers take their project id from the family key at construction.
 */
#include "features/projects/providers/project_schedule_provider.h"

#include "core/database/app_database.h"
#include "core/database/database_provider.h"

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace venkora {

QCoro::Task<QList<SCurveDataPoint>> ProjectScheduleController::build() {
    auto service = ref_.watch(sCurveServiceProvider);
    auto curve = service->calculateSCurve(projectId_);
    co_return co_await std::move(curve);
}

QCoro::Task<> ProjectScheduleController::updateProjectDuration(qint64 projectId, qint64 weeks) {
    // The keepAlive handle is held until the coroutine returns, through the write and the
    // invalidation.
    auto keep = keepAlive();
    auto db = ref_.read(databaseProvider);
    ProjectsCompanion changes;
    changes.durationWeeks = weeks;
    auto write = db->update(db->projects(), changes, db->projects().id.equals(projectId));
    co_await write;
    ref_.invalidateSelf();
}

QCoro::Task<> ProjectScheduleController::updateTaskSchedule(qint64 taskId, qint64 startWeek, qint64 endWeek) {
    auto keep = keepAlive();
    auto db = ref_.read(databaseProvider);
    ProjectTasksCompanion changes;
    changes.startWeek = startWeek;
    // Example: start 5 and end 3 store weeks 5 to 5, a one-week span; the stored end is never
    // before the start.
    changes.endWeek = std::max(endWeek, startWeek);
    auto write = db->update(db->projectTasks(), changes, db->projectTasks().id.equals(taskId));
    co_await write;
    ref_.invalidateSelf();
}

QCoro::Task<> ProjectScheduleController::saveTaskProgress(qint64 taskId, QMap<qint64, double> progress) {
    auto keep = keepAlive();
    auto service = ref_.read(sCurveServiceProvider);
    // QMap iterates in ascending week order, and each write is awaited before the next. A failing
    // week throws out of the loop after the earlier weeks have been written, and nothing is
    // invalidated.
    for (auto it = progress.cbegin(); it != progress.cend(); ++it) {
        auto write = service->updateProgress(taskId, it.key(), it.value());
        co_await std::move(write);
    }
    // The progress map is its own family member, so it is invalidated by this controller's
    // projectId_ key.
    ref_.invalidate(projectProgressMapProvider(projectId_));
    ref_.invalidateSelf();
}

QCoro::Task<ProgressMap> ProjectProgressMap::build() {
    auto service = ref_.watch(sCurveServiceProvider);
    auto read = service->getProgressMap(projectId_);
    co_return co_await std::move(read);
}

// Each project id gets its own controller, built with that id.
const state::AutoDisposeFamily<ProjectScheduleController, qint64> projectScheduleControllerProvider(
    [](state::Ref& ref, const qint64& projectId) {
        return std::make_shared<ProjectScheduleController>(ref, projectId);
    });

const state::AutoDisposeFamily<ProjectProgressMap, qint64> projectProgressMapProvider([](state::Ref& ref,
                                                                                         const qint64& projectId) {
    return std::make_shared<ProjectProgressMap>(ref, projectId);
});

}  // namespace venkora
