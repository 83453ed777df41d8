#include "core/services/backup_service.h"

#include "core/services/backup_validator.h"
#include "core/utils/app_exception.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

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

QCoro::Task<QByteArray> BackupService::snapshot(QString notFoundMessage) {
    const QString path = _dbPath();
    if (!QFileInfo(path).isFile()) throw AppException(notFoundMessage);
    std::shared_ptr<AppDatabase> db = database_.current();
    // Queued behind every earlier request: their commits are in the file.
    QFuture<QByteArray> reading = db->run([path](orm::Session&) { return readWhole(path); });
    QByteArray bytes = co_await reading;
    co_return bytes;
}

QCoro::Task<void> BackupService::replaceDatabase(QByteArray bytes) {
    validateBackupBytes(bytes);
    const QString path = _dbPath();

    // The new file is complete on disk before the live one is touched.
    QSaveFile next(path);
    next.setDirectWriteFallback(false);
    if (!next.open(QIODevice::WriteOnly))
        throw fileError(QStringLiteral("Tidak dapat menulis"), path, next.errorString());
    if (next.write(bytes) != bytes.size())
        throw fileError(QStringLiteral("Tidak dapat menulis"), path, next.errorString());

    std::shared_ptr<AppDatabase> db = database_.current();
    QFuture<void> closing = db->close();
    co_await closing;

    // A rollback journal left by a crash would be played back onto the
    // restored file at its first open.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        QFile stale(path + QLatin1String(suffix));
        if (stale.exists() && !stale.remove()) {
            const QString why = stale.errorString();
            next.cancelWriting();
            if (database_.reopen) database_.reopen();
            throw fileError(QStringLiteral("Tidak dapat menghapus"), stale.fileName(), why);
        }
    }
    if (!next.commit()) {
        const QString why = next.errorString();
        if (database_.reopen) database_.reopen();
        throw fileError(QStringLiteral("Tidak dapat mengganti"), path, why);
    }
}

QCoro::Task<void> BackupService::backupToLocal() {
    try {
        auto run = backupToLocalImpl();
        co_await run;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Backup failed:" << e.what();
        throw;
    }
}

QCoro::Task<void> BackupService::backupToLocalImpl() {
    const QString path = _dbPath();
    QCoro::Task<QByteArray> taking = snapshot(QStringLiteral("Database file not found at ") + path);
    const QByteArray bytes = co_await taking;
    const QString proposed = proposedName(now_());
    auto choosing = desktop_->saveFile(QStringLiteral("Simpan Backup"), proposed);
    const std::optional<QString> target = co_await choosing;
    if (!target || target->isEmpty()) throw AppException(QStringLiteral("Backup dibatalkan"));
    if (isSameFile(*target, path))
        throw AppException(QStringLiteral("Lokasi backup tidak boleh file database yang sedang dipakai"));

    QSaveFile out(*target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw fileError(QStringLiteral("Tidak dapat menulis"), *target, out.errorString());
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
    if (isSameFile(*chosen, _dbPath()))
        throw AppException(QStringLiteral("File yang dipilih adalah database yang sedang dipakai"));
    QByteArray bytes = readWhole(*chosen);
    auto replacing = replaceDatabase(std::move(bytes));
    co_await replacing;
    co_return true;
}

}  // namespace venkora
