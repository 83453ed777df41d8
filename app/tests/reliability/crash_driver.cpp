// venkora-crash-driver: the write operations that scripts/crash-test kills, starves of disk space
// and runs side by side. Each prints one line per step it has finished (flushed at once), so the
// harness can time a kill from the operation's own progress and knows what the file must hold:
//   step <what>            a step of the operation has finished
//   row <table> <rowid>    a row this run inserted is committed (its transaction has ended)
//   done <what>            the operation finished
//   venkora-crash-driver seed DB PREFS ASSET       first-run seeding, as the splash page does
//   venkora-crash-driver xlsx-import DB FILE       imports the analysis workbook FILE
//   venkora-crash-driver csv-import DB FILE        imports FILE as the materials list
//   venkora-crash-driver company-loop DB COUNT     saves the company profile COUNT times
//   venkora-crash-driver project-loop DB COUNT     creates COUNT projects from the templates
//   venkora-crash-driver restore DB BACKUP         restores BACKUP over DB as the backup page does
//   venkora-crash-driver prefs-loop PREFS COUNT    writes the preference "crash_counter" COUNT times
// (prefs-loop takes the key as an optional fourth argument.) Exit 0 when the operation
// finished, 1 when it failed (its error on standard error), 2 for a wrong command line.
#include "core/database/app_database.h"
#include "core/services/backup_service.h"
#include "core/services/csv_import_service.h"
#include "core/services/data_seeder_service.h"
#include "core/services/excel_import_service.h"
#include "core/services/json_import_service.h"
#include "features/projects/data/project_template.h"
#include "features/rab/data/rab_repository.h"
#include "prefs/preferences.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

using namespace venkora;

namespace {

std::mutex outputLock;

void emitLine(const QString& line) {
    const std::lock_guard<std::mutex> lock(outputLock);
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void step(const QString& what) { emitLine(QStringLiteral("step ") + what); }

// Reports the rows a connection inserts once their transaction has committed. SQLite tells of
// an insert (update hook) and of a commit about to happen (commit hook); the commit has ended
// when the connection starts its next statement or the operation returns, and only then are
// the rows reported. A rollback forgets them.
class RowReporter {
public:
    void install(AppDatabase& db) {
        db.run([this](orm::Session& s) {
              sqlite3* h = s.handle();
              sqlite3_update_hook(h, &RowReporter::onUpdate, this);
              sqlite3_commit_hook(h, &RowReporter::onCommit, this);
              sqlite3_rollback_hook(h, &RowReporter::onRollback, this);
              sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &RowReporter::onStatement, this);
          }).waitForFinished();
    }
    // The operation has returned: its last commit has ended.
    void finish() { flush(); }

private:
    struct Row {
        QString table;
        sqlite3_int64 rowid;
    };
    static void onUpdate(void* self, int op, const char*, const char* table, sqlite3_int64 rowid) {
        auto* r = static_cast<RowReporter*>(self);
        if (op == SQLITE_INSERT) r->pending_.push_back({QString::fromUtf8(table), rowid});
    }
    static int onCommit(void* self) {
        static_cast<RowReporter*>(self)->committing_ = true;
        return 0;
    }
    static void onRollback(void* self) {
        auto* r = static_cast<RowReporter*>(self);
        r->pending_.clear();
        r->committing_ = false;
    }
    static int onStatement(unsigned, void* self, void*, void*) {
        static_cast<RowReporter*>(self)->flush();
        return 0;
    }
    void flush() {
        if (!committing_) return;
        committing_ = false;
        for (const Row& row : pending_) emitLine(QStringLiteral("row %1 %2").arg(row.table).arg(row.rowid));
        pending_.clear();
    }

    std::vector<Row> pending_;
    bool committing_ = false;
};

class FixedDialog : public os::FileDialog {
public:
    explicit FixedDialog(QString path) : path_(std::move(path)) {}
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return path_; }

private:
    QString path_;
};

// The operation's error text, or empty. (A coroutine that throws would leave QCoro::waitFor
// waiting for ever, so each catches its own failure.)
template <typename Body>
QCoro::Task<QString> catching(Body body) {
    try {
        auto run = body();
        co_await std::move(run);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    } catch (...) {
        co_return QStringLiteral("unknown failure");
    }
    co_return QString();
}

QCoro::Task<void> csvImport(AppDatabase* db, QString file) {
    FixedDialog dialog(file);
    CsvImportService importer(*db, dialog);
    auto run = importer.importMaterials();
    const int added = co_await std::move(run);
    emitLine(QStringLiteral("done imported %1").arg(added));
}

QCoro::Task<void> xlsxImport(AppDatabase* db, QString file) {
    ExcelImportService importer(*db);
    auto run = importer.importExcel(file);
    co_await std::move(run);
    emitLine(QStringLiteral("done imported"));
}

QCoro::Task<void> seed(AppDatabase* db, QString prefsPath, QString asset) {
    DataSeederService seeder(JsonImportService(*db), prefs::Preferences::open(prefsPath), asset);
    auto run = seeder.seed([](double share) { step(QStringLiteral("progress %1").arg(share, 0, 'f', 4)); });
    const QString error = co_await std::move(run);
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
    emitLine(QStringLiteral("done seeded"));
}

