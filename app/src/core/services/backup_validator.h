#pragma once
// The checks a file must pass before it may replace the application's
// database. A restore never closes the live database for a file that is not
// this application's data, and never runs anything the file itself brings.
//
// The order of a restore (backup_service.cpp):
//   1. copyCandidate: only a regular file (no link, FIFO, device, folder);
//      its 100-byte header read alone first, then copied in chunks into a
//      staging file beside the database (the chosen file is never written);
//      a file in WAL mode is turned into a rollback-journal file on the copy;
//   2. checkCandidate on the staging copy: a hardened read-only SQLite open,
//      quick_check, no trigger, view or virtual table, user_version 1 to the
//      application's version (a newer one is refused with its own message);
//   3. the copy is opened, and so migrated, through AppDatabase;
//   4. describeSchema of the migrated copy must equal describeSchema of a new
//      database made by the same open path: the same tables, columns, types,
//      defaults, keys, foreign keys and indexes, and no other object;
//   5. checkValues on the migrated copy: every value one the program can use.

#include "core/database/value_limits.h"
#include "core/utils/app_exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace venkora {

// The message of a refusal of what is not this application's database.
inline const QString kInvalidBackupMessage = QStringLiteral("File bukan backup database yang valid");
// A backup written by a newer version of the application.
inline const QString kNewerBackupMessage = QStringLiteral(
    "Backup ini dibuat oleh versi aplikasi yang lebih baru; perbarui aplikasi terlebih dahulu lalu coba lagi");
// A link, FIFO, device or folder.
inline const QString kNotRegularFileMessage =
    QStringLiteral("File yang dipilih bukan file biasa (tautan, perangkat, FIFO atau folder tidak dapat dipulihkan)");
// Objects a restore never takes, whatever else the file holds.
inline const QString kForeignObjectsMessage =
    QStringLiteral("File backup berisi trigger atau view yang tidak dibuat oleh aplikasi ini");

// A value the program cannot use: the table and the column.
inline const QString kUnusableValueMessage =
    QStringLiteral("File backup berisi nilai yang tidak dapat dipakai di tabel %1 (kolom %2)");

// An unusable value found by checkValues: its table, its row's id and its column. The message is
// kUnusableValueMessage of the table and the column.
class UnusableValueError : public AppException {
public:
    UnusableValueError(QString table, qint64 rowId, QString column);
    QString table;
    qint64 rowId;
    QString column;
};

// A candidate whose upgrade would drop a table that holds rows (the step from version 1 drops
// the projects of that version): what would be lost, and that nothing was changed.
inline const QString kLosingUpgradeMessage = QStringLiteral(
    "Backup ini dibuat oleh versi aplikasi yang sangat lama. Memulihkannya akan menghapus %1, karena "
    "data itu tidak dapat dipindahkan ke versi ini. Restore dibatalkan; database Anda tidak berubah.");

// Copies `source` into the existing, empty file `target` in chunks of 1 MiB
// after checking that `source` is a regular file with a whole SQLite header
// and a length that agrees with it. Blocks: run it off the UI thread. Throws
// AppException with one of the messages above, or a file error.
void copyCandidate(const QString& source, const QString& target);

// Step 2 above on a file that nothing else has open. `maxVersion` is the
// application's schema version. Returns the file's user_version; throws
// AppException.
int checkCandidate(const QString& path, int maxVersion);

// Step 5, on the migrated copy whose schema passed step 4: every value is of
// its column's type (an INTEGER column holds whole numbers, a REAL column
// finite numbers within kMaxStoredNumber; NULL only where the column allows
// it), texts are at most kMaxStoredTextLength characters, and a project's
// duration, a task's start and end week and a progress week lie within 1 to
// kMaxStoredWeeks (core/database/value_limits.h, the bounds every writer
// keeps). Throws UnusableValueError naming the first table (by name), its
// first such row (by id) and that row's first such column. Blocks: run it off
// the UI thread.
void checkValues(const QString& path);

// Before the upgrade of a candidate of `version`: throws
// AppException(kLosingUpgradeMessage) when a table that the upgrade drops
// (AppDatabase::tablesDroppedByUpgrade) holds rows in the file. Blocks.
void checkNothingLost(const QString& path, int version);

// Why the backup just written to `path` would not be restored, for the person
// who made it: the table, the row (its id, and its name where the table has
// one) and the column that a restore refuses, and where in the program that
// value is mended. Blocks: run it off the UI thread.
QString unrestorableBackupMessage(const QString& path, const UnusableValueError& value);
// The same for a backup a restore would refuse for another reason.
QString unrestorableBackupMessage(const QString& reason);

// Every schema fact the comparison uses, one line each, sorted.
QStringList describeSchema(sqlite3* db);

// Throws AppException(kInvalidBackupMessage) unless the two descriptions
// agree. `upgraded`: the candidate was migrated from an older version, so a
// column it gained may carry the constant default its upgrade step needed.
void compareSchemas(const QStringList& candidate, const QStringList& reference, bool upgraded);

}  // namespace venkora
