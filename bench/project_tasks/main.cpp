// getProjectTasks for a project of 2,000 tasks over 500 analyses, against one aggregate SQL query
// that computes the same prices, in the same run on the same file; prints both and the ratio.
// Then the whole cost plan of that project (its tasks spread over 50 sections) as the project
// detail controller builds it, against one aggregate SQL query giving each task's section and
// amount.
//   bench_project_tasks [tasks] [analyses] [rounds] [sections]
#include "core/database/database_provider.h"
#include "features/projects/providers/project_detail_controller.h"
#include "features/rab/data/rab_repository.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

using namespace venkora;

namespace {

// Each task's unit price is the sum of coefficient times material price over its analysis's items.
// The LEFT JOINs with COALESCE give 0.0 for an analysis with no items. The inner JOIN leaves out
// any task whose analysis row does not exist.
const char* kAggregate = R"(
SELECT t.id, COALESCE(SUM(i.coefficient * m.price), 0.0)
FROM project_tasks t
JOIN analyses a ON a.id = t.analysis_id
LEFT JOIN analysis_items i ON i.analysis_id = a.id
LEFT JOIN materials m ON m.id = i.material_id
WHERE t.project_id = ?
GROUP BY t.id
ORDER BY t.id)";

// Each task's section and amount (volume x current unit price), with the project's sections.
const char* kPlanAggregate = R"(
SELECT t.id, t.group_id, t.volume * COALESCE(SUM(i.coefficient * m.price), 0.0)
FROM project_tasks t
JOIN analyses a ON a.id = t.analysis_id
LEFT JOIN analysis_items i ON i.analysis_id = a.id
LEFT JOIN materials m ON m.id = i.material_id
WHERE t.project_id = ?
GROUP BY t.id
ORDER BY t.id)";

// totals maps a task id to its amount, and grandTotal is the sum of those amounts in the order the
// rows are read.
struct PlanRows {
    std::map<qint64, double> totals;
    double grandTotal = 0.0;
};

// Reads column 0 as the task id and column 2 as the amount. The section id in column 1 is not
// stored.
PlanRows planAggregate(sqlite3* db, qint64 project) {
    PlanRows out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kPlanAggregate, -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, project);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const double total = sqlite3_column_double(st, 2);
        out.totals[sqlite3_column_int64(st, 0)] = total;
        out.grandTotal += total;
    }
    sqlite3_finalize(st);
    return out;
}

// Maps each task id to the unit price in column 1. A task the query does not return has no entry.
std::map<qint64, double> aggregate(sqlite3* db, qint64 project) {
    std::map<qint64, double> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kAggregate, -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, project);
    while (sqlite3_step(st) == SQLITE_ROW) out[sqlite3_column_int64(st, 0)] = sqlite3_column_double(st, 1);
    sqlite3_finalize(st);
    return out;
}

