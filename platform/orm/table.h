// Typed tables. A table is written once as a column list (an X-macro); ORM_TABLE turns that list
// into the row record, the companion, the column description and the table description, and
// the generic functions below derive every operation (DDL, integrity check, mapping, equality,
// hash, text form, column lists) from the same list.
#pragma once

#include "orm/errors.h"
#include "orm/query.h"
#include "orm/row.h"
#include "orm/schema.h"
#include "orm/value.h"

#include <QList>
#include <QPair>
#include <QVariant>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace orm {

// KEY: the auto-increment id; REQ: required on insert; OPT: nullable or has a default.
enum class ColumnTag { KEY, REQ, OPT };

template <class Owner, class T>
struct Field {
    using Type = T;
    T Owner::*member;
    const char* field;
    const char* sql;
    const char* defaultSql;
    const char* constraint;
    ColumnTag tag;
};

template <class... F>
auto makeFields(int, F... f) {
    return std::make_tuple(f...);
}

// A required argument of an insert companion: it has no default, so leaving it out of a
// designated initializer does not compile.
template <class T>
struct Required {
    template <class U>
    requires std::is_constructible_v<T, U&&> Required(U&& v)
        : value(std::forward<U>(v)) {}  // NOLINT: implicit by design
    T value;
};

template <class T>
struct ColumnValueInner;
template <class T>
struct ColumnValueInner<ColumnValue<T>> {
    using type = T;
};

template <class F>
using FieldType = typename std::decay_t<F>::Type;

// ---- records ----

template <class R>
bool recordEquals(const R& a, const R& b) {
    if (&a == &b) return true;
    return std::apply(
        [&](const auto&... f) {
            return (FieldTraits<FieldType<decltype(f)>>::equal(a.*(f.member), b.*(f.member)) && ...);
        },
        R::fields());
}

inline size_t hashMix(size_t seed, size_t h) { return seed ^ (h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

template <class R>
size_t recordHash(const R& r, size_t seed = 0) {
    size_t h = hashMix(seed, qHash(QLatin1String(R::kName)));
    std::apply(
        [&](const auto&... f) { ((h = hashMix(h, FieldTraits<FieldType<decltype(f)>>::hash(r.*(f.member)))), ...); },
        R::fields());
    return h;
}

template <class R>
QString recordText(const R& r) {
    QString out = QLatin1String(R::kName) + QLatin1Char('(');
    bool first = true;
    std::apply(
        [&](const auto&... f) {
            ((out += (first ? QString() : QStringLiteral(", ")) + QLatin1String(f.field) + QLatin1String(": ") +
                     FieldTraits<FieldType<decltype(f)>>::text(r.*(f.member)),
              first = false),
             ...);
        },
        R::fields());
    return out + QLatin1Char(')');
}

template <class R>
ColumnList recordColumns(const R& r, bool nullToAbsent) {
    ColumnList out;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    SqlValue v = FieldTraits<FieldType<decltype(f)>>::toSql(r.*(f.member));
                    if (!(nullToAbsent && isNull(v))) out.append({QLatin1String(f.sql), std::move(v)});
                }(),
                ...);
        },
        R::fields());
    return out;
}

using JsonConverter = std::function<QVariant(const QVariant&)>;
// Date-times become milliseconds since 1970-01-01 00:00 UTC; everything else passes unchanged.
QVariant defaultJsonValue(const QVariant& v);

