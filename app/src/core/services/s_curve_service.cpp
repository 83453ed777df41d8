#include "core/services/s_curve_service.h"

#include "core/database/app_database.h"
#include "core/database/database_provider.h"
#include "core/utils/compensated_sum.h"

#include <QCoro/QCoroFuture>

#include <QHash>

#include <algorithm>
#include <vector>

namespace venkora {

namespace {

// Below 0 gives 0, above 100 gives 100; anything else stays as it is.
double clampPercent(double v) {
    if (v < 0.0) return 0.0;
    if (v > 100.0) return 100.0;
    return v;
}

// One task of the curve as read: its weeks and its weight (volume x unit price snapshot).
struct CurveTask {
    qint64 id = 0;
    qint64 startWeek = 0;
    qint64 endWeek = 0;
    double weight = 0.0;
};

// One stored progress record; `task` is the task's position in the task list.
struct Record {
    qsizetype task = 0;
    qint64 week = 0;
    double percent = 0.0;
};

double realOf(const orm::SqlValue& v) { return orm::FieldTraits<double>::fromSql(v).value_or(0.0); }
qint64 integerOf(const orm::SqlValue& v) { return orm::FieldTraits<qint64>::fromSql(v).value_or(0); }

// The project's tasks in id order, from one read. A task whose analysis is gone is out of the
// plan (its reads inner-join the analysis), so it has no weight here either.
QList<CurveTask> tasksOf(const AppDatabase& db, orm::Session& s, qint64 projectId) {
    const auto& tasks = db.projectTasks();
    const auto& analyses = db.analyses();
    static const QString sql =
        QLatin1String("SELECT ") + tasks.id.qualified() + QLatin1String(", ") + tasks.startWeek.qualified() +
        QLatin1String(", ") + tasks.endWeek.qualified() + QLatin1String(", ") + tasks.volume.qualified() +
        QLatin1String(", ") + tasks.unitPriceSnapshot.qualified() + QLatin1String(" FROM ") +
        orm::quoted(tasks.sqlName()) + QLatin1String(" INNER JOIN ") + orm::quoted(analyses.sqlName()) +
        QLatin1String(" ON ") + analyses.id.equalsColumn(tasks.analysisId).sql + QLatin1String(" WHERE ") +
        tasks.projectId.qualified() + QLatin1String(" = ? ORDER BY ") + tasks.id.qualified();
    QList<CurveTask> out;
    for (const orm::Row& row : s.query(sql, {projectId})) {
        const auto& v = row.values();
        out.append({integerOf(v[0]), integerOf(v[1]), integerOf(v[2]), realOf(v[3]) * realOf(v[4])});
    }
    return out;
}

// Every progress record of the project's tasks, from one joined read: (task id, week, percent)
// to `each`. The records of one (task, week) come in the order they were stored (SQLite keeps
// equal keys of an index in row id order, as a scan of the table does), so a later one wins.
template <class F>
void eachRecordOf(const AppDatabase& db, orm::Session& s, qint64 projectId, F&& each) {
    const auto& tasks = db.projectTasks();
    const auto& progress = db.projectProgress();
    static const QString sql = QLatin1String("SELECT ") + progress.taskId.qualified() + QLatin1String(", ") +
                               progress.week.qualified() + QLatin1String(", ") + progress.progressPercent.qualified() +
                               QLatin1String(" FROM ") + orm::quoted(tasks.sqlName()) + QLatin1String(" INNER JOIN ") +
                               orm::quoted(progress.sqlName()) + QLatin1String(" ON ") +
                               progress.taskId.equalsColumn(tasks.id).sql + QLatin1String(" WHERE ") +
                               tasks.projectId.qualified() + QLatin1String(" = ?");
    for (const orm::Row& row : s.query(sql, {projectId})) {
        const auto& v = row.values();
        each(integerOf(v[0]), integerOf(v[1]), clampPercent(realOf(v[2])));
    }
}

QList<SCurveDataPoint> curveOf(const AppDatabase& db, orm::Session& s, qint64 projectId) {
    const Project project = s.getSingle(db.projects(), {.where = db.projects().id.equals(projectId)});
    const qint64 weeks = project.durationWeeks;
    const QList<CurveTask> tasks = tasksOf(db, s, projectId);
    if (tasks.isEmpty()) return {};
    const double total = compensatedSum(tasks, [](const CurveTask& t) { return t.weight; });
    if (total == 0.0) return {};
    if (weeks < 1 || weeks > SCurveService::kMaxWeeks)
        throw SCurveError(QStringLiteral("Durasi proyek %1 minggu di luar rentang 1–%2 minggu")
                              .arg(weeks)
                              .arg(SCurveService::kMaxWeeks));

    // Planned increments per week, each task's share spread evenly over its weeks.
    std::vector<CompensatedSum> planned(weeks + 1);
    std::vector<double> shares(tasks.size(), 0.0);
    QHash<qint64, qsizetype> position;
    position.reserve(tasks.size());
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const CurveTask& t = tasks[i];
        position.insert(t.id, i);
        shares[i] = t.weight / total * 100.0;
        // Weeks a hand-placed file may hold (up to ±2^63) would overflow the difference: it is
        // taken as a double, exact for every span that is not clamped anyway.
        const qint64 n = qint64(std::clamp(double(t.endWeek) - double(t.startWeek) + 1.0, 1.0, double(weeks)));
        const double perWeek = shares[i] / double(n);
        for (qint64 k = std::max<qint64>(t.startWeek, 1); k <= std::min(t.endWeek, weeks); ++k) planned[k].add(perWeek);
    }

