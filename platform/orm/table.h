// Table descriptions. ORM_TABLE_CLASSES turns a table's column list (the one ORM_TABLE made the
// record and companion from, orm/record.h) into the typed columns that conditions and orderings
// are written with, and the table class that sessions read and write through. The operations
// that walk the column list (the column description, the row mapping) are only declared here;
// ORM_TABLE_DEFINE (orm/table_define.h) defines them once, in one source file.
#pragma once

#include "orm/cursor.h"
#include "orm/query.h"
#include "orm/record.h"
#include "orm/row.h"
#include "orm/schema.h"
#include "orm/value.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orm {

// Base of every table class: what follows from the table's own description (Derived::info(),
// declared by ORM_TABLE_CLASSES) without walking its columns again.
template <class Derived, class R, class C>
class Table {
public:
    using Record = R;
    using Companion = C;

    static QString sqlName() { return QLatin1String(Derived::kSqlName); }

    // The integrity check of a companion (present columns; asInsert for inserts).
    static void validate(const C& companion, bool asInsert) {
        Derived::info().validate(companion.toColumns(), asInsert, [&] { return companion.toString(); });
    }
    // The integrity check of a record for a whole-row write (always as an insert).
    static void validate(const R& record) {
        Derived::info().validate(record.toColumns(true), true, [&] { return record.toString(); });
    }
};

}  // namespace orm

#define ORM_TABLE_COLUMN(tag, T, f, sql, def, cons) ::orm::Column<::orm::BaseTypeT<T>> f{kSqlName, sql};

// ORM_TABLE_CLASSES(Unit, UnitsCompanion, Units, UnitsTable, "units", COLUMN_LIST), after
// ORM_TABLE with the same arguments: Units holds the typed columns, UnitsTable adds the
// description and the mapping of result rows to records.
#define ORM_TABLE_CLASSES(RecordType, CompanionType, Declared, TableClass, sqlNameText, LIST)         \
    class Declared {                                                                                  \
    public:                                                                                           \
        static constexpr const char* kSqlName = sqlNameText;                                          \
        LIST(ORM_TABLE_COLUMN)                                                                        \
    };                                                                                                \
    class TableClass : public Declared, public ::orm::Table<TableClass, RecordType, CompanionType> {  \
    public:                                                                                           \
        using Declared::kSqlName;                                                                     \
        /* The columns, defaults and constraints, made once. */                                       \
        static const ::orm::TableInfo& info();                                                        \
        /* The record of one result row; a required field without a value throws MappingError. */     \
        RecordType map(const ::orm::Row& row, const QString& tablePrefix = {}) const;                 \
        /* The same from the current row of a statement that selects the table's columns in their */  \
        /* declared order, and nothing else (Session::selectEach). */                                 \
        RecordType read(const ::orm::Cursor& row) const;                                              \
        /* For joined rows: none when every column of this table is NULL or missing in the row. */    \
        std::optional<RecordType> mapOrNull(const ::orm::Row& row, const QString& tablePrefix) const; \
        /* The mapping as a function value bound to this table. */                                    \
        std::function<RecordType(const ::orm::Row&)> mapper() const;                                  \
    };