template <class T>
QVariant toVariant(const T& v) {
    return QVariant::fromValue(v);
}
template <class T>
QVariant toVariant(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

template <class R>
QList<QPair<QString, QVariant>> recordJson(const R& r, const JsonConverter& convert) {
    QList<QPair<QString, QVariant>> out;
    const JsonConverter& c = convert ? convert : JsonConverter(defaultJsonValue);
    std::apply(
        [&](const auto&... f) {
            (out.append({QLatin1String(f.field), c(toVariant(r.*(f.member)))}), ...);
        },
        R::fields());
    return out;
}

template <class R, class C>
R recordCopyWith(const R& r, const C& changes) {
    R out = r;
    std::apply(
        [&](const auto&... rf) {
            std::apply(
                [&](const auto&... cf) {
                    // Fields of the record and companion share positions.
                    auto apply = [&](const auto& recordField, const auto& companionField) {
                        const auto& entry = changes.*(companionField.member);
                        if (entry.present()) out.*(recordField.member) = entry.value();
                    };
                    (apply(rf, cf), ...);
                },
                C::fields());
        },
        R::fields());
    return out;
}

// Where each field of R sits in the rows of one result, for keys prefix.column (plain column
// names without a prefix); -1 for a field the result lacks. Every row of a result shares its
// column index, so the positions are found once per result and thread, not once per row: the
// last answer is kept, holding the index so that its address cannot be reused meanwhile.
template <class R>
const std::vector<int>& fieldPositions(const Row& row, const QString& prefix) {
    struct Last {
        std::shared_ptr<const Row::Index> index;
        QString prefix;
        std::vector<int> positions;
    };
    thread_local Last last;
    if (last.index && last.index == row.index() && last.prefix == prefix) return last.positions;
    last.index = row.index();
    last.prefix = prefix;
    last.positions.clear();
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    const QString key =
                        prefix.isEmpty() ? QLatin1String(f.sql) : prefix + QLatin1Char('.') + QLatin1String(f.sql);
                    const auto* index = row.index().get();
                    const auto it = index ? index->constFind(key) : Row::Index::const_iterator();
                    last.positions.push_back(index && it != index->constEnd() ? *it : -1);
                }(),
                ...);
        },
        R::fields());
    return last.positions;
}

// Maps a result row to a record. Keys are prefix.column when a prefix is given.
template <class R>
R mapRecord(const Row& row, const QString& prefix) {
    R out;
    const std::vector<int>& positions = fieldPositions<R>(row, prefix);
    std::size_t n = 0;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using T = FieldType<decltype(f)>;
                    const SqlValue* v = row.at(positions[n++]);
                    if constexpr (FieldTraits<T>::nullable) {
                        out.*(f.member) = v ? *FieldTraits<T>::fromSql(*v) : T{};
                    } else {
                        std::optional<T> converted = v ? FieldTraits<T>::fromSql(*v) : std::nullopt;
                        if (!converted)
                            throw MappingError(QStringLiteral("Null check failed: no value for ") +
                                               (prefix.isEmpty() ? QLatin1String(f.sql)
                                                                 : prefix + QLatin1Char('.') + QLatin1String(f.sql)));
                        out.*(f.member) = std::move(*converted);
                    }
                }(),
                ...);
        },
        R::fields());
    return out;
}

// True when the row holds a non-NULL value for at least one field of R.
template <class R>
bool hasAnyValue(const Row& row, const QString& prefix) {
    for (int position : fieldPositions<R>(row, prefix)) {
        const SqlValue* v = row.at(position);
        if (v && !isNull(*v)) return true;
    }
    return false;
}

// ---- companions ----

template <class C>
ColumnList companionColumns(const C& c) {
    ColumnList out;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using Inner = typename ColumnValueInner<FieldType<decltype(f)>>::type;
                    const auto& entry = c.*(f.member);
                    if (entry.present()) out.append({QLatin1String(f.sql), FieldTraits<Inner>::toSql(entry.value())});
                }(),
                ...);
        },
        C::fields());
    return out;
}

template <class C>
QString companionText(const C& c) {
    QString out = QLatin1String(C::kName) + QLatin1Char('(');
    bool first = true;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using Inner = typename ColumnValueInner<FieldType<decltype(f)>>::type;
                    const auto& entry = c.*(f.member);
                    if (!first) out += QLatin1String(", ");
                    first = false;
                    out += QLatin1String(f.field) + QLatin1String(": ");
                    out += entry.present()
                               ? QLatin1String("Value(") + FieldTraits<Inner>::text(entry.value()) + QLatin1Char(')')
                               : QStringLiteral("Value.absent()");
                }(),
                ...);
        },
        C::fields());
    return out + QLatin1Char(')');
}

template <class C>
bool companionEquals(const C& a, const C& b) {
    return std::apply([&](const auto&... f) { return ((a.*(f.member) == b.*(f.member)) && ...); }, C::fields());
}

