// Descriptions of tables and columns, from which statements and integrity checks are made.
// Identifiers in SQL only ever come from these descriptions; values are always bound.
#pragma once

#include "orm/value.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace orm {

// Quotes an identifier for SQL ("order" -> "\"order\"").
QString quoted(const QString& identifier);

struct ColumnInfo {
    QString table;    // SQL name of the owning table
    QString name;     // SQL name
    QString field;    // name of the field in records and companions
    QString sqlType;  // INTEGER, REAL or TEXT
    bool nullable = false;
    QString defaultSql;  // empty: no default
    QString constraint;  // empty: no constraint
    bool autoIncrementKey = false;

    bool hasDefault() const { return !defaultSql.isEmpty(); }
    bool requiredOnInsert() const { return !nullable && !hasDefault() && !autoIncrementKey; }
    // "name" TYPE NULL|NOT NULL [DEFAULT d] [constraint]
    QString definition() const;
    // "table"."name"
    QString qualified(const QString& tableAlias = {}) const;
};

class TableInfo {
public:
    TableInfo() = default;
    TableInfo(QString name, QList<ColumnInfo> columns);

    const QString& name() const { return name_; }
    const QList<ColumnInfo>& columns() const { return columns_; }
    // nullptr when the table has no such column
    const ColumnInfo* column(const QString& sqlName) const;
    // The key: the auto-increment column (id).
    const ColumnInfo& key() const;

    QString createStatement() const;
    QString addColumnStatement(const QString& column) const;
    QString dropStatement() const;

    // The integrity check of a write. values: the columns the write gives (a companion's present
    // columns, a record's non-null ones); asInsert: inserts and whole-row replaces. Throws
    // InvalidDataError naming `subject()` (the text form of the companion or record) on failure.
    void validate(const ColumnList& values, bool asInsert, const std::function<QString()>& subject) const;

private:
    QString name_;
    QList<ColumnInfo> columns_;
};

}  // namespace orm
