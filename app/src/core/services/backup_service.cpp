#include "core/services/backup_service.h"

#include "core/services/app_paths.h"
#include "core/services/backup_validator.h"
#include "core/utils/app_exception.h"
#include "os/app_temp_folder.h"
#include "orm/texts.h"
#include "os/safe_file.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace venkora {

namespace {

std::runtime_error fileError(const QString& what, const QString& path, const QString& why) {
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, path, why).toStdString());
}

QByteArray readWhole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw fileError(QStringLiteral("Tidak dapat membaca"), path, f.errorString());
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw fileError(QStringLiteral("Tidak dapat membaca"), path, f.errorString());
    return bytes;
}

}  // namespace

bool isSameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

BackupService::BackupService(LiveDatabase database, std::shared_ptr<BackupDesktop> desktop,
                             std::function<QDateTime()> now)
    : database_(std::move(database)), desktop_(std::move(desktop)), now_(std::move(now)) {}

QString BackupService::_dbPath() const { return database_.path(); }

QString BackupService::proposedName(const QDateTime& localTime) {
    return QStringLiteral("venkora_backup_") + localTime.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".db");
}

namespace {

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Copies the open database `source` page by page into the file `target` with SQLite's online
// backup, in one step: the copy is one consistent state holding every committed transaction,
// whether the source writes through a rollback journal or a write-ahead log. The copy itself
// uses the rollback journal, so the file alone is the whole backup.
void copyOpenDatabase(sqlite3* source, const QString& target) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(target).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> copy(raw);
    auto failed = [&](int rc) {
        // In the application's words where SQLite's code names the reason (a full folder).
        const QString why = orm::sqliteMessage(
            copy ? sqlite3_extended_errcode(copy.get()) : rc,
            copy ? QString::fromUtf8(sqlite3_errmsg(copy.get())) : QString::fromUtf8(sqlite3_errstr(rc)));
        return fileError(QStringLiteral("Tidak dapat menyalin database ke"), target, why);
    };
    if (opened != SQLITE_OK) throw failed(opened);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (!backup) throw failed(sqlite3_errcode(copy.get()));
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) throw failed(stepped);
    if (finished != SQLITE_OK) throw failed(finished);
    // The pages carry the source's journal mode in their header; the copy's own is set here.
    const int converted = sqlite3_exec(copy.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (converted != SQLITE_OK) throw failed(converted);
}

}  // namespace

QCoro::Task<void> BackupService::snapshotTo(QString target, QString notFoundMessage) {
    const QString path = _dbPath();
    std::shared_ptr<AppDatabase> db = database_.current();
    // A file moved or deleted while the program runs is still read through the open
    // connection: the copy holds what the pages show. Only with neither is there nothing to copy.
    if (!QFileInfo(path).isFile() && !(db && db->hasOpenConnection())) throw AppException(notFoundMessage);
    // Queued behind every earlier request: their commits are in the copy.
    QFuture<void> copying = db->run([target](orm::Session& s) { copyOpenDatabase(s.handle(), target); });
    co_await copying;
}

QCoro::Task<BackupSnapshot> BackupService::snapshot(QString notFoundMessage) {
    const QString folder = AppPaths::temporaryFolder();
    QString why;
    if (!os::makePrivateFolder(folder, &why)) throw std::runtime_error(why.toStdString());
    QTemporaryFile copy(QDir(folder).filePath(QStringLiteral("snapshot-XXXXXX.db")));
    if (!copy.open()) throw fileError(QStringLiteral("Tidak dapat menulis"), copy.fileTemplate(), copy.errorString());
    copy.close();
    struct RemoveJournals {
        QString path;
        ~RemoveJournals() {
            for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
        }
    } removeJournals{copy.fileName()};
    QCoro::Task<void> taking = snapshotTo(copy.fileName(), notFoundMessage);
    co_await taking;
    BackupSnapshot out{readWhole(copy.fileName()), {}};
    // The copy passes what a restore of it checks, or the backup says why it would not.
    QCoro::Task<QString> checking = restoreProblemOf(copy.fileName());
    out.notRestorable = co_await checking;
    co_return out;
}

