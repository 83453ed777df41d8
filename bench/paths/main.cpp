// One read, report or page of the application on a store of `size` items, timed as a user
// meets it: the median of several rounds after a warm-up, on a file in a temporary folder.
// Prints one line "GROWTH <path> <items> <ms>" that bench/growth reads, after a readable one.
//   bench_paths <size> <path> [rounds]
// Paths (the items they count):
//   cost_plan_read   the tasks of a project with their analyses' prices (tasks)
//   state_build      the cost plan state of the project detail page (tasks)
//   project_page     the project detail page to its first painted frame of the plan (tasks)
//   schedule_page    the schedule page to the first painted frame of its curve and tiles, 20 weeks (tasks)
//   schedule_cards   the schedule page's second tab, from the click on it to its first painted frame
//                    with the cards of weeks in view, 20 weeks (tasks)
//   s_curve          the S-curve of the project, 20 weeks, 5 records per task (tasks)
//   rab_report       the cost plan report (tasks)
//   material_needs   the material needs report (tasks)
//   analysis_report  the detailed analysis report with its read of every analysis (analyses)
//   dashboard        the dashboard's figures over every project, 4 tasks each (projects)
//   analysis_search  a keystroke in the analysis page's search until the list shows it (analyses)
//   schedule_memory  prints the growth of the resident memory by the schedule page and by the
//                    project detail page on the same plan, each in a process of its own
//   report_memory    the peak of the resident memory above the idle program during the detailed
//                    analysis report with its read (analyses; "GROWTH" gives KiB, not ms)
#include "../common/raw_store.h"
#include "core/database/database_provider.h"
#include "core/services/pdf_report_service.h"
#include "core/services/report_memory.h"
#include "core/services/s_curve_service.h"
#include "features/analysis/analysis_list_controller.h"
#include "features/analysis/presentation/analysis_list_page.h"
#include "features/dashboard/dashboard_controller.h"
#include "core/widgets/s_curve_chart_widget.h"
#include "features/projects/presentation/progress_tile.h"
#include "features/projects/presentation/project_detail_page.h"
#include "features/projects/presentation/schedule_page.h"
#include "features/projects/providers/project_detail_controller.h"
#include "features/projects/providers/project_report_input.h"
#include "features/rab/data/rab_repository.h"
#include "state/scope.h"
#include "ui/lazy_column.h"
#include "ui/grouped_list.h"
#include "ui/overlay_host.h"
#include "ui/record_list_view.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"
#include "ui/tab_bar.h"

#include <sqlite3.h>

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace venkora;

