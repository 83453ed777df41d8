// Row records and companions, written once as a table's column list (an X-macro). ORM_TABLE
// declares the record, the companion and their operations; nothing here instantiates the
// templates that implement them, so a file that only reads or passes records stays cheap to
// compile. ORM_TABLE_CLASSES (orm/table.h) declares the table description from the same list,
// and ORM_TABLE_DEFINE (orm/table_define.h) defines every operation once, in one source file.
#pragma once

#include "orm/value.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace orm {

// KEY: the auto-increment id; REQ: required on insert; OPT: nullable or has a default.
enum class ColumnTag { KEY, REQ, OPT };

// A required argument of an insert companion: it has no default, so leaving it out of a
// designated initializer does not compile.
template <class T>
struct Required {
    template <class U>
    requires std::is_constructible_v<T, U&&> Required(U&& v)
        : value(std::forward<U>(v)) {}  // NOLINT: implicit by design
    T value;
};

using JsonConverter = std::function<QVariant(const QVariant&)>;
// Date-times become milliseconds since 1970-01-01 00:00 UTC; everything else passes unchanged.
QVariant defaultJsonValue(const QVariant& v);

}  // namespace orm

// ---- the macros that turn one column list into the record and its companion ----
// Each entry: X(tag, Type, field, "sql_name", "default", "constraint"), tag KEY, REQ or OPT;
// Type is qint64, double, QString, bool or QDateTime, wrapped in std::optional when nullable;
// "" stands for no default / no constraint.

#define ORM_REC_MEMBER(tag, T, f, sql, def, cons) T f{};
#define ORM_COMP_MEMBER(tag, T, f, sql, def, cons) ::orm::ColumnValue<T> f{};
#define ORM_PATCH_MEMBER(tag, T, f, sql, def, cons) std::optional<::orm::ColumnValue<T>> f{};
#define ORM_INSERT_MEMBER(tag, T, f, sql, def, cons) ORM_INSERT_MEMBER_##tag(T, f)
#define ORM_INSERT_MEMBER_KEY(T, f) ::orm::ColumnValue<T> f{};
#define ORM_INSERT_MEMBER_OPT(T, f) ::orm::ColumnValue<T> f{};
#define ORM_INSERT_MEMBER_REQ(T, f) ::orm::Required<T> f;

// ORM_TABLE(Unit, UnitsCompanion, Units, UnitsTable, "units", COLUMN_LIST): the record Unit,
// the companion UnitsCompanion with its patch and insert arguments. The table names and the
// SQL name are those of ORM_TABLE_CLASSES and ORM_TABLE_DEFINE, which take the same arguments.
// qHash has a one-argument overload instead of a default seed: a friend declaration with a
// default argument would have to be its definition.
#define ORM_TABLE(Record, Companion, Declared, TableClass, sqlName, LIST)                       \
    struct Companion##Patch {                                                                   \
        LIST(ORM_PATCH_MEMBER)                                                                  \
    };                                                                                          \
    struct Companion##InsertArgs {                                                              \
        LIST(ORM_INSERT_MEMBER)                                                                 \
    };                                                                                          \
    struct Companion {                                                                          \
        using Self = Companion;                                                                 \
        using Patch = Companion##Patch;                                                         \
        using InsertArgs = Companion##InsertArgs;                                               \
        static constexpr const char* kName = #Companion;                                        \
        LIST(ORM_COMP_MEMBER)                                                                   \
        static Companion insert(const InsertArgs& a);                                           \
        Companion copyWith(const Patch& p = {}) const;                                          \
        ::orm::ColumnList toColumns(bool = false) const;                                        \
        QString toString() const;                                                               \
        friend bool operator==(const Companion& a, const Companion& b);                         \
        friend size_t qHash(const Companion& c, size_t seed);                                   \
        friend size_t qHash(const Companion& c) { return qHash(c, size_t(0)); }                 \
    };                                                                                          \
    struct Record {                                                                             \
        using Self = Record;                                                                    \
        static constexpr const char* kName = #Record;                                           \
        LIST(ORM_REC_MEMBER)                                                                    \
        Record copyWith(const Companion& changes = {}) const;                                   \
        ::orm::ColumnList toColumns(bool nullToAbsent = false) const;                           \
        QList<QPair<QString, QVariant>> toJson(const ::orm::JsonConverter& convert = {}) const; \
        QString toString() const;                                                               \
        friend bool operator==(const Record& a, const Record& b);                               \
        friend size_t qHash(const Record& r, size_t seed);                                      \
        friend size_t qHash(const Record& r) { return qHash(r, size_t(0)); }                    \
    };
