// The current row of a running statement, read where SQLite holds it: a value is made only when
// the caller asks for its column, so reading a table into records copies each text once, from
// SQLite straight into the record's field.
#pragma once

#include "orm/value.h"

#include <QString>

struct sqlite3_stmt;

namespace orm {

class Cursor {
public:
    // SQLite's storage classes (a BLOB reads as text).
    enum class Type { Null, Integer, Real, Text };

    explicit Cursor(sqlite3_stmt* stmt) : stmt_(stmt) {}

    // The same row seen from its column `first` on: the result's column first + i is this
    // cursor's column i. A joined read hands each table its own part of the row this way.
    Cursor from(int first) const { return Cursor(stmt_, first_ + first); }

    int columnCount() const;
    Type type(int column) const;
    bool isNull(int column) const { return type(column) == Type::Null; }
    // The column's value in its own storage class, as a result row holds it.
    SqlValue value(int column) const;
    // The column's value in the named class; only for a column of that class (type()).
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;

private:
    Cursor(sqlite3_stmt* stmt, int first) : stmt_(stmt), first_(first) {}

    sqlite3_stmt* stmt_;
    int first_ = 0;  // the result's column that is column 0 here
};

}  // namespace orm
