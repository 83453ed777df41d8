// Typing into the analysis list's search field over the reference data and
// N generated analyses (20,000 by default), through the real page offscreen:
// each keystroke sets the query, the list controller reloads the table and
// filters it, and the page hands the cards to the list. Prints, per keystroke,
// the time until the list shows the new result, against two baselines of the
// same run: reading the table alone and the in-memory filter alone. Then the
// query is typed at a key every 60 ms without waiting for the list, and the
// time from the last key until the list shows the whole query's result is
// printed (a key counts from when it was due, however late the page took it).
// --rounds sets how often the query is typed key by key (3; more to profile the keystrokes).
//   bench_analysis_search [analyses] [--analyses N] [--dir FOLDER] [--query TEXT] [--rounds N]
#include "core/database/app_database.h"
#include "core/database/database_provider.h"
#include "core/services/json_import_service.h"
#include "core/services/report_memory.h"
#include "features/analysis/analysis_list_controller.h"
#include "features/analysis/presentation/analysis_list_page.h"
#include "features/rab/data/rab_repository_provider.h"
#include "ui/overlay_host.h"
#include "ui/record_list_view.h"
#include "ui/snack_bar.h"

#include <sqlite3.h>

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace venkora;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// N analyses with names, codes and SNI codes like the reference ones, in one transaction.
bool generate(const QString& file, int n) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) return false;
    static const char* const words[] = {"Pasangan",  "Dinding", "Bata",       "Merah",  "Galian", "Tanah",   "Beton",
                                        "Plesteran", "Acian",   "Pengecatan", "Urugan", "Pasir",  "Keramik", "Lantai"};
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO analyses (code, sni_code, name, is_new_update) VALUES (?, ?, ?, ?)", -1, &st,
                       nullptr);
    for (int i = 0; i < n; ++i) {
        const QByteArray code = QStringLiteral("G.%1.%2").arg(i / 100).arg(i % 100).toUtf8();
        const QByteArray sni = QStringLiteral("SNI 28%1:2008").arg(i % 97, 2, 10, QLatin1Char('0')).toUtf8();
        const QByteArray name = QStringLiteral("%1 %2 %3 %4")
                                    .arg(words[i % 14], words[(i / 14) % 14], words[(i / 196) % 14])
                                    .arg(i)
                                    .toUtf8();
        sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, sni.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, i % 10 == 0);
        if (sqlite3_step(st) != SQLITE_DONE) return false;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    setUpMemoryReturn();  // as the program's entry routine does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int count = 20000;
    QString folder;
    QString query = QStringLiteral("pasangan");
    int strokeRounds = 3;
    const QStringList args = app.arguments();
    if (args.size() > 1 && !args[1].startsWith(QLatin1String("--"))) count = args[1].toInt();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--analyses")) count = args[i + 1].toInt();
        if (args[i] == QLatin1String("--dir")) folder = args[i + 1];
        if (args[i] == QLatin1String("--query")) query = args[i + 1];
        if (args[i] == QLatin1String("--rounds")) strokeRounds = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir tmp(folder.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_analysis_XXXXXX")
                                       : folder + QStringLiteral("/bench_analysis_XXXXXX"));
    const QString file = tmp.filePath(QStringLiteral("tarsimo.db"));

    auto db = std::make_shared<AppDatabase>(file);
    {
        QFile asset(QStringLiteral(VENKORA_SOURCE_DIR "/app/assets/data/sni_analysis.json"));
        if (!asset.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read the reference asset\n");
            return 1;
        }
        JsonImportService importer(*db);
        auto seeding = importer.importFromJson(QString::fromUtf8(asset.readAll()));
        QCoro::waitFor(std::move(seeding));
    }
    if (!generate(file, count)) {
        std::fprintf(stderr, "cannot generate analyses\n");
        return 1;
    }

    state::Scope scope;
    scope.overrideWithValue(databaseProvider, db);
    QWidget window;
    scope.attachTo(&window);
    window.resize(900, 760);
    ui::OverlayHost::install(&window);
    ui::SnackBarHost::install(&window);
    auto* page = new AnalysisListPage(scope, &window);
    page->resize(window.size());
    window.show();
    auto controller = scope.read(analysisListControllerProvider);
    auto waitSettled = [&] {
        while (controller->state().isLoading() || !controller->state().hasValue()) app.processEvents();
    };
    waitSettled();
    const int total = int(controller->state().value().size());

    // Baselines: the table read alone, and the filter alone, over the same rows.
    auto repo = scope.read(rabRepositoryProvider);
    std::vector<double> reads, filters;
    QList<RabAnalysis> all;
    for (int r = 0; r < 15; ++r) {
        QElapsedTimer t;
        t.start();
        auto f = repo->getAllAnalyses();
        f.waitForFinished();
        reads.push_back(t.nsecsElapsed() / 1e6);
        all = f.result();
        t.restart();
        const auto kept = AnalysisListController::filter(all, query.left(1 + r % query.size()));
        filters.push_back(t.nsecsElapsed() / 1e6);
        (void)kept;
    }

    // Keystrokes: from setting the text until the list shows the result.
    QLineEdit* search = page->listView()->searchField();
    std::vector<double> strokes;
    for (int round = 0; round < strokeRounds; ++round) {
        search->clear();
        waitSettled();
        for (int i = 1; i <= query.size(); ++i) {
            QElapsedTimer t;
            t.start();
            bool reloaded = false;
            auto c = QObject::connect(controller.get(), &state::NotifierBase::changed, [&] {
                if (!controller->state().isLoading()) reloaded = true;
            });
            search->setText(query.left(i));
            while (!reloaded) app.processEvents();
            app.processEvents();  // the page's render and the list's layout
            QObject::disconnect(c);
            strokes.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    // Typing at a key every 60 ms: from the last key until the list shows the query's result.
    const qsizetype everyRow = all.size();
    const qsizetype queryRows = AnalysisListController::filter(all, query).size();
    auto shows = [&](qsizetype rows) {
        if (controller->state().isLoading() || !controller->state().hasValue()) return false;
        return page->listView()->model()->rowCount() == rows;
    };
    constexpr int kKeyMs = 60;
    std::vector<double> settles;
    for (int round = 0; round < 5; ++round) {
        search->clear();
        waitSettled();
        while (!shows(everyRow)) app.processEvents();
        QElapsedTimer t;
        t.start();
        int typed = 0;
        for (int i = 1; i <= query.size(); ++i)
            QTimer::singleShot((i - 1) * kKeyMs, Qt::PreciseTimer, search, [&, i] {
                search->setText(query.left(i));
                typed = i;
            });
        while (typed < query.size() || !shows(queryRows)) app.processEvents(QEventLoop::WaitForMoreEvents);
        app.processEvents();  // the page's render and the list's layout
        settles.push_back(t.nsecsElapsed() / 1e6 - (query.size() - 1) * kKeyMs);
    }

    std::printf("keystrokes of the last round (ms):");
    for (size_t i = strokes.size() - query.size(); i < strokes.size(); ++i) std::printf(" %.1f", strokes[i]);
    std::printf("\n");
    const int shown = page->listView()->model()->rowCount();
    const auto worstAt = std::max_element(strokes.begin(), strokes.end());
    const double worst = *worstAt;
    const qsizetype worstIndex = worstAt - strokes.begin();
    std::printf("analyses in the store: %d, query \"%s\" keeps %d\n", total, qPrintable(query), shown);
    std::printf("table read alone:      median %.2f ms\n", median(reads));
    std::printf("filter alone:          median %.2f ms\n", median(filters));
    std::printf(
        "keystroke to list:     median %.2f ms, worst %.2f ms over %zu keystrokes (goals: median under 40 ms, worst "
        "under 100 ms)\n",
        median(strokes), worst, strokes.size());
    std::printf("worst keystroke:       round %lld, key %lld (\"%s\")\n", qlonglong(worstIndex / query.size() + 1),
                qlonglong(worstIndex % query.size() + 1), qPrintable(query.left(worstIndex % query.size() + 1)));
    std::printf("keystroke / table read: %.2fx\n", median(strokes) / std::max(0.001, median(reads)));
    std::printf(
        "typing %lld keys at %d ms: the list settles %.2f ms after the last key (median of %zu rounds, "
        "worst %.2f ms; goal: within 100 ms)\n",
        qlonglong(query.size()), kKeyMs, median(settles), settles.size(),
        *std::max_element(settles.begin(), settles.end()));
    delete page;
    db->close().waitForFinished();
    const bool met = median(strokes) < 40 && worst < 100 && *std::max_element(settles.begin(), settles.end()) < 100;
    return met ? 0 : 2;
}
