#include "core/services/s_curve_service.h"

#include "core/database/app_database.h"
#include "core/database/database_provider.h"

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace venkora {

namespace {

// Below 0 gives 0, above 100 gives 100; anything else stays as it is.
double clampPercent(double v) {
    if (v < 0.0) return 0.0;
    if (v > 100.0) return 100.0;
    return v;
}

// SQLite refuses more bound values than this in one statement.
constexpr qsizetype kIdsPerQuery = 30000;

}  // namespace

const state::Provider<SCurveService> sCurveServiceProvider([](state::Ref& ref) {
    return std::make_shared<SCurveService>(ref.watch(databaseProvider));
});

namespace {

// Every progress record of the given tasks as the map, later rows overwriting earlier ones.
QCoro::Task<ProgressMap> progressOf(AppDatabase* db, QList<qint64> taskIds) {
    ProgressMap map;
    for (qsizetype from = 0; from < taskIds.size(); from += kIdsPerQuery) {
        orm::Query q;
        q.where = db->projectProgress().taskId.isIn(taskIds.mid(from, kIdsPerQuery));
        const QList<ProjectProgressData> rows = co_await db->select(db->projectProgress(), q);
        for (const ProjectProgressData& r : rows) map[r.taskId].insert(r.week, clampPercent(r.progressPercent));
    }
    co_return map;
}

}  // namespace

QCoro::Task<QList<SCurveDataPoint>> SCurveService::calculateSCurve(qint64 projectId) {
    AppDatabase* db = db_.get();
    orm::Query byId;
    byId.where = db->projects().id.equals(projectId);
    const Project project = co_await db->getSingle(db->projects(), byId);
    const qint64 weeks = project.durationWeeks;

    orm::Query ofProject;
    ofProject.where = db->projectTasks().projectId.equals(projectId);
    const QList<ProjectTask> tasks = co_await db->select(db->projectTasks(), ofProject);
    if (tasks.isEmpty()) co_return {};

    QList<double> weights;
    weights.reserve(tasks.size());
    double total = 0.0;
    for (const ProjectTask& t : tasks) {
        weights << t.volume * t.unitPriceSnapshot;
        total += weights.last();
    }
    if (total == 0.0) co_return {};
    if (weeks < 1 || weeks > kMaxWeeks)
        throw SCurveError(
            QStringLiteral("Durasi proyek %1 minggu di luar rentang 1–%2 minggu").arg(weeks).arg(kMaxWeeks));

    // Planned increments per week, each task's share spread evenly over its weeks.
    QList<double> planned(weeks + 1, 0.0);
    QList<double> shares(tasks.size(), 0.0);
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const ProjectTask& t = tasks[i];
        shares[i] = weights[i] / total * 100.0;
        const qint64 n = std::clamp<qint64>(t.endWeek - t.startWeek + 1, 1, weeks);
        const double perWeek = shares[i] / double(n);
        for (qint64 k = std::max<qint64>(t.startWeek, 1); k <= std::min(t.endWeek, weeks); ++k) planned[k] += perWeek;
    }

    QList<qint64> ids;
    ids.reserve(tasks.size());
    for (const ProjectTask& t : tasks) ids << t.id;
    const ProgressMap progress = co_await progressOf(db, ids);

    // Actual: per week, the latest record at or before it, weighted by the task's share.
    QList<double> actual(weeks + 1, 0.0);
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const auto found = progress.constFind(tasks[i].id);
        if (found == progress.constEnd()) continue;
        const QMap<qint64, double>& records = found.value();
        auto next = records.lowerBound(1);
        double r = 0.0;
        for (qint64 week = 1; week <= weeks; ++week) {
            if (next != records.cend() && next.key() == week) {
                r = next.value();
                ++next;
            }
            actual[week] += r / 100.0 * shares[i];
        }
    }

    QList<SCurveDataPoint> points;
    points.reserve(weeks + 1);
    points.append(SCurveDataPoint{0, 0.0, 0.0});
    double cumulative = 0.0;
    for (qint64 week = 1; week <= weeks; ++week) {
        cumulative += planned[week];
        points.append(SCurveDataPoint{week, clampPercent(cumulative), clampPercent(actual[week])});
    }
    co_return points;
}

QCoro::Task<ProgressMap> SCurveService::getProgressMap(qint64 projectId) {
    AppDatabase* db = db_.get();
    orm::Query ofProject;
    ofProject.where = db->projectTasks().projectId.equals(projectId);
    const QList<ProjectTask> tasks = co_await db->select(db->projectTasks(), ofProject);
    if (tasks.isEmpty()) co_return {};
    QList<qint64> ids;
    for (const ProjectTask& t : tasks) ids << t.id;
    auto read = progressOf(db, ids);
    co_return co_await std::move(read);
}

QCoro::Task<void> SCurveService::updateProgress(qint64 taskId, qint64 week, double percent) {
    AppDatabase* db = db_.get();
    const double value = clampPercent(percent);
    orm::Query pair;
    pair.where = db->projectProgress().taskId.equals(taskId) && db->projectProgress().week.equals(week);
    const std::optional<ProjectProgressData> stored = co_await db->getSingleOrNull(db->projectProgress(), pair);
    ProjectProgressCompanion c;
    c.progressPercent = value;
    if (!stored) {
        c.taskId = taskId;
        c.week = week;
        co_await db->insert(db->projectProgress(), c);
    } else {
        co_await db->update(db->projectProgress(), c, db->projectProgress().id.equals(stored->id));
    }
}

}  // namespace venkora
