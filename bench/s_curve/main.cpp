// calculateSCurve for a project of 2,000 tasks over W = 520 weeks with 20 progress records
// each, against a plain loop over the same rows read with the raw SQLite C API, in one run;
// prints both times and their ratio.
//   bench_s_curve [tasks] [weeks] [records per task] [repeats]
#include "core/database/app_database.h"
#include "core/services/s_curve_service.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace venkora;

namespace {

// Runs one or more semicolon-separated statements and prints SQLite's error text on failure.
void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) std::fprintf(stderr, "%s\n", err);
}

// The same curve from the same three reads, as straight loops over plain arrays.
std::vector<double> plainCurve(sqlite3* db, int* pointsOut) {
    sqlite3_stmt* st = nullptr;
    // Always reads project 1, the only project the setup inserts. Its duration sets W.
    sqlite3_prepare_v2(db, "SELECT duration_weeks FROM projects WHERE id = 1", -1, &st, nullptr);
    sqlite3_step(st);
    const long long weeks = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // w is the task's weight: volume × unit_price_snapshot.
    struct Task {
        long long id, start, end;
        double w;
    };
    std::vector<Task> tasks;
    sqlite3_prepare_v2(
        db, "SELECT id, start_week, end_week, volume * unit_price_snapshot FROM project_tasks WHERE project_id = 1", -1,
        &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tasks.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2),
                         sqlite3_column_double(st, 3)});
    sqlite3_finalize(st);
    // Maps a task id to its position in tasks, so progress rows can find their slot.
    std::map<long long, size_t> index;
    for (size_t i = 0; i < tasks.size(); ++i) index[tasks[i].id] = i;
    // Holds one slot per week 0..W for each task. -1 means no record that week, and slot 0 is
    // never read.
    std::vector<std::vector<double>> records(tasks.size(), std::vector<double>(weeks + 1, -1.0));
    sqlite3_prepare_v2(db,
                       "SELECT task_id, week, progress_percent FROM project_progress WHERE task_id IN (SELECT id FROM "
                       "project_tasks WHERE project_id = 1)",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const long long week = sqlite3_column_int64(st, 1);
        // Rows outside weeks 1..W are dropped, and the percent is clamped to 0..100. A later row
        // for the same week overwrites an earlier one.
        if (week >= 1 && week <= weeks)
            records[index[sqlite3_column_int64(st, 0)]][week] = std::clamp(sqlite3_column_double(st, 2), 0.0, 100.0);
    }
    sqlite3_finalize(st);
    double total = 0;
    for (const Task& t : tasks) total += t.w;
    std::vector<double> planned(weeks + 1, 0.0), actual(weeks + 1, 0.0);
    for (size_t i = 0; i < tasks.size(); ++i) {
        // The task's percent of the total weight: a weight of 2,000 out of 100,000 gives 2.0.
        const double share = tasks[i].w / total * 100.0;
        // The planned share is spread evenly over the span. A task from week 5 to week 8 has n =
        // 4, so each of those weeks gets share/4. Weeks past W still count in n but receive
        // nothing.
        const long long n = std::clamp(tasks[i].end - tasks[i].start + 1, 1LL, weeks);
        for (long long k = std::max(tasks[i].start, 1LL); k <= std::min(tasks[i].end, weeks); ++k)
            planned[k] += share / n;
        double r = 0;
        // The last recorded percent carries forward. With records of 5% at week 26 and 10% at week
        // 52, weeks 26 to 51 each add 5% of the share.
        for (long long k = 1; k <= weeks; ++k) {
            if (records[i][k] >= 0) r = records[i][k];
            actual[k] += r / 100.0 * share;
        }
    }
    double sum = 0;
    for (long long k = 1; k <= weeks; ++k) sum += planned[k];
    *pointsOut = int(weeks + 1);
    // Returns two numbers: the sum of the planned values (100 when every span lies in 1..W) and
    // the final cumulative actual.
    return {sum, actual[weeks]};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int taskCount = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int weeks = argc > 2 ? std::atoi(argv[2]) : 520;
    const int perTask = argc > 3 ? std::atoi(argv[3]) : 20;
    const int repeats = argc > 4 ? std::atoi(argv[4]) : 5;
    QTemporaryDir dir;
    const QString path = dir.filePath("tarsimo.db");
    {
        // Creates the schema through AppDatabase in its own scope, so it is closed before the raw
        // connection writes.
        AppDatabase schema(path);
        schema.customStatement("SELECT 1").waitForFinished();
        schema.close().waitForFinished();
    }
    sqlite3* raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    // All inserts go in one transaction, so the setup does not pay a commit per row.
    exec(raw, "BEGIN");
    exec(raw,
         "INSERT INTO clients (name) VALUES ('PT Uji'); INSERT INTO analyses (code, sni_code, name) VALUES ('A.1', "
         "'A.1', 'Galian')");
    exec(raw, QByteArray("INSERT INTO projects (name, client_id, duration_weeks) VALUES ('Besar', 1, " +
                         QByteArray::number(weeks) + ")")
                  .constData());
    for (int t = 1; t <= taskCount; ++t) {
        // For t = 1 and W = 520, start = 38 and end = min(520, 39) = 39. Spans run from 1 to 40
        // weeks, cut off at W.
        const int start = 1 + (t * 37) % weeks, end = std::min(weeks, start + (t % 40));
        exec(raw, QByteArray("INSERT INTO project_tasks (project_id, analysis_id, volume, unit_price_snapshot, "
                             "start_week, end_week) VALUES (1, 1, " +
                             QByteArray::number(1 + t % 17) + ", " + QByteArray::number(1000 + t) + ", " +
                             QByteArray::number(start) + ", " + QByteArray::number(end) + ")")
                      .constData());
        // Uses t as the task id. Record r falls at week r·W/perTask with percent r·100/perTask:
        // with the defaults, weeks 26, 52 … 520 at 5%, 10% … 100%.
        for (int r = 1; r <= perTask; ++r)
            exec(raw, QByteArray("INSERT INTO project_progress (task_id, week, progress_percent) VALUES (" +
                                 QByteArray::number(t) + ", " + QByteArray::number(r * weeks / perTask) + ", " +
                                 QByteArray::number(r * 100.0 / perTask) + ")")
                          .constData());
    }
    exec(raw, "COMMIT");

    // The service opens its own connection on the file after the raw inserts have committed.
    auto db = std::make_shared<AppDatabase>(path);
    SCurveService service(db);
    (void)QCoro::waitFor(service.calculateSCurve(1));  // warm both paths once
    int points = 0;
    plainCurve(raw, &points);

    QElapsedTimer t;
    t.start();
    qsizetype serviceSize = 0;
    // Times are means over the repeats, not medians.
    for (int i = 0; i < repeats; ++i) serviceSize = QCoro::waitFor(service.calculateSCurve(1)).size();
    const double serviceMs = t.nsecsElapsed() / 1e6 / repeats;
    t.restart();
    for (int i = 0; i < repeats; ++i) plainCurve(raw, &points);
    const double plainMs = t.nsecsElapsed() / 1e6 / repeats;
    // The service's point count and the plain loop's W + 1 are printed side by side for
    // comparison.
    std::printf("S-curve: %d tasks, W = %d, %d records each, %d points (plain loop %d)\n", taskCount, weeks, perTask,
                int(serviceSize), points);
    std::printf("plain loop over raw reads  %9.2f ms\n", plainMs);
    std::printf("SCurveService              %9.2f ms  ratio %.2fx  (goal within 1.5x)\n", serviceMs,
                serviceMs / plainMs);
    db->close().waitForFinished();
    sqlite3_close(raw);
    return 0;
}
