// The schedule of one project: its S-curve with the three schedule writes, and its recorded
// progress. Both are families keyed by the project id, disposed when nothing watches them.
#pragma once

#include "core/services/s_curve_service.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>

namespace venkora {

class ProjectScheduleController : public state::AsyncNotifier<QList<SCurveDataPoint>> {
    Q_OBJECT
public:
    ProjectScheduleController(state::Ref& ref, qint64 projectId) : ref_(ref), projectId_(projectId) {}

    qint64 projectId() const { return projectId_; }

    // Each write issues its statement at once (before the caller's next step), completes once
    // it and the invalidations are done, and throws the store's error to the caller; a failed
    // write invalidates nothing.
    // Sets only duration_weeks of the project, then reloads the curve.
    QCoro::Task<> updateProjectDuration(qint64 projectId, qint64 weeks);
    // Sets only start_week = start and end_week = max(end, start) of the task, then reloads the curve.
    QCoro::Task<> updateTaskSchedule(qint64 taskId, qint64 startWeek, qint64 endWeek);
    // Stores every week -> percent of the task in week order, then reloads the progress map of
    // this project and the curve.
    QCoro::Task<> saveTaskProgress(qint64 taskId, QMap<qint64, double> progress);

protected:
    QCoro::Task<QList<SCurveDataPoint>> build() override;

private:
    state::Ref& ref_;
    qint64 projectId_;
};

class ProjectProgressMap : public state::AsyncNotifier<ProgressMap> {
    Q_OBJECT
public:
    ProjectProgressMap(state::Ref& ref, qint64 projectId) : ref_(ref), projectId_(projectId) {}
    qint64 projectId() const { return projectId_; }

protected:
    QCoro::Task<ProgressMap> build() override;

private:
    state::Ref& ref_;
    qint64 projectId_;
};

extern const state::AutoDisposeFamily<ProjectScheduleController, qint64> projectScheduleControllerProvider;
extern const state::AutoDisposeFamily<ProjectProgressMap, qint64> projectProgressMapProvider;

}  // namespace venkora