namespace {

const QString kStagingInfix = QStringLiteral(".restore-");

// Runs `job` on the thread pool; its exception, if any, comes back to be
// rethrown on the caller's thread (QtConcurrent passes on only QException).
template <class F>
QFuture<std::exception_ptr> offThread(F job) {
    return QtConcurrent::run([job = std::move(job)]() mutable -> std::exception_ptr {
        try {
            job();
            return {};
        } catch (...) {
            return std::current_exception();
        }
    });
}

std::filesystem::path stagingNativePath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The schema a new file gets from the application's own open path.
QCoro::Task<QStringList> referenceSchema() {
    AppDatabase fresh(QStringLiteral(":memory:"));
    QFuture<QStringList> describing = fresh.run([](orm::Session& s) { return describeSchema(s.handle()); });
    const QStringList schema = co_await describing;
    QFuture<void> closing = fresh.close();
    co_await closing;
    co_return schema;
}

// Opens (and so migrates) the staging copy through the application's own
// open path and describes what it then holds.
QCoro::Task<QStringList> migratedSchema(QString stagePath) {
    AppDatabase staged(stagePath);
    QStringList schema;
    bool failed = false;
    try {
        QFuture<QStringList> describing = staged.run([](orm::Session& s) { return describeSchema(s.handle()); });
        schema = co_await describing;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Restore: the backup could not be upgraded:" << e.what();
        failed = true;
    }
    QFuture<void> closing = staged.close();
    co_await closing;
    if (failed) throw AppException(kInvalidBackupMessage);
    co_return schema;
}

// Steps 2 to 5 of a restore (backup_validator.h) on the file `stagePath`,
// which nothing else has open; it is migrated in place. Throws the refusal.
QCoro::Task<void> checkRestorable(QString stagePath) {
    auto version = std::make_shared<int>(0);
    QFuture<std::exception_ptr> opening = offThread([stagePath, version] {
        *version = checkCandidate(stagePath, AppDatabase::kSchemaVersion);
        checkNothingLost(stagePath, *version);
    });
    if (const std::exception_ptr failed = co_await opening) std::rethrow_exception(failed);

    QCoro::Task<QStringList> migrating = migratedSchema(stagePath);
    const QStringList candidate = co_await migrating;
    QCoro::Task<QStringList> describing = referenceSchema();
    const QStringList reference = co_await describing;
    compareSchemas(candidate, reference, *version < AppDatabase::kSchemaVersion);
    QFuture<std::exception_ptr> checking = offThread([stagePath] { checkValues(stagePath); });
    if (const std::exception_ptr failed = co_await checking) std::rethrow_exception(failed);
}

}  // namespace

void BackupService::removeRestoreLeftovers(const QString& databasePath) {
    try {
        const QFileInfo db(databasePath);
        QDir dir = db.absoluteDir();
        const QStringList names = dir.entryList({db.fileName() + kStagingInfix + QStringLiteral("*")},
                                                QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            if (!dir.remove(name)) qDebug().noquote() << "Restore: cannot remove" << dir.filePath(name);
        }
    } catch (...) {
    }
}

QCoro::Task<QString> BackupService::restoreProblemOf(QString path) {
    std::exception_ptr refused;
    try {
        QCoro::Task<void> checking = checkRestorable(path);
        co_await checking;
    } catch (...) {
        refused = std::current_exception();
    }
    if (!refused) co_return QString();
    QFuture<QString> describing = QtConcurrent::run([path, refused]() -> QString {
        try {
            std::rethrow_exception(refused);
        } catch (const UnusableValueError& e) {
            return unrestorableBackupMessage(path, e);
        } catch (const AppException& e) {
            return unrestorableBackupMessage(e.message());
        } catch (const std::exception& e) {
            return unrestorableBackupMessage(QString::fromUtf8(e.what()));
        }
    });
    const QString message = co_await describing;
    qDebug().noquote() << "Backup: the copy would not be restored:" << message;
    co_return message;
}

