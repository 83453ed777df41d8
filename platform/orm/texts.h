#pragma once
// The texts the object-relational layer shows the user itself. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace orm {

struct Texts {
    // A single-row read that found no row; %1: the table.
    QString noRow = QStringLiteral("No row found in table %1");
    // A single-row read that found several; %1: how many, %2: the table.
    QString severalRows = QStringLiteral("Found %1 rows in table %2 where one was expected");
    // A request to a closed database.
    QString closed = QStringLiteral("The database connection is closed");

    // SQLite's own failures that reach the user, by primary result code. An
    // empty text keeps SQLite's own (English) message.
    QString busy;          // SQLITE_BUSY, SQLITE_LOCKED: "database is locked"
    QString notADatabase;  // SQLITE_NOTADB: "file is not a database"
    QString cantOpen;      // SQLITE_CANTOPEN: "unable to open database file"
    QString full;          // SQLITE_FULL: "database or disk is full"
    QString readOnly;      // SQLITE_READONLY: "attempt to write a readonly database"
    QString corrupt;       // SQLITE_CORRUPT: "database disk image is malformed"
    QString ioError;       // SQLITE_IOERR: "disk I/O error"
    // By extended result code, before the primary one.
    QString moved;  // SQLITE_READONLY_DBMOVED: the file was moved, replaced or deleted under the connection

    // An insert that found no free id: the table's counter reached the largest integer
    // (SQLite tells it as SQLITE_FULL, like a full disk). %1: the table.
    QString idsExhausted = QStringLiteral("No free id is left in table %1");
};

// The message a SqliteError carries for result code `code` (primary or
// extended): the text of the table above for its extended code, else for its
// primary code, else `sqliteText`.
QString sqliteMessage(int code, const QString& sqliteText);

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace orm