    // The records of weeks 1..W, grouped by task (a stable counting sort keeps their read order).
    std::vector<Record> read;
    std::vector<qsizetype> count(tasks.size() + 1, 0);
    eachRecordOf(db, s, projectId, [&](qint64 task, qint64 week, double percent) {
        if (week < 1 || week > weeks) return;
        const auto found = position.constFind(task);
        if (found == position.constEnd()) return;
        read.push_back({*found, week, percent});
        ++count[*found + 1];
    });
    for (qsizetype i = 1; i < qsizetype(count.size()); ++i) count[i] += count[i - 1];
    std::vector<Record> byTask(read.size());
    {
        std::vector<qsizetype> next(count.begin(), count.end() - 1);
        for (const Record& r : read) byTask[next[r.task]++] = r;
    }

    // Actual: per week, the latest record at or before it, weighted by the task's share.
    std::vector<CompensatedSum> actual(weeks + 1);
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const auto first = byTask.begin() + count[i], last = byTask.begin() + count[i + 1];
        if (first == last) continue;
        // Weeks ascending; among records of one week the last read wins.
        std::stable_sort(first, last, [](const Record& a, const Record& b) { return a.week < b.week; });
        auto next = first;
        double r = 0.0;
        for (qint64 week = 1; week <= weeks; ++week) {
            while (next != last && next->week == week) {
                r = next->percent;
                ++next;
            }
            actual[week].add(r / 100.0 * shares[i]);
        }
    }

    QList<SCurveDataPoint> points;
    points.reserve(weeks + 1);
    points.append(SCurveDataPoint{0, 0.0, 0.0});
    CompensatedSum cumulative;
    for (qint64 week = 1; week <= weeks; ++week) {
        cumulative.add(planned[week].value());
        points.append(SCurveDataPoint{week, clampPercent(cumulative.value()), clampPercent(actual[week].value())});
    }
    return points;
}

}  // namespace

const state::Provider<SCurveService> sCurveServiceProvider([](state::Ref& ref) {
    return std::make_shared<SCurveService>(ref.watch(databaseProvider));
});

QCoro::Task<QList<SCurveDataPoint>> SCurveService::calculateSCurve(qint64 projectId) {
    AppDatabase* db = db_.get();
    // One job: the project, its tasks and their records, read and computed on the worker.
    auto curve = db->run([db, projectId](orm::Session& s) { return curveOf(*db, s, projectId); });
    co_return co_await curve;
}

QCoro::Task<ProgressMap> SCurveService::getProgressMap(qint64 projectId) {
    AppDatabase* db = db_.get();
    auto read = db->run([db, projectId](orm::Session& s) {
        ProgressMap map;
        eachRecordOf(*db, s, projectId,
                     [&](qint64 task, qint64 week, double percent) { map[task].insert(week, percent); });
        return map;
    });
    co_return co_await read;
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