namespace {

constexpr int kWeeks = 20;
constexpr int kMaterials = 300;
constexpr int kItemsPerAnalysis = 6;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The peak resident memory of this process in KiB (since the last resetPeak()).
long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Resident memory of this process in KiB.
long residentKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// The store: materials, `analyses` analyses of 6 lines, project 1 with `tasks` tasks in 50
// sections over 20 weeks with 5 progress records each, and `projects` - 1 more projects of 4 tasks.
void seed(const QString& path, int analyses, int tasks, int projects) {
    {
        AppDatabase schema(path);
        schema.customStatement(QStringLiteral("SELECT 1")).waitForFinished();
        schema.close().waitForFinished();
    }
    Raw raw(path);
    raw.exec("BEGIN");
    raw.exec("INSERT INTO units (name) VALUES ('m3'), ('kg'), ('OH')");
    raw.exec("INSERT INTO categories (name) VALUES ('Material'), ('Upah'), ('Alat')");
    raw.each("INSERT INTO materials (name, price, unit_id, category_id) VALUES (?, ?, ?, ?)", kMaterials,
             [](sqlite3_stmt* st, int m) {
                 const QByteArray name = "Bahan " + QByteArray::number(m);
                 sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
                 sqlite3_bind_double(st, 2, 1000.0 + m * 7.5);
                 sqlite3_bind_int(st, 3, 1 + m % 3);
                 sqlite3_bind_int(st, 4, 1 + m % 3);
             });
    raw.each("INSERT INTO analyses (code, sni_code, name, unit_id) VALUES (?, ?, ?, 1)", analyses,
             [](sqlite3_stmt* st, int a) {
                 static const char* const words[] = {"Pasangan", "Dinding", "Bata",  "Merah",  "Galian",
                                                     "Tanah",    "Beton",   "Acian", "Urugan", "Pasir"};
                 const QByteArray code = "A." + QByteArray::number(a);
                 const QByteArray sni = "SNI " + QByteArray::number(a % 97);
                 const QByteArray name = QByteArray(words[a % 10]) + ' ' + words[(a / 10) % 10] + ' ' +
                                         words[(a / 100) % 10] + ' ' + QByteArray::number(a);
                 sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
                 sqlite3_bind_text(st, 2, sni.constData(), -1, SQLITE_TRANSIENT);
                 sqlite3_bind_text(st, 3, name.constData(), -1, SQLITE_TRANSIENT);
             });
    raw.each(
        "INSERT INTO analysis_items (analysis_id, material_id, coefficient, material_price_snapshot) "
        "VALUES (?, ?, ?, ?)",
        analyses * kItemsPerAnalysis, [](sqlite3_stmt* st, int i) {
            const int m = 1 + (i * 37) % kMaterials;
            sqlite3_bind_int(st, 1, 1 + i / kItemsPerAnalysis);
            sqlite3_bind_int(st, 2, m);
            sqlite3_bind_double(st, 3, 0.01 * (1 + (i * 13) % 300));
            sqlite3_bind_double(st, 4, 1000.0 + (m - 1) * 7.5);
        });
    raw.exec("INSERT INTO clients (name) VALUES ('PT Uji')");
    raw.each("INSERT INTO projects (name, client_id, duration_weeks, created_at) VALUES (?, 1, ?, ?)", projects,
             [](sqlite3_stmt* st, int p) {
                 const QByteArray name = "Proyek " + QByteArray::number(p);
                 sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
                 sqlite3_bind_int(st, 2, kWeeks);
                 sqlite3_bind_int64(st, 3, 1767225600LL + qint64(p % 300) * 86400);
             });
    raw.each("INSERT INTO project_groups (project_id, name, \"order\") VALUES (1, ?, ?)", 50,
             [](sqlite3_stmt* st, int g) {
                 const QByteArray name = "Bagian " + QByteArray::number(g);
                 sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
                 sqlite3_bind_int(st, 2, g);
             });
    auto task = [&](int rows, const std::function<int(int)>& projectOf) {
        raw.each(
            "INSERT INTO project_tasks (project_id, analysis_id, group_id, volume, unit_price_snapshot, "
            "start_week, end_week) VALUES (?, ?, ?, ?, ?, ?, ?)",
            rows, [&](sqlite3_stmt* st, int t) {
                const int project = projectOf(t);
                const int start = 1 + (t * 7) % kWeeks;
                sqlite3_bind_int(st, 1, project);
                sqlite3_bind_int(st, 2, 1 + (t * 31) % analyses);
                if (project == 1)
                    sqlite3_bind_int(st, 3, 1 + t % 50);
                else
                    sqlite3_bind_null(st, 3);
                sqlite3_bind_double(st, 4, 1.0 + t % 10);
                sqlite3_bind_double(st, 5, 25000.0 + (t % 100) * 1000.0);
                sqlite3_bind_int(st, 6, start);
                sqlite3_bind_int(st, 7, std::min(kWeeks, start + t % 5));
            });
    };
    task(tasks, [](int) { return 1; });
    task((projects - 1) * 4, [](int t) { return 2 + t / 4; });
    raw.each("INSERT INTO project_progress (task_id, week, progress_percent) VALUES (?, ?, ?)", tasks * 5,
             [](sqlite3_stmt* st, int i) {
                 sqlite3_bind_int(st, 1, 1 + i / 5);
                 sqlite3_bind_int(st, 2, 4 * (1 + i % 5));
                 sqlite3_bind_double(st, 3, 20.0 * (1 + i % 5));
             });
    raw.exec("COMMIT");
}

// Runs the event loop until done() holds.
void spinUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Ends `loop` once `target` has painted while ready() holds.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget* target, QEventLoop* loop, std::function<bool()> ready)
        : loop_(loop), ready_(std::move(ready)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_ && ready_()) {
            done_ = true;
            QTimer::singleShot(0, loop_, &QEventLoop::quit);
        }
        return false;
    }

