// The Drive restore list of the backup page over a loopback Drive that holds N backups (20,000
// by default), served on a thread of its own in pages as Drive serves them (100 a page unless the
// request asks for another size, at most 1,000; pageToken is the offset of the next page). From
// a click on "Restore dari Drive" the bench measures the time until the first backups stand
// painted in the sheet, the memory above the idle page then, and then scrolls the sheet to its
// last backup: time, peak and end memory above idle, and the widgets the sheet holds.
//   bench_drive_list [backups] [--page-size N]
#include "core/services/backup_service.h"
#include "core/services/google_drive_service.h"
#include "core/services/google_sign_in_service.h"
#include "features/backup/backup_providers.h"
#include "features/backup/presentation/backup_page.h"
#include "net/tests/fake_http_server.h"
#include "state/scope.h"
#include "ui/lazy_column.h"
#include "ui/list_row.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <functional>

using namespace venkora;
using net::testing::FakeHttpServer;
using net::testing::FakeRequest;
using net::testing::FakeResponse;

namespace {

// A field of /proc/self/status in kB (VmRSS, VmHWM).
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Lets VmHWM start again from the current resident size.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double mb(long kb) { return kb / 1024.0; }

// The Drive's list: backup i (0 = newest) was made i minutes before a fixed moment.
FakeResponse answer(const FakeRequest& r, int total) {
    if (r.path() != QLatin1String("/drive/v3/files")) return FakeResponse{404, "{}"};
    const QUrlQuery q = r.query();
    int size = q.hasQueryItem(QStringLiteral("pageSize")) ? q.queryItemValue(QStringLiteral("pageSize")).toInt() : 100;
    size = std::clamp(size, 1, 1000);
    const int from = q.queryItemValue(QStringLiteral("pageToken")).toInt();
    const QDateTime newest(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC);
    QJsonArray files;
    for (int i = from; i < std::min(total, from + size); ++i)
        files.append(QJsonObject{{"id", QStringLiteral("backup-%1").arg(i)},
                                 {"name", QStringLiteral("tarsimo_backup_%1.db").arg(i)},
                                 {"createdTime", newest.addSecs(-60LL * i).toString(Qt::ISODateWithMs)},
                                 {"size", QString::number(1048576 + 37 * i)}});
    QJsonObject page{{"files", files}};
    if (from + size < total) page.insert("nextPageToken", QString::number(from + size));
    return FakeResponse::json(200, page);
}

// One turn of the event loop, with the deletions a turn of the application's own loop makes
// (the rows the list lets go of are deleted later).
void turn() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs `condition` after each turn of the event loop until it holds; false after `limitMs`.
bool spinUntil(const std::function<bool()>& condition, qint64 limitMs) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > limitMs) return false;
        turn();
    }
    return true;
}

