// The detailed analysis report of `analyses` analyses (6 lines each) as the analysis page makes it:
// every analysis read with its items, then the report written, while a window with a busy bar
// repaints at 60 Hz. Prints the resident memory of the idle program, the peak above it during the
// report, the memory after the report against before (twice, so that a report that keeps memory
// shows it in the second round), the time, and the window's frames during the report from its
// frame log: how many, per second, the longest time without one, and the time from the last one
// to the end (what the window's thread does when the report comes back).
//   bench_report_memory [analyses] [rounds]
#include "../common/raw_store.h"
#include "core/database/app_database.h"
#include "core/services/pdf_report_service.h"
#include "core/services/report_memory.h"
#include "features/rab/data/rab_repository.h"

#include <sqlite3.h>

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <functional>
#include <vector>

using namespace venkora;

namespace {

constexpr int kMaterials = 300;
constexpr int kItemsPerAnalysis = 6;

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts the peak (VmHWM) again from the present resident memory.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Materials in three categories and `analyses` analyses of 6 lines each.
void seed(const QString& path, int analyses) {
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
                 const QByteArray name = "Bahan bangunan nomor " + QByteArray::number(m);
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
                 const QByteArray sni = "SNI 7394:2008 " + QByteArray::number(a);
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
    raw.exec("COMMIT");
}

// A widget that logs the time of every frame it paints.
class FrameLog : public QWidget {
public:
    std::vector<qint64> frames;
    QElapsedTimer clock;
    FrameLog() { clock.start(); }

protected:
    void paintEvent(QPaintEvent*) override {
        frames.push_back(clock.nsecsElapsed());
        QPainter(this).fillRect(rect(), frames.size() % 2 ? Qt::white : Qt::lightGray);
    }
};

struct Frames {
    int count = 0;
    double perSecond = 0;
    double longestGapMs = 0;
    double longestGapAtMs = 0;  // where it ended, from the start
    double lastGapMs = 0;       // from the last frame to the end: what the window's thread did last
};

// The frames painted between from and to (ns on the log's clock), the gaps counted from `from`
// to the first frame and from the last one to `to`.
Frames framesBetween(const std::vector<qint64>& log, qint64 from, qint64 to) {
    Frames f;
    qint64 last = from, longest = 0;
    for (qint64 t : log) {
        if (t < from || t > to) continue;
        ++f.count;
        if (t - last > longest) {
            longest = t - last;
            f.longestGapAtMs = (t - from) / 1e6;
        }
        last = t;
    }
    if (to - last > longest) {
        longest = to - last;
        f.longestGapAtMs = (to - from) / 1e6;
    }
    f.lastGapMs = (to - last) / 1e6;
    f.perSecond = to > from ? f.count * 1e9 / double(to - from) : 0;
    f.longestGapMs = longest / 1e6;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    setUpMemoryReturn();  // as the program's entry routine does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int analyses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tarsimo.db"));
    seed(file, analyses);
    auto db = std::make_shared<AppDatabase>(file);
    auto repo = std::make_shared<RabRepositoryImpl>(db);
    const CompanyProfile profile{.id = 1, .name = QStringLiteral("CV Uji"), .ppnRate = 11.0, .overheadRate = 10.0};

    QWidget window;
    window.resize(640, 360);
    auto* layout = new QVBoxLayout(&window);
    auto* busy = new QProgressBar;
    busy->setRange(0, 0);  // the busy animation of the page's progress dialog
    auto* log = new FrameLog;
    layout->addWidget(busy);
    layout->addWidget(log, 1);
    window.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, log, [log] { log->update(); });
    tick.start(16);
    // Settle: the window's first frames, the database's first read.
    repo->getAllUnits().waitForFinished();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const long idle = statusKb("VmRSS");
    std::printf("detailed analysis report, %d analyses of %d lines; idle program %ld KiB\n", analyses,
                kItemsPerAnalysis, idle);
    long peakAbove = 0, lastAfter = 0;
    double worstMs = 0;
    for (int r = 0; r < rounds; ++r) {
        const long before = statusKb("VmRSS");
        resetPeak();
        QElapsedTimer t;
        t.start();
        const qint64 from = log->clock.nsecsElapsed();
        qsizetype size = 0;
        long readPeak = 0;
        double readMs = 0;
        {
            const QByteArray pdf = QCoro::waitFor([&]() -> QCoro::Task<QByteArray> {
                // As the analysis page reads them: the future goes with the read.
                QList<AnalysisDetailWithItems> details;
                {
                    auto reading = repo->getAllAnalysisDetails();
                    details = co_await std::move(reading);
                }
                readMs = t.nsecsElapsed() / 1e6;
                readPeak = statusKb("VmHWM");
                auto writing = PdfReportService::generateDetailedAnalysisReport(std::move(details), profile, repo, 10);
                co_return co_await writing;
            }());
            size = pdf.size();
        }
        const qint64 to = log->clock.nsecsElapsed();
        const double ms = t.nsecsElapsed() / 1e6;
        const long peak = statusKb("VmHWM");
        // As the analysis page does once the report's bytes are saved.
        returnFreedReportMemory();
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const long after = statusKb("VmRSS");
#ifdef __GLIBC__
        const long inUse = long(mallinfo2().uordblks / 1024);
#else
        const long inUse = 0;
#endif
        const Frames f = framesBetween(log->frames, from, to);
        std::printf(
            "round %d: %7.0f ms (read %6.0f ms)  %9lld bytes  peak above idle %7ld KiB (by the end of the read "
            "%7ld KiB)  before %7ld KiB  after %7ld KiB (%+7ld KiB, heap in use %7ld KiB)  frames %5d  %5.1f fps  "
            "longest gap %7.1f ms (ending at %6.0f ms)  last frame %5.1f ms before the end\n",
            r + 1, ms, readMs, static_cast<long long>(size), peak - idle, readPeak - idle, before, after,
            after - before, inUse, f.count, f.perSecond, f.longestGapMs, f.longestGapAtMs, f.lastGapMs);
        std::fflush(stdout);
        peakAbove = std::max(peakAbove, peak - idle);
        worstMs = std::max(worstMs, ms);
        lastAfter = after;
    }
    std::printf(
        "peak above idle %ld KiB (goal under 150 MiB); after the last report %+ld KiB of idle (goal within "
        "20 MiB)\n",
        peakAbove, lastAfter - idle);
    db->close().waitForFinished();
    return 0;
}
