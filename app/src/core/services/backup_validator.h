#pragma once
// The check a file must pass before it may replace the application's
// database: a restore never closes the live database for bytes that SQLite
// could not open as this application's data.

#include <QByteArray>
#include <QString>

namespace venkora {

// The message of every refusal.
inline const QString kInvalidBackupMessage = QStringLiteral("File bukan backup database yang valid");

// Returns when `bytes` are a whole SQLite database of this application: the
// SQLite header with a sane page size and a length that matches it, a
// read-only open of the bytes in memory whose PRAGMA quick_check answers
// "ok", user_version 1 or more, and the tables units, materials, analyses and
// projects. Otherwise throws AppException(kInvalidBackupMessage). Any input
// is safe: nothing is written, and no SQL of the candidate's schema is run.
void validateBackupBytes(const QByteArray& bytes);

}  // namespace venkora