private:
    QEventLoop* loop_;
    std::function<bool()> ready_;
    bool done_ = false;
};

struct Bench {
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<RabRepository> repo;
    state::Scope scope;
    QWidget window;
    Project project;
    Client client;

    explicit Bench(const QString& path) : db(std::make_shared<AppDatabase>(path)) {
        scope.overrideWithValue(databaseProvider, db);
        repo = std::make_shared<RabRepositoryImpl>(db);
        scope.attachTo(&window);
        window.resize(1280, 720);
        ui::OverlayHost::install(&window);
        ui::SnackBarHost::install(&window);
        window.show();
        const ProjectWithClient pwc = repo->getProjectWithClient(1).result();
        project = pwc.project;
        client = pwc.client;
    }
    ~Bench() { db->close().waitForFinished(); }

    ProjectDetailState plan() {
        auto controller = scope.read(projectDetailControllerProvider(1));
        return QCoro::waitFor(controller->future());
    }

    // Opens a page and returns the time to its first painted frame with content.
    template <class Page>
    double openPage(const std::function<Page*()>& make, const std::function<QWidget*(Page*)>& painted,
                    const std::function<bool(Page*)>& ready) {
        QEventLoop loop;
        QElapsedTimer t;
        t.start();
        Page* page = make();
        page->setGeometry(window.rect());
        PaintWatcher watcher(painted(page), &loop, [&] { return ready(page); });
        page->show();
        loop.exec();
        const double ms = t.nsecsElapsed() / 1e6;
        delete page;
        QCoreApplication::processEvents();
        return ms;
    }

    ProjectDetailPage* detailPage() { return new ProjectDetailPage(scope, 1, &window); }
    ProjectSchedulePage* schedulePage() { return new ProjectSchedulePage(scope, 1, &window); }
};

}  // namespace