template <class C>
size_t companionHash(const C& c, size_t seed = 0) {
    size_t h = hashMix(seed, qHash(QLatin1String(C::kName)));
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using Inner = typename ColumnValueInner<FieldType<decltype(f)>>::type;
                    const auto& entry = c.*(f.member);
                    h = hashMix(h, entry.present() ? FieldTraits<Inner>::hash(entry.value()) + 1 : 0);
                }(),
                ...);
        },
        C::fields());
    return h;
}

// ---- table descriptions ----

template <class R>
TableInfo buildTableInfo(const char* sqlName) {
    QList<ColumnInfo> columns;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using T = FieldType<decltype(f)>;
                    ColumnInfo c;
                    c.name = QLatin1String(f.sql);
                    c.field = QLatin1String(f.field);
                    c.sqlType = QLatin1String(FieldTraits<T>::sqlType);
                    c.nullable = FieldTraits<T>::nullable;
                    c.defaultSql = QString::fromUtf8(f.defaultSql);
                    c.constraint = QString::fromUtf8(f.constraint);
                    c.autoIncrementKey = f.tag == ColumnTag::KEY;
                    if (c.requiredOnInsert() != (f.tag == ColumnTag::REQ))
                        throw std::logic_error(std::string("column tag disagrees with its definition: ") + f.sql);
                    columns << c;
                }(),
                ...);
        },
        R::fields());
    return TableInfo(QLatin1String(sqlName), columns);
}

// Base of every table description: the description of its columns and the row mapping.
template <class Derived, class R, class C>
class Table {
public:
    using Record = R;
    using Companion = C;

    static const TableInfo& info() {
        static const TableInfo table = buildTableInfo<R>(Derived::kSqlName);
        return table;
    }
    static QString sqlName() { return QLatin1String(Derived::kSqlName); }
    static const QList<ColumnInfo>& tableColumns() { return info().columns(); }

    // The record of one result row; a required field without a value throws MappingError.
    R map(const Row& row, const QString& tablePrefix = {}) const { return mapRecord<R>(row, tablePrefix); }

    // For joined rows: none when every column of this table is NULL or missing in the row.
    std::optional<R> mapOrNull(const Row& row, const QString& tablePrefix) const {
        if (hasAnyValue<R>(row, tablePrefix)) return map(row, tablePrefix);
        return std::nullopt;
    }

    // The mapping as a function value bound to this table.
    std::function<R(const Row&)> mapper() const {
        return [](const Row& row) { return mapRecord<R>(row, {}); };
    }

    // The integrity check of a companion (present columns; asInsert for inserts).
    static void validate(const C& companion, bool asInsert) {
        info().validate(companion.toColumns(), asInsert, [&] { return companion.toString(); });
    }
    // The integrity check of a record for a whole-row write (always as an insert).
    static void validate(const R& record) {
        info().validate(record.toColumns(true), true, [&] { return record.toString(); });
    }
};

}  // namespace orm

// ---- the macros that turn one column list into the whole family ----
// Each entry: X(tag, Type, field, "sql_name", "default", "constraint"), tag KEY, REQ or OPT;
// Type is qint64, double, QString, bool or QDateTime, wrapped in std::optional when nullable;
// "" stands for no default / no constraint.