QList<ui::ListRow*> visibleRows(QWidget* window) {
    QList<ui::ListRow*> out;
    for (auto* row : window->findChildren<ui::ListRow*>(QStringLiteral("driveBackupRow")))
        if (row->isVisible() && !row->visibleRegion().isEmpty()) out << row;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Nothing of the user's is read or written: the page's services all stand in the folder.
    for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
        qputenv(var, home.path().toUtf8());
    QApplication app(argc, argv);
    ui::theme::install();
    int total = 20000;
    const QStringList args = app.arguments();
    if (args.size() > 1 && !args[1].startsWith(QLatin1String("--"))) total = args[1].toInt();

    // The Drive on a thread of its own, so its work is not counted as the page's.
    QThread server;
    auto* onServer = new QObject;
    onServer->moveToThread(&server);
    server.start();
    FakeHttpServer* drive = nullptr;
    QMetaObject::invokeMethod(
        onServer,
        [&] {
            drive = new FakeHttpServer([total](const FakeRequest& r) { return answer(r, total); });
            drive->start();
        },
        Qt::BlockingQueuedConnection);
    const QUrl base(drive->baseUrl());

    LiveDatabase live;
    const QString dbPath = home.filePath(QStringLiteral("tarsimo.db"));
    live.path = [dbPath] { return dbPath; };
    live.current = [] { return std::shared_ptr<AppDatabase>(); };
    live.reopen = [] {};
    auto desktop = std::make_shared<BackupDesktop>();
    auto backup = std::make_shared<BackupService>(live, desktop);
    auto service = std::make_shared<GoogleDriveService>(nullptr, backup, base);
    service->credentials = GoogleCredentials{};
    service->credentials->accessToken = QStringLiteral("bench-token");

    state::Scope scope;
    scope.overrideWithValue(backupDesktopProvider, desktop);
    scope.overrideWithValue(backupServiceProvider, backup);
    scope.overrideWithValue(googleDriveServiceProvider, service);
    // Not signed in to the backend: the bench never signs out.
    scope.overrideWithValue(googleAuthServiceProvider, std::make_shared<GoogleAuthService>(nullptr, nullptr));
    QWidget window;
    scope.attachTo(&window);
    window.resize(1280, 720);
    ui::OverlayHost::install(&window);
    ui::SnackBarHost::install(&window);
    auto* page = new BackupPage(scope, &window);
    page->resize(window.size());
    window.show();
    spinUntil([&] { return window.isVisible(); }, 5000);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

    auto* restore = window.findChild<QWidget*>(QStringLiteral("restoreFromDriveRow"));
    if (!restore) {
        std::fprintf(stderr, "no \"Restore dari Drive\" row\n");
        return 1;
    }
    const long idle = statusKb("VmRSS");
    resetPeak();

    QElapsedTimer t;
    t.start();
    QTest::mouseClick(restore, Qt::LeftButton);
    const bool shown = spinUntil([&] { return !visibleRows(&window).isEmpty(); }, 30 * 60 * 1000);
    turn();  // the frame with them
    const double firstMs = t.nsecsElapsed() / 1e6;
    if (!shown) {
        std::fprintf(stderr, "no backup row appeared\n");
        return 1;
    }
    const long firstRss = statusKb("VmRSS");
    const long firstPeak = statusKb("VmHWM");
    const int firstRows = int(visibleRows(&window).size());
    for (int i = 0; i < 20; ++i) turn();
    const int settledRows = int(visibleRows(&window).size());

    // Scroll the sheet down to its last backup, twenty viewports at a step.
    auto* sheetScroll = window.findChild<QScrollArea*>(QStringLiteral("overlayScroll"));
    auto* lazy = window.findChild<ui::LazyColumn*>();
    auto listed = [&] {
        return lazy ? lazy->count() : int(window.findChildren<ui::ListRow*>(QStringLiteral("driveBackupRow")).size());
    };
    t.restart();
    int steps = 0;
    bool reachedEnd = false;
    while (sheetScroll && t.elapsed() < 10 * 60 * 1000) {
        QScrollBar* bar = sheetScroll->verticalScrollBar();
        if (listed() >= total) {
            // Every backup is listed: down to the end once the scroll bar has taken in the last.
            for (int i = 0; i < 50; ++i) turn();
            bar->setValue(bar->maximum());
            for (int i = 0; i < 10; ++i) turn();
            reachedEnd = true;
            break;
        }
        bar->setValue(std::min(bar->maximum(), bar->value() + std::max(bar->pageStep(), 200) * 20));
        ++steps;
        turn();
    }
    turn();
    const double endMs = t.nsecsElapsed() / 1e6;
    const long endRss = statusKb("VmRSS");
    const long peak = statusKb("VmHWM");
    const int endWidgets = int(window.findChildren<QWidget*>().size());
    const int endRows = int(window.findChildren<ui::ListRow*>(QStringLiteral("driveBackupRow")).size());
    const bool lastShown = [&] {
        for (auto* row : visibleRows(&window))
            if (row->headline() ==
                QLocale(QLocale::English, QLocale::UnitedStates)
                    .toString(
                        QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC).addSecs(-60LL * (total - 1)).toLocalTime(),
                        QStringLiteral("dd MMM yyyy, HH:mm")))
                return true;
        return false;
    }();

    std::printf("backups on the Drive: %d; idle page %.1f MB resident\n", total, mb(idle));
    std::printf(
        "first backups on screen:  %8.1f ms, %.1f MB above idle (peak %.1f MB), %d rows in view (%d a "
        "moment "
        "later)\n",
        firstMs, mb(firstRss - idle), mb(firstPeak - idle), firstRows, settledRows);
    std::printf(
        "scrolled to the last one: %8.1f ms in %d steps, %s; %.1f MB above idle (peak %.1f MB), "
        "%d row widgets, %d widgets in the window\n",
        endMs, steps, reachedEnd && lastShown ? "last backup shown" : "END NOT REACHED", mb(endRss - idle),
        mb(peak - idle), endRows, endWidgets);
    std::printf("goals: first backups within 1000 ms, under 100 MB above idle\n");

    delete page;
    QMetaObject::invokeMethod(
        onServer,
        [&] {
            delete drive;
            onServer->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    server.quit();
    server.wait();
    return firstMs < 1000 && firstRss - idle < 100 * 1024 ? 0 : 2;
}
