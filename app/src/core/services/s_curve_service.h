#pragma once
// The S-curve of a project: planned against actual cumulative progress, week by week, both
// weighted by the tasks' costs at the price stored with each task (volume x unit price
// snapshot). Also reads a project's recorded progress and stores one record.

#include "core/database/value_limits.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <stdexcept>

namespace venkora {

class AppDatabase;

// One week of the curve; week 0 is the starting point (0, 0).
struct SCurveDataPoint {
    qint64 week = 0;
    double planned = 0.0;  // percent, 0 to 100
    double actual = 0.0;   // percent, 0 to 100
    bool operator==(const SCurveDataPoint&) const = default;
};

// Task id -> (week -> percent clamped to 0..100): every record of a project's tasks, weeks
// outside the duration included. A task without records has no entry.
using ProgressMap = QMap<qint64, QMap<qint64, double>>;

// A curve that cannot be computed from what is stored.
class SCurveError : public std::runtime_error {
public:
    explicit SCurveError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class SCurveService {
public:
    static constexpr qint64 kMaxWeeks = kMaxStoredWeeks;

    explicit SCurveService(std::shared_ptr<AppDatabase> db) : db_(std::move(db)) {}

    // Empty when the project has no tasks or their weights sum to 0; otherwise W + 1 points for
    // weeks 0 to W. Fails when no project has the id, and with SCurveError when its duration
    // lies outside 1 to 520 weeks.
    QCoro::Task<QList<SCurveDataPoint>> calculateSCurve(qint64 projectId);
    QCoro::Task<ProgressMap> getProgressMap(qint64 projectId);
    // Stores the task's percent (clamped to 0..100) for the week: updates the one record of
    // that (task, week), keeping its id, or inserts one. Fails, writing nothing, when two or
    // more records exist for the pair.
    QCoro::Task<void> updateProgress(qint64 taskId, qint64 week, double percent);

    AppDatabase& database() const { return *db_; }

private:
    std::shared_ptr<AppDatabase> db_;
};

// The scope's one service over the database of databaseProvider; never disposed.
extern const state::Provider<SCurveService> sCurveServiceProvider;

}  // namespace venkora