#define ORM_REC_MEMBER(tag, T, f, sql, def, cons) T f{};
#define ORM_REC_FIELD(tag, T, f, sql, def, cons) \
    , ::orm::Field<Self, T> { &Self::f, #f, sql, def, cons, ::orm::ColumnTag::tag }
#define ORM_COMP_MEMBER(tag, T, f, sql, def, cons) ::orm::ColumnValue<T> f{};
#define ORM_COMP_FIELD(tag, T, f, sql, def, cons) \
    , ::orm::Field<Self, ::orm::ColumnValue<T>> { &Self::f, #f, sql, def, cons, ::orm::ColumnTag::tag }
#define ORM_PATCH_MEMBER(tag, T, f, sql, def, cons) std::optional<::orm::ColumnValue<T>> f{};
#define ORM_PATCH_APPLY(tag, T, f, sql, def, cons) \
    if (p.f) c.f = *p.f;
#define ORM_INSERT_MEMBER(tag, T, f, sql, def, cons) ORM_INSERT_MEMBER_##tag(T, f)
#define ORM_INSERT_MEMBER_KEY(T, f) ::orm::ColumnValue<T> f{};
#define ORM_INSERT_MEMBER_OPT(T, f) ::orm::ColumnValue<T> f{};
#define ORM_INSERT_MEMBER_REQ(T, f) ::orm::Required<T> f;
#define ORM_INSERT_COPY(tag, T, f, sql, def, cons) ORM_INSERT_COPY_##tag(f)
#define ORM_INSERT_COPY_KEY(f) c.f = a.f;
#define ORM_INSERT_COPY_OPT(f) c.f = a.f;
#define ORM_INSERT_COPY_REQ(f) c.f = a.f.value;
#define ORM_TABLE_COLUMN(tag, T, f, sql, def, cons) ::orm::Column<::orm::BaseTypeT<T>> f{kSqlName, sql};

// ORM_TABLE(Unit, UnitsCompanion, Units, UnitsTable, "units", COLUMN_LIST)
#define ORM_TABLE(Record, Companion, Declared, TableClass, sqlName, LIST)                                       \
    struct Companion##Patch {                                                                                   \
        LIST(ORM_PATCH_MEMBER)                                                                                  \
    };                                                                                                          \
    struct Companion##InsertArgs {                                                                              \
        LIST(ORM_INSERT_MEMBER)                                                                                 \
    };                                                                                                          \
    struct Companion {                                                                                          \
        using Self = Companion;                                                                                 \
        using Patch = Companion##Patch;                                                                         \
        using InsertArgs = Companion##InsertArgs;                                                               \
        static constexpr const char* kName = #Companion;                                                        \
        LIST(ORM_COMP_MEMBER)                                                                                   \
        static Companion insert(const InsertArgs& a) {                                                          \
            Companion c;                                                                                        \
            LIST(ORM_INSERT_COPY)                                                                               \
            return c;                                                                                           \
        }                                                                                                       \
        Companion copyWith(const Patch& p = {}) const {                                                         \
            Companion c = *this;                                                                                \
            LIST(ORM_PATCH_APPLY)                                                                               \
            return c;                                                                                           \
        }                                                                                                       \
        ::orm::ColumnList toColumns(bool = false) const { return ::orm::companionColumns(*this); }              \
        QString toString() const { return ::orm::companionText(*this); }                                        \
        friend bool operator==(const Companion& a, const Companion& b) { return ::orm::companionEquals(a, b); } \
        friend size_t qHash(const Companion& c, size_t seed = 0) { return ::orm::companionHash(c, seed); }      \
        static const auto& fields() {                                                                           \
            static const auto f = ::orm::makeFields(0 LIST(ORM_COMP_FIELD));                                    \
            return f;                                                                                           \
        }                                                                                                       \
    };                                                                                                          \
    struct Record {                                                                                             \
        using Self = Record;                                                                                    \
        static constexpr const char* kName = #Record;                                                           \
        LIST(ORM_REC_MEMBER)                                                                                    \
        Record copyWith(const Companion& changes = {}) const { return ::orm::recordCopyWith(*this, changes); }  \
        ::orm::ColumnList toColumns(bool nullToAbsent = false) const {                                          \
            return ::orm::recordColumns(*this, nullToAbsent);                                                   \
        }                                                                                                       \
        QList<QPair<QString, QVariant>> toJson(const ::orm::JsonConverter& convert = {}) const {                \
            return ::orm::recordJson(*this, convert);                                                           \
        }                                                                                                       \
        QString toString() const { return ::orm::recordText(*this); }                                           \
        friend bool operator==(const Record& a, const Record& b) { return ::orm::recordEquals(a, b); }          \
        friend size_t qHash(const Record& r, size_t seed = 0) { return ::orm::recordHash(r, seed); }            \
        static const auto& fields() {                                                                           \
            static const auto f = ::orm::makeFields(0 LIST(ORM_REC_FIELD));                                     \
            return f;                                                                                           \
        }                                                                                                       \
    };                                                                                                          \
    class Declared {                                                                                            \
    public:                                                                                                     \
        static constexpr const char* kSqlName = sqlName;                                                        \
        LIST(ORM_TABLE_COLUMN)                                                                                  \
    };                                                                                                          \
    class TableClass : public Declared, public ::orm::Table<TableClass, Record, Companion> {                    \
    public:                                                                                                     \
        using Declared::kSqlName;                                                                               \
    };