int main(int argc, char** argv) {
    setUpMemoryReturn();  // as the program's entry routine does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::theme::install();  // pages as the user sees them: the application's style and style sheet
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_paths <size> <path> [rounds]\n");
        return 1;
    }
    const int size = std::max(1, std::atoi(argv[1]));
    const QString path = QString::fromLatin1(argv[2]);
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    if (path == QLatin1String("schedule_memory") || path == QLatin1String("page_memory")) {
        if (path == QLatin1String("schedule_memory")) {
            // Each page in a process of its own, so that neither reuses what the other freed.
            long kb[2] = {0, 0};
            const char* pages[2] = {"detail", "schedule"};
            for (int i = 0; i < 2; ++i) {
                QProcess child;
                child.start(QCoreApplication::applicationFilePath(),
                            {QString::number(size), QStringLiteral("page_memory"), QString::fromLatin1(pages[i])});
                child.waitForFinished(-1);
                kb[i] = child.readAllStandardOutput().trimmed().toLong();
            }
            std::printf(
                "resident memory grown by the page, %d tasks x %d weeks: project detail %ld KiB, schedule "
                "%ld KiB, ratio %.2fx (goal under 2x)\n",
                size, kWeeks, kb[0], kb[1], kb[0] > 0 ? double(kb[1]) / double(kb[0]) : 0.0);
            return 0;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tarsimo.db"));
        seed(file, 500, size, 1);
        Bench b(file);
        b.plan();  // the state the page watches, as when the user comes from the project's page
        QCoreApplication::processEvents();
        const long before = residentKb();
        QWidget* page = nullptr;
        QEventLoop loop;
        std::unique_ptr<PaintWatcher> watcher;
        if (argc > 3 && QByteArray(argv[3]) == "schedule") {
            auto* p = b.schedulePage();
            page = p;
            watcher = std::make_unique<PaintWatcher>(p->chart(), &loop, [p, size] {
                return p->chartFace() == QLatin1String("content") && p->tileCount() == size &&
                       !p->tilesInOrder().isEmpty();
            });
        } else {
            auto* p = b.detailPage();
            page = p;
            watcher = std::make_unique<PaintWatcher>(p->list()->viewport(), &loop, [p] {
                return p->face() == QLatin1String("content") && p->list()->model()->rowCount() > 0;
            });
        }
        page->setGeometry(b.window.rect());
        page->show();
        loop.exec();
        std::printf("%ld\n", residentKb() - before);
        delete page;
        return 0;
    }

    const bool analysisPath = path == QLatin1String("analysis_report") || path == QLatin1String("analysis_search") ||
                              path == QLatin1String("report_memory");
    const bool dashboardPath = path == QLatin1String("dashboard");
    const int analyses = analysisPath ? size : 500;
    const int tasks = analysisPath || dashboardPath ? 50 : size;
    const int projects = dashboardPath ? size : 1;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tarsimo.db"));
    seed(file, analyses, tasks, projects);
    Bench b(file);

    std::function<double()> once;
    int stroke = 0;
    std::shared_ptr<AnalysisListController> controller;
    const CompanyProfile profile{.id = 1, .name = QStringLiteral("CV Uji"), .ppnRate = 11.0, .overheadRate = 10.0};
    auto timed = [](const std::function<void()>& f) {
        QElapsedTimer t;
        t.start();
        f();
        return t.nsecsElapsed() / 1e6;
    };
    if (path == QLatin1String("cost_plan_read")) {
        once = [&] { return timed([&] { b.repo->getProjectTasks(1).waitForFinished(); }); };
    } else if (path == QLatin1String("state_build")) {
        once = [&] {
            const double ms = timed([&] { b.plan(); });
            QCoreApplication::processEvents();  // the controller goes with its last handle
            return ms;
        };
    } else if (path == QLatin1String("project_page")) {
        once = [&] {
            return b.openPage<ProjectDetailPage>(
                [&] { return b.detailPage(); }, [](ProjectDetailPage* p) { return p->list()->viewport(); },
                [](ProjectDetailPage* p) {
                    return p->face() == QLatin1String("content") && p->list()->model()->rowCount() > 0;
                });
        };
    } else if (path == QLatin1String("schedule_page")) {
        once = [&] {
            return b.openPage<ProjectSchedulePage>([&] { return b.schedulePage(); },
                                                   [](ProjectSchedulePage* p) -> QWidget* { return p->chart(); },
                                                   [&](ProjectSchedulePage* p) {
                                                       return p->chartFace() == QLatin1String("content") &&
                                                              p->tileCount() == tasks && !p->tilesInOrder().isEmpty();
                                                   });
        };
    } else if (path == QLatin1String("schedule_cards")) {
        once = [&] {
            ProjectSchedulePage* page = b.schedulePage();
            page->setGeometry(b.window.rect());
            page->show();
            spinUntil([&] {
                return page->chartFace() == QLatin1String("content") &&
                       page->scheduleFace() == QLatin1String("content");
            });
            QEventLoop loop;
            QElapsedTimer t;
            t.start();
            PaintWatcher watcher(page->scheduleCards(), &loop,
                                 [&] { return page->scheduleCardCount() == tasks && page->cardsMade() > 0; });
            page->tabs()->setCurrentIndex(1);
            loop.exec();
            const double ms = t.nsecsElapsed() / 1e6;
            delete page;
            QCoreApplication::processEvents();
            return ms;
        };
    } else if (path == QLatin1String("s_curve")) {
        SCurveService* service = new SCurveService(b.db);
        once = [&, service] { return timed([&] { QCoro::waitFor(service->calculateSCurve(1)); }); };
    } else if (path == QLatin1String("rab_report")) {
        const ReportCostPlan plan = reportCostPlan(b.plan());
        once = [&, plan] {
            return timed([&] {
                QCoro::waitFor(PdfReportService::generateRabReport(b.client, profile, b.project, plan, b.repo, 10, 11));
            });
        };
    } else if (path == QLatin1String("material_needs")) {
        const ReportCostPlan plan = reportCostPlan(b.plan());
        once = [&, plan] {
            return timed([&] {
                QCoro::waitFor(
                    PdfReportService::generateMaterialNeedsReport(b.client, profile, b.project, b.repo, plan.tasks()));
            });
        };
    } else if (path == QLatin1String("analysis_report")) {
        once = [&] {
            return timed([&] {
                auto details = b.repo->getAllAnalysisDetails().result();
                QCoro::waitFor(PdfReportService::generateDetailedAnalysisReport(details, profile, b.repo, 10));
            });
        };
    } else if (path == QLatin1String("report_memory")) {
        // One report in this process: its peak above the idle program, in KiB.
        QCoreApplication::processEvents();
        const long before = residentKb();
        resetPeak();
        {
            auto details = b.repo->getAllAnalysisDetails().result();
            QCoro::waitFor(PdfReportService::generateDetailedAnalysisReport(std::move(details), profile, b.repo, 10));
        }
        const long kb = peakKb() - before;
        std::printf("%-16s %7d items  peak %9ld KiB above idle  %8.3f KiB per item\n", argv[2], analyses, kb,
                    double(kb) / analyses);
        std::printf("GROWTH %s %d %ld\n", argv[2], analyses, kb);
        return 0;
    } else if (path == QLatin1String("dashboard")) {
        once = [&] { return timed([&] { QCoro::waitFor(computeDashboardStats(b.repo, QDate(2026, 6, 1))); }); };
    } else if (path == QLatin1String("analysis_search")) {
        auto* page = new AnalysisListPage(b.scope, &b.window);
        page->setGeometry(b.window.rect());
        page->show();
        controller = b.scope.read(analysisListControllerProvider);
        spinUntil([&] { return !controller->state().isLoading() && controller->state().hasValue(); });
        QLineEdit* search = page->listView()->searchField();
        const QString query = QStringLiteral("pasangan bata");
        once = [&, search, query] {
            // The next letter of the query, starting again after the last.
            const QString text = query.left(1 + stroke++ % int(query.size()));
            return timed([&] {
                bool reloaded = false;
                auto c = QObject::connect(controller.get(), &state::NotifierBase::changed, [&] {
                    if (!controller->state().isLoading()) reloaded = true;
                });
                search->setText(text);
                spinUntil([&] { return reloaded; });
                QCoreApplication::processEvents();
                QObject::disconnect(c);
            });
        };
    } else {
        std::fprintf(stderr, "unknown path %s\n", argv[2]);
        return 1;
    }

    once();  // warm the file's pages, the statement cache, fonts and icons
    std::vector<double> times;
    const int n = path == QLatin1String("analysis_search") ? rounds * 4 : rounds;
    for (int r = 0; r < n; ++r) times.push_back(once());
    const double ms = median(times);
    const int items = analysisPath ? analyses : dashboardPath ? projects : tasks;
    std::printf("%-16s %7d items  median %9.2f ms  %8.3f us per item\n", argv[2], items, ms, ms * 1000.0 / items);
    std::printf("GROWTH %s %d %.4f\n", argv[2], items, ms);
    return 0;
}