QCoro::Task<void> BackupService::restoreFromFile(QString chosen) {
    const QString path = _dbPath();
    if (isSameFile(chosen, path))
        throw AppException(QStringLiteral("File yang dipilih adalah database yang sedang dipakai"));

    // The staging copy lives beside the database, so the final rename stays
    // on one file system; it is removed on every way out but the swap.
    QTemporaryFile stage(path + kStagingInfix + QStringLiteral("XXXXXX"));
    stage.setAutoRemove(true);
    if (!stage.open()) throw fileError(QStringLiteral("Tidak dapat menulis"), path, stage.errorString());
    stage.close();
    const QString stagePath = stage.fileName();
    struct RemoveJournal {
        QString path;
        ~RemoveJournal() { QFile::remove(path + QStringLiteral("-journal")); }
    } removeJournal{stagePath};

    QFuture<std::exception_ptr> copying = offThread([chosen, stagePath] { copyCandidate(chosen, stagePath); });
    if (const std::exception_ptr failed = co_await copying) std::rethrow_exception(failed);
    QCoro::Task<void> checking = checkRestorable(stagePath);
    co_await checking;

    std::shared_ptr<AppDatabase> db = database_.current ? database_.current() : nullptr;
    if (db) {
        QFuture<void> closing = db->close();
        co_await closing;
    }
    auto reopen = [&] {
        if (db && database_.reopen) database_.reopen();
    };

    // A rollback journal left by a crash would be played back onto the
    // restored file at its first open.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        QFile stale(path + QLatin1String(suffix));
        if (stale.exists() && !stale.remove()) {
            const QString why = stale.errorString();
            reopen();
            throw fileError(QStringLiteral("Tidak dapat menghapus"), stale.fileName(), why);
        }
    }
    std::error_code ec;
    std::filesystem::rename(stagingNativePath(stagePath), stagingNativePath(path), ec);
    if (ec) {
        reopen();
        throw fileError(QStringLiteral("Tidak dapat mengganti"), path, QString::fromLocal8Bit(ec.message().c_str()));
    }
    stage.setAutoRemove(false);  // it is the database now
}

QCoro::Task<void> BackupService::replaceDatabase(QByteArray bytes) {
    // The received bytes go to a staging file of their own, written off the
    // UI thread, and take the same path as a chosen file.
    const QString path = _dbPath();
    QTemporaryFile received(path + kStagingInfix + QStringLiteral("XXXXXX"));
    received.setAutoRemove(true);
    if (!received.open()) throw fileError(QStringLiteral("Tidak dapat menulis"), path, received.errorString());
    received.close();
    const QString receivedPath = received.fileName();
    QFuture<std::exception_ptr> writing = offThread([receivedPath, bytes = std::move(bytes)] {
        QFile out(receivedPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush())
            throw fileError(QStringLiteral("Tidak dapat menulis"), receivedPath, out.errorString());
    });
    if (const std::exception_ptr failed = co_await writing) std::rethrow_exception(failed);
    QCoro::Task<void> restoring = restoreFromFile(receivedPath);
    co_await restoring;
}

QCoro::Task<QString> BackupService::backupToLocal() {
    try {
        auto run = backupToLocalImpl();
        const QString notRestorable = co_await run;
        co_return notRestorable;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Backup failed:" << e.what();
        throw;
    }
}

QCoro::Task<QString> BackupService::backupToLocalImpl() {
    const QString path = _dbPath();
    QCoro::Task<BackupSnapshot> taking = snapshot(QStringLiteral("Database file not found at ") + path);
    const BackupSnapshot copy = co_await taking;
    const QByteArray& bytes = copy.bytes;
    const QString proposed = proposedName(now_());
    auto choosing = desktop_->saveFile(QStringLiteral("Simpan Backup"), proposed);
    const std::optional<QString> target = co_await choosing;
    if (!target || target->isEmpty()) throw AppException(QStringLiteral("Backup dibatalkan"));
    if (isSameFile(*target, path))
        throw AppException(QStringLiteral("Lokasi backup tidak boleh file database yang sedang dipakai"));

    // Written beside the target and renamed over it, readable by its owner only: an
    // earlier backup of the same name survives a failed write.
    const QString why = os::replaceFile(*target, bytes);
    if (!why.isEmpty()) throw fileError(QStringLiteral("Tidak dapat menulis"), *target, why);
    co_return copy.notRestorable;
}

QCoro::Task<bool> BackupService::restoreFromLocal() {
    try {
        auto run = restoreFromLocalImpl();
        const bool restored = co_await run;
        co_return restored;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Restore failed:" << e.what();
        throw;
    }
}

QCoro::Task<bool> BackupService::restoreFromLocalImpl() {
    auto choosing = desktop_->openFile(QStringLiteral("Database (*.db)"));
    const std::optional<QString> chosen = co_await choosing;
    if (!chosen || chosen->isEmpty()) co_return false;
    QCoro::Task<void> restoring = restoreFromFile(*chosen);
    co_await restoring;
    co_return true;
}

}  // namespace venkora