// Takes the vector by value so that sorting leaves the caller's order alone. It picks index
// size/2, so 7 rounds give the 4th smallest and 4 rounds give the 3rd. It needs at least one
// round.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // std::atoi returns 0 for text that is not a number, so a bad argument means zero tasks,
    // analyses or rounds.
    const int taskCount = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int analysisCount = argc > 2 ? std::atoi(argv[2]) : 500;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
    const int sectionCount = argc > 4 ? std::atoi(argv[4]) : 50;
    const int materialCount = 300, itemsPerAnalysis = 6;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    auto db = std::make_shared<AppDatabase>(path);
    RabRepositoryImpl repo(db);

    // Fill the file in one transaction: materials, analyses with their items, one project.
    QRandomGenerator rng(42);
    // Set inside the transaction callback, so it is valid only after waitForFinished returns.
    qint64 project = 0;
    db->transaction([&](orm::Session& s) {
          // Prices are 1000 + 7.5·m, from 1000 for m = 0 up to 3242.5 for m = 299.
          for (int m = 0; m < materialCount; ++m)
              s.insert(db->materials(),
                       MaterialsCompanion::insert(
                           {.name = QString("M%1").arg(m), .price = 1000.0 + m * 7.5, .unitId = 1, .categoryId = 1}));
          for (int a = 0; a < analysisCount; ++a) {
              const qint64 id =
                  s.insert(db->analyses(), AnalysesCompanion::insert({.code = QString("A%1").arg(a),
                                                                      .sniCode = QString("S%1").arg(a),
                                                                      .name = QString("Analisa %1").arg(a)}));
              // Each item draws a material from the range 1 to 300 and a coefficient from 0.01 to
              // 3.00 in steps of 0.01. The fixed seed makes every run produce the same data.
              for (int i = 0; i < itemsPerAnalysis; ++i)
                  s.insert(db->analysisItems(),
                           AnalysisItemsCompanion::insert({.analysisId = id,
                                                           .materialId = 1 + qint64(rng.bounded(materialCount)),
                                                           .coefficient = 0.01 * (1 + rng.bounded(300))}));
          }
          s.insert(db->clients(), ClientsCompanion::insert({.name = "Klien"}));
          project = s.insert(db->projects(), ProjectsCompanion::insert({.name = "Gedung", .clientId = 1}));
          QList<qint64> sections;
          for (int g = 0; g < sectionCount; ++g)
              sections << s.insert(db->projectGroups(),
                                   ProjectGroupsCompanion::insert(
                                       {.projectId = project, .name = QString("Bagian %1").arg(g), .order = g}));
          // Tasks go round-robin through the sections. With 50 sections, task 0 and task 50 both
          // land in the first section. Volume cycles through 1 to 10, so task 13 gets volume 4.
          // With no sections, a task has no group.
          for (int t = 0; t < taskCount; ++t)
              s.insert(db->projectTasks(),
                       ProjectTasksCompanion::insert(
                           {.projectId = project,
                            .analysisId = 1 + qint64(rng.bounded(analysisCount)),
                            .groupId = sections.isEmpty() ? std::optional<qint64>() : sections[t % sections.size()],
                            .volume = 1.0 + t % 10}));
      }).waitForFinished();

    // A second connection on the same file, opened after the fill has committed. Both aggregate
    // queries run on it.
    sqlite3* raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);

    std::vector<double> repoTimes, sqlTimes;
    QList<ProjectTaskWithAnalysis> tasks;
    std::map<qint64, double> prices;
    // An untimed first call of each path, so one-time costs do not skew the medians.
    repo.getProjectTasks(project).waitForFinished();  // warm caches
    aggregate(raw, project);
    // The repository and the SQL query alternate within each round, so drift during the run
    // affects both sides alike.
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        tasks = repo.getProjectTasks(project).result();
        repoTimes.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        prices = aggregate(raw, project);
        sqlTimes.push_back(t.nsecsElapsed() / 1e6);
    }

    // The cost plan through the controller (three repository reads and the arrangement), against
    // the plan's aggregate query.
    state::Scope scope;
    // Points the controller at the same seeded file instead of its default database.
    scope.overrideWithValue(databaseProvider, db);
    auto controller = scope.read(projectDetailControllerProvider(project));
    // The first load is awaited before timing. Only the refresh rounds below are measured.
    ProjectDetailState plan = QCoro::waitFor(controller->future());
    PlanRows planRows = planAggregate(raw, project);
    std::vector<double> planTimes, planSqlTimes;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        // Each timed round is one refresh plus the wait until the state has settled.
        controller->refresh();
        QCoro::waitFor(controller->settled());
        planTimes.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        planRows = planAggregate(raw, project);
        planSqlTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    // Takes the state from the last refresh, which is compared with the last aggregate result.
    plan = controller->state().value();
    sqlite3_close(raw);

    int planMismatches = 0;
    for (const ProjectTaskItemView& line : plan.tasks())
        if (std::fabs(planRows.totals[line.task.id] - line.total) > 1e-6 * std::max(1.0, line.total)) ++planMismatches;
    // The grand totals are compared once, so they add at most one mismatch.
    if (std::fabs(planRows.grandTotal - plan.grandTotal) > 1e-6 * std::max(1.0, plan.grandTotal)) ++planMismatches;

    int mismatches = 0;
    for (const auto& t : tasks)
        if (std::fabs(prices[t.task.id] - t.unitPrice) > 1e-6 * std::max(1.0, t.unitPrice)) ++mismatches;
    const double repoMs = median(repoTimes), sqlMs = median(sqlTimes);
    std::printf("getProjectTasks: %lld tasks over %d analyses (%d items each), median of %d rounds\n",
                static_cast<long long>(tasks.size()), analysisCount, itemsPerAnalysis, rounds);
    std::printf("repository getProjectTasks   %9.2f ms\n", repoMs);
    std::printf("one aggregate SQL query      %9.2f ms\n", sqlMs);
    // The goal is only printed here. It does not affect the exit code.
    std::printf("ratio                        %9.2fx   (goal: under 50 ms and within 3x)\n", repoMs / sqlMs);
    std::printf("prices that differ           %9d\n", mismatches);

    const double planMs = median(planTimes), planSqlMs = median(planSqlTimes);
    std::printf("\ncost plan: %lld tasks in %lld sections, median of %d rounds\n",
                static_cast<long long>(plan.tasks().size()), static_cast<long long>(plan.sections.size()), rounds);
    std::printf("ProjectDetailState build     %9.2f ms\n", planMs);
    std::printf("one aggregate SQL query      %9.2f ms\n", planSqlMs);
    std::printf("ratio                        %9.2fx   (goal: under 50 ms and within 3x)\n", planMs / planSqlMs);
    std::printf("amounts that differ          %9d\n", planMismatches);
    // The exit status depends only on whether any price or amount differs, not on the timings.
    return mismatches == 0 && planMismatches == 0 ? 0 : 1;
}
