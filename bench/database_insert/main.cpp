// Inserts N units one statement at a time through AppDatabase and the same N rows through the
// raw SQLite C API on a file with the same settings (default journal, same busy timeout), in one
// run, and prints the times and their ratio.
//   bench_database_insert [N] [folder]
#include "core/database/app_database.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace venkora;

namespace {

double rawInserts(const QString& path, int n) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, UnitsTable::info().createStatement().toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v3(db, R"(INSERT INTO "units" ("name", "description") VALUES (?, ?))", -1,
                       SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        const QByteArray name = QByteArray("unit ") + QByteArray::number(i);
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, "d", 1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "raw insert failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ms;
}

double layerInserts(const QString& path, int n, bool awaitEach) {
    AppDatabase db(path);
    db.customStatement("SELECT 1").waitForFinished();  // opening and creation are not timed
    QElapsedTimer t;
    t.start();
    QFuture<qint64> last;
    for (int i = 0; i < n; ++i) {
        last =
            db.insert(db.units(), UnitsCompanion::insert({.name = "unit " + QString::number(i), .description = "d"}));
        if (awaitEach) last.waitForFinished();
    }
    if (last.result() <= 0) std::fprintf(stderr, "layer insert failed\n");
    const double ms = t.nsecsElapsed() / 1e6;
    db.close().waitForFinished();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    QTemporaryDir scratch;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path();
    QDir().mkpath(folder);
    auto fresh = [&](const char* name) {
        const QString p = folder + "/" + name;
        QFile::remove(p);
        return p;
    };
    // Warm the file system and the code paths once, then measure.
    rawInserts(fresh("warm.db"), 50);
    layerInserts(fresh("warm.db"), 50, false);
    const double raw = rawInserts(fresh("raw.db"), n);
    const double queued = layerInserts(fresh("queued.db"), n, false);
    const double awaited = layerInserts(fresh("awaited.db"), n, true);
    std::printf("inserts: %d rows, one statement each, default journal\n", n);
    std::printf("raw SQLite C API            %10.2f ms  %8.2f us/row\n", raw, raw * 1000 / n);
    std::printf("AppDatabase, issued in turn %10.2f ms  %8.2f us/row  ratio %.2fx\n", queued, queued * 1000 / n,
                queued / raw);
    std::printf("AppDatabase, each awaited   %10.2f ms  %8.2f us/row  ratio %.2fx\n", awaited, awaited * 1000 / n,
                awaited / raw);
    std::printf("goal: within 1.30x of raw\n");
    for (const char* f : {"warm.db", "raw.db", "queued.db", "awaited.db"}) QFile::remove(folder + "/" + f);
    return 0;
}
