// getProjectTasks for a project of 2,000 tasks over 500 analyses, against one aggregate SQL query
// that computes the same prices, in the same run on the same file; prints both and the ratio.
//   bench_project_tasks [tasks] [analyses] [rounds]
#include "features/rab/data/rab_repository.h"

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

const char* kAggregate = R"(
SELECT t.id, COALESCE(SUM(i.coefficient * m.price), 0.0)
FROM project_tasks t
JOIN analyses a ON a.id = t.analysis_id
LEFT JOIN analysis_items i ON i.analysis_id = a.id
LEFT JOIN materials m ON m.id = i.material_id
WHERE t.project_id = ?
GROUP BY t.id
ORDER BY t.id)";

std::map<qint64, double> aggregate(sqlite3* db, qint64 project) {
  std::map<qint64, double> out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, kAggregate, -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, project);
  while (sqlite3_step(st) == SQLITE_ROW) out[sqlite3_column_int64(st, 0)] = sqlite3_column_double(st, 1);
  sqlite3_finalize(st);
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int taskCount = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int analysisCount = argc > 2 ? std::atoi(argv[2]) : 500;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
  const int materialCount = 300, itemsPerAnalysis = 6;
  QTemporaryDir dir;
  const QString path = dir.filePath("bench.db");
  auto db = std::make_shared<AppDatabase>(path);
  RabRepositoryImpl repo(db);

  // Fill the file in one transaction: materials, analyses with their items, one project.
  QRandomGenerator rng(42);
  qint64 project = 0;
  db->transaction([&](orm::Session& s) {
     for (int m = 0; m < materialCount; ++m)
       s.insert(db->materials(), MaterialsCompanion::insert({.name = QString("M%1").arg(m), .price = 1000.0 + m * 7.5,
                                                             .unitId = 1, .categoryId = 1}));
     for (int a = 0; a < analysisCount; ++a) {
       const qint64 id = s.insert(db->analyses(), AnalysesCompanion::insert({.code = QString("A%1").arg(a),
                                                                             .sniCode = QString("S%1").arg(a),
                                                                             .name = QString("Analisa %1").arg(a)}));
       for (int i = 0; i < itemsPerAnalysis; ++i)
         s.insert(db->analysisItems(),
                  AnalysisItemsCompanion::insert({.analysisId = id, .materialId = 1 + qint64(rng.bounded(materialCount)),
                                                  .coefficient = 0.01 * (1 + rng.bounded(300))}));
     }
     s.insert(db->clients(), ClientsCompanion::insert({.name = "Klien"}));
     project = s.insert(db->projects(), ProjectsCompanion::insert({.name = "Gedung", .clientId = 1}));
     for (int t = 0; t < taskCount; ++t)
       s.insert(db->projectTasks(), ProjectTasksCompanion::insert({.projectId = project,
                                                                   .analysisId = 1 + qint64(rng.bounded(analysisCount)),
                                                                   .volume = 1.0 + t % 10}));
   }).waitForFinished();

  sqlite3* raw = nullptr;
  sqlite3_open(path.toUtf8().constData(), &raw);

  std::vector<double> repoTimes, sqlTimes;
  QList<ProjectTaskWithAnalysis> tasks;
  std::map<qint64, double> prices;
  repo.getProjectTasks(project).waitForFinished();  // warm caches
  aggregate(raw, project);
  for (int r = 0; r < rounds; ++r) {
    QElapsedTimer t;
    t.start();
    tasks = repo.getProjectTasks(project).result();
    repoTimes.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    prices = aggregate(raw, project);
    sqlTimes.push_back(t.nsecsElapsed() / 1e6);
  }
  sqlite3_close(raw);

  int mismatches = 0;
  for (const auto& t : tasks)
    if (std::fabs(prices[t.task.id] - t.unitPrice) > 1e-6 * std::max(1.0, t.unitPrice)) ++mismatches;
  const double repoMs = median(repoTimes), sqlMs = median(sqlTimes);
  std::printf("getProjectTasks: %lld tasks over %d analyses (%d items each), median of %d rounds\n",
              static_cast<long long>(tasks.size()), analysisCount, itemsPerAnalysis, rounds);
  std::printf("repository getProjectTasks   %9.2f ms\n", repoMs);
  std::printf("one aggregate SQL query      %9.2f ms\n", sqlMs);
  std::printf("ratio                        %9.2fx   (goal: under 50 ms and within 3x)\n", repoMs / sqlMs);
  std::printf("prices that differ           %9d\n", mismatches);
  return mismatches == 0 ? 0 : 1;
}
