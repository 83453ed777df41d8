// Errors raised by the database layer. Each carries its text as what().
#pragma once

#include <QByteArray>
#include <QString>

#include "orm/texts.h"

#include <stdexcept>

namespace orm {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// SQLite refused a statement or could not open the file. The text is the
// application's for the failures a user meets (a locked, full, unreadable or
// foreign file, see Texts), SQLite's own otherwise.
class SqliteError : public DatabaseError {
public:
    SqliteError(int code, const QString& message) : DatabaseError(sqliteMessage(code, message)), code_(code) {}
    // A failure about the file `file` (its opening): the text names it.
    SqliteError(int code, const QString& message, const QString& file)
        : DatabaseError(sqliteMessage(code, message) + QStringLiteral(" (") + file + QLatin1Char(')')), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// A write refused by a table's integrity check before any statement was sent.
class InvalidDataError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A stored row that cannot become a record (a NULL or missing value in a required field).
class MappingError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A single-row read that found no row or more than one.
class RowCountError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A request to a database that was closed.
class ClosedError : public DatabaseError {
public:
    ClosedError() : DatabaseError(texts().closed) {}
};

}  // namespace orm