void companyLoop(const std::shared_ptr<AppDatabase>& db, int count) {
    RabRepositoryImpl repo(db);
    for (int i = 1; i <= count; ++i) {
        const auto profile = CompaniesCompanion::insert({.name = QStringLiteral("PT Uji %1").arg(i),
                                                         .address = QStringLiteral("Jl. Merdeka %1").arg(i),
                                                         .ppnRate = 11.0,
                                                         .overheadRate = 10.0});
        repo.saveCompanyProfile(profile).waitForFinished();
        step(QStringLiteral("saved %1").arg(i));
    }
    emitLine(QStringLiteral("done saved %1").arg(count));
}

void projectLoop(const std::shared_ptr<AppDatabase>& db, int count) {
    RabRepositoryImpl repo(db);
    const auto clients = repo.getAllClients().result();
    const qint64 client =
        clients.isEmpty() ? repo.addClient(ClientsCompanion::insert({.name = QStringLiteral("PT Klien Uji")})).result()
                          : clients.first().id;
    for (int i = 0; i < count; ++i) {
        const ProjectTemplate& t = kDefaultTemplates[i % kDefaultTemplates.size()];
        const qint64 id = repo.createProjectFromTemplate(client, t).result();
        step(QStringLiteral("project %1").arg(id));
    }
    emitLine(QStringLiteral("done projects %1").arg(count));
}

void prefsLoop(const QString& path, int count, const QString& key) {
    auto store = prefs::Preferences::open(path);
    if (!store->readError().isEmpty()) throw std::runtime_error(store->readError().toStdString());
    for (int i = 1; i <= count; ++i) {
        if (!store->setInt(key, i)) throw std::runtime_error(store->errorString().toStdString());
        step(QStringLiteral("wrote %1").arg(i));
    }
    emitLine(QStringLiteral("done wrote %1").arg(count));
}

bool restore(std::shared_ptr<AppDatabase> db, const QString& dbPath, const QString& backup) {
    db->select(db->units()).waitForFinished();  // the connection is open, as in the running program
    LiveDatabase live;
    live.path = [dbPath] { return dbPath; };
    live.current = [&db] {
        step(QStringLiteral("closing"));  // the new file is written beside the live one
        return db;
    };
    live.reopen = [&db, dbPath] { db = std::make_shared<AppDatabase>(dbPath); };
    auto desktop = std::make_shared<BackupDesktop>();
    desktop->openFile = [backup](QString) -> QCoro::Task<std::optional<QString>> {
        step(QStringLiteral("chosen"));
        co_return backup;
    };
    desktop->saveFile = [](QString, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    desktop->relaunch = [] {};
    BackupService service(live, desktop);
    bool restored = false;
    const QString error = QCoro::waitFor(catching([&]() -> QCoro::Task<void> {
        auto run = service.restoreFromLocal();
        restored = co_await std::move(run);
    }));
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
    emitLine(restored ? QStringLiteral("done restored") : QStringLiteral("done cancelled"));
    return restored;
}

int usage() {
    std::fputs(
        "usage: venkora-crash-driver seed DB PREFS ASSET | xlsx-import DB FILE | csv-import DB FILE"
        " | company-loop DB COUNT | project-loop DB COUNT | restore DB BACKUP | prefs-loop PREFS COUNT [KEY]\n",
        stderr);
    return 2;
}

int run(const QStringList& args) {
    const QString op = args.value(0);
    if (op == QLatin1String("prefs-loop")) {
        if (args.size() != 3 && args.size() != 4) return usage();
        prefsLoop(args[1], args[2].toInt(), args.value(3, QStringLiteral("crash_counter")));
        return 0;
    }
    const int wanted = op == QLatin1String("seed") ? 4 : 3;
    if (args.size() != wanted) return usage();
    auto db = std::make_shared<AppDatabase>(args[1]);
    RowReporter rows;
    int rc = 0;
    try {
        rows.install(*db);
        QString error;
        if (op == QLatin1String("seed")) {
            error = QCoro::waitFor(catching([&] { return seed(db.get(), args[2], args[3]); }));
        } else if (op == QLatin1String("xlsx-import")) {
            error = QCoro::waitFor(catching([&] { return xlsxImport(db.get(), args[2]); }));
        } else if (op == QLatin1String("csv-import")) {
            error = QCoro::waitFor(catching([&] { return csvImport(db.get(), args[2]); }));
        } else if (op == QLatin1String("company-loop")) {
            companyLoop(db, args[2].toInt());
        } else if (op == QLatin1String("project-loop")) {
            projectLoop(db, args[2].toInt());
        } else if (op == QLatin1String("restore")) {
            rc = restore(db, args[1], args[2]) ? 0 : 1;
            db->close().waitForFinished();
            return rc;
        } else {
            std::fprintf(stderr, "unknown operation: %s\n", qPrintable(op));
            rc = 2;
        }
        if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
    } catch (...) {
        db->close().waitForFinished();
        throw;
    }
    db->close().waitForFinished();
    rows.finish();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A failure of any kind is exit 1 with its text, never an abort.
    try {
        return run(app.arguments().mid(1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fputs("unknown failure\n", stderr);
    }
    return 1;
}
