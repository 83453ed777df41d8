// The project detail page on a plan of 2,000 tasks in 50 sections: the time from building the
// page to its first painted frame of the plan, against the same plan's ProjectDetailState build
// alone, in the same run on the same file; then the paint time of each frame while scrolling
// the whole plan. Prints the medians and the ratio.
//   bench_project_detail_page [tasks] [rounds] [sections]
#include "core/database/database_provider.h"
#include "features/projects/presentation/project_detail_page.h"
#include "features/projects/providers/project_detail_controller.h"
#include "features/rab/data/rab_repository.h"
#include "state/scope.h"
#include "ui/grouped_list.h"
#include "ui/overlay_host.h"

#include <QCoro/QCoroTask>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace venkora;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Ends `loop` once the plan list has painted a frame while the page shows the plan.
class PlanPaintWatcher : public QObject {
public:
    PlanPaintWatcher(ProjectDetailPage* page, QEventLoop* loop) : page_(page), loop_(loop) {
        page->list()->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_ && page_->face() == QLatin1String("content") &&
            page_->list()->model()->rowCount() > 0) {
            done_ = true;
            // After the paint itself has run.
            QTimer::singleShot(0, loop_, &QEventLoop::quit);
        }
        return false;
    }

private:
    ProjectDetailPage* page_;
    QEventLoop* loop_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int taskCount = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const int sectionCount = argc > 3 ? std::atoi(argv[3]) : 50;
    const int materialCount = 300, analysisCount = 500, itemsPerAnalysis = 6;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    auto db = std::make_shared<AppDatabase>(path);

    QRandomGenerator rng(42);
    qint64 project = 0;
    db->transaction([&](orm::Session& s) {
          for (int m = 0; m < materialCount; ++m)
              s.insert(db->materials(),
                       MaterialsCompanion::insert(
                           {.name = QString("M%1").arg(m), .price = 1000.0 + m * 7.5, .unitId = 1, .categoryId = 1}));
          for (int a = 0; a < analysisCount; ++a) {
              const qint64 id = s.insert(
                  db->analyses(), AnalysesCompanion::insert({.code = QString("A%1").arg(a),
                                                             .sniCode = QString("S%1").arg(a),
                                                             .name = QString("Pekerjaan analisa nomor %1").arg(a)}));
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
          for (int t = 0; t < taskCount; ++t)
              s.insert(db->projectTasks(),
                       ProjectTasksCompanion::insert(
                           {.projectId = project,
                            .analysisId = 1 + qint64(rng.bounded(analysisCount)),
                            .groupId = sections.isEmpty() ? std::optional<qint64>() : sections[t % sections.size()],
                            .volume = 1.0 + t % 10}));
      }).waitForFinished();

    state::Scope scope;
    scope.overrideWithValue(databaseProvider, db);
    QWidget window;
    window.resize(1280, 720);
    ui::OverlayHost::install(&window);
    window.show();

    // Warm the caches of the file and of the widgets' fonts and icons once.
    {
        auto controller = scope.read(projectDetailControllerProvider(project));
        QCoro::waitFor(controller->future());
    }

    std::vector<double> stateTimes, frameTimes, scrollMean, scrollMax;
    qsizetype rows = 0;
    for (int r = 0; r < rounds + 1; ++r) {
        // The state alone: a fresh controller builds the plan from the store.
        {
            QElapsedTimer t;
            t.start();
            auto controller = scope.read(projectDetailControllerProvider(project));
            QCoro::waitFor(controller->settled());
            if (r > 0) stateTimes.push_back(t.nsecsElapsed() / 1e6);
        }
        QCoreApplication::processEvents();

        // The page: built, shown, plan read, rows made and the first frame of them painted.
        QEventLoop loop;
        QElapsedTimer t;
        t.start();
        auto* page = new ProjectDetailPage(scope, project, &window);
        page->setGeometry(window.rect());
        PlanPaintWatcher watcher(page, &loop);
        page->show();
        loop.exec();
        if (r > 0) frameTimes.push_back(t.nsecsElapsed() / 1e6);
        rows = page->list()->model()->rowCount();

        // Scrolling the whole plan, one painted frame per step of a screen's height.
        QScrollBar* bar = page->list()->verticalScrollBar();
        std::vector<double> frames;
        for (int v = 0; v <= bar->maximum(); v += std::max(1, page->list()->viewport()->height())) {
            QElapsedTimer f;
            f.start();
            bar->setValue(v);
            page->list()->viewport()->repaint();
            frames.push_back(f.nsecsElapsed() / 1e6);
        }
        if (r > 0 && !frames.empty()) {
            double sum = 0;
            for (double x : frames) sum += x;
            scrollMean.push_back(sum / double(frames.size()));
            scrollMax.push_back(*std::max_element(frames.begin(), frames.end()));
        }
        delete page;
        QCoreApplication::processEvents();
    }

    const double stateMs = median(stateTimes), frameMs = median(frameTimes);
    std::printf("project detail page: %d tasks in %d sections (%lld list rows), median of %d rounds\n", taskCount,
                sectionCount, static_cast<long long>(rows), rounds);
    std::printf("ProjectDetailState build alone     %9.2f ms\n", stateMs);
    std::printf("page to its first painted frame    %9.2f ms   (goal: under 200 ms)\n", frameMs);
    std::printf("ratio                              %9.2fx\n", frameMs / stateMs);
    std::printf("scrolling: frame mean / worst      %9.2f / %.2f ms\n", median(scrollMean), median(scrollMax));
    db->close().waitForFinished();
    return 0;
}
