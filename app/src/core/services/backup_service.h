#pragma once
// BackupService: the local backup and restore of the database file through
// the desktop's save and open dialogs, and the two steps every backup and
// restore shares (the Drive service uses them too):
//
// - snapshot: a copy made by SQLite's online backup as a job on the database
//   worker, so it holds every write issued before it and none half-committed,
//   also while the file is in WAL mode (the main file alone would lack what
//   the log holds);
// - restore: the chosen file is copied in chunks, off the UI thread, into a
//   staging file beside the database ("<database>.restore-XXXXXX"), checked,
//   migrated and compared with a new database's schema (backup_validator.h);
//   only then is the connection closed, a stale rollback journal removed and
//   the staging file renamed over the old one. Nothing is closed before the
//   copy passed every check and sits on disk; a refusal leaves the live file
//   byte for byte as it was; a failed rename leaves the old file in place and
//   a fresh connection is opened on it. Staging files left by a restore that
//   was killed are removed at the next start (removeRestoreLeftovers).

#include "core/database/app_database.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace venkora {

// The desktop steps of a backup: the two file dialogs and the program's
// restart after a restore. The page's library provides the desktop's own;
// tests give fakes.
struct BackupDesktop {
    // The save dialog with its title and proposed file name; none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString proposedName)> saveFile;
    // The open dialog for one file of `filter` ("Database (*.db)"); none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QString filter)> openFile;
    // Starts the program again (same executable, same arguments) and ends this one with code 0.
    std::function<void()> relaunch;
};

// Where the application's database lives and how to reach its connection.
struct LiveDatabase {
    // The database file's path; may throw when it cannot be found.
    std::function<QString()> path;
    // The connection every page uses; none when nothing has the file open (a tool).
    std::function<std::shared_ptr<AppDatabase>()> current;
    // After a swap failed with the connection closed: a new connection on the same file.
    std::function<void()> reopen;
};

// A copy of the database taken for a backup, and whether a restore would take it.
struct BackupSnapshot {
    QByteArray bytes;
    // Empty when the copy passes every check of a restore; otherwise why it does not, naming
    // what to mend (unrestorableBackupMessage of backup_validator.h).
    QString notRestorable;
};

class BackupService {
public:
    BackupService(LiveDatabase database, std::shared_ptr<BackupDesktop> desktop,
                  std::function<QDateTime()> now = &QDateTime::currentDateTime);

    // Writes a copy of the database file where the user chooses. The result is
    // BackupSnapshot::notRestorable of the copy written: empty when a restore
    // would take it. Throws "Database file not found at <path>", "Backup
    // dibatalkan" (dialog cancelled), a refusal to write over the live
    // database, and file errors.
    QCoro::Task<QString> backupToLocal();
    // Replaces the database file with the file the user chooses; false when
    // the choice was cancelled. Throws when the file cannot be read, fails
    // the backup check, is the live database itself, or cannot be swapped in.
    QCoro::Task<bool> restoreFromLocal();

    QString _dbPath() const;
    // "venkora_backup_yyyyMMdd_HHmmss.db" of a local time.
    static QString proposedName(const QDateTime& localTime);

    // A copy of the database written into the file `target` (none yet, or
    // empty) by SQLite's online backup, on the database worker behind every
    // earlier request: every committed change, whatever the journal mode.
    // Throws AppException(notFoundMessage) when there is no database file.
    QCoro::Task<void> snapshotTo(QString target, QString notFoundMessage);
    // The same copy's bytes, taken through a temporary file of the
    // application's own temporary folder, checked as a restore checks a file.
    QCoro::Task<BackupSnapshot> snapshot(QString notFoundMessage);
    // The checks of a restore run on the file `path`, which nothing else has
    // open (it is upgraded in place when older): empty when it passes, else why
    // not, for the person who made the backup.
    static QCoro::Task<QString> restoreProblemOf(QString path);
    // Checks the file `chosen` and swaps a checked, migrated copy of it in for
    // the database file (see above). The chosen file is only read.
    QCoro::Task<void> restoreFromFile(QString chosen);
    // The same for bytes received whole (a download).
    QCoro::Task<void> replaceDatabase(QByteArray bytes);

    // Removes the staging files of restores that never finished beside
    // `databasePath` (only the names restoreFromFile makes). Never throws.
    static void removeRestoreLeftovers(const QString& databasePath);

private:
    QCoro::Task<QString> backupToLocalImpl();
    QCoro::Task<bool> restoreFromLocalImpl();

    LiveDatabase database_;
    std::shared_ptr<BackupDesktop> desktop_;
    std::function<QDateTime()> now_;
};

// True when `a` and `b` name the same existing file (links resolved).
bool isSameFile(const QString& a, const QString& b);

}  // namespace venkora
