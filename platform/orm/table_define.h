// The definitions behind ORM_TABLE and ORM_TABLE_CLASSES: every operation of a record, a
// companion and a table class is derived from the column list by the generic functions below
// (DDL, integrity check, mapping, equality, hash, text form, column lists). They instantiate a
// tuple of field descriptions per table, which is slow to compile, so only the one source file
// that holds ORM_TABLE_DEFINE for a set of tables includes this header.
#pragma once

#include "orm/cursor.h"
#include "orm/errors.h"
#include "orm/record.h"
#include "orm/row.h"
#include "orm/schema.h"
#include "orm/table.h"
#include "orm/value.h"

#include <QList>
#include <QPair>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace orm {

// One column's description, bound to the member it reads and writes. member points into Owner,
// field is the member's C++ name, sql the column name, defaultSql and constraint the raw texts
// from the column list, and tag the column's kind. Type is what every generic function below
// dispatches on through FieldTraits.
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

// The leading int takes the 0 that ORM_TABLE_DEFINE writes before the expanded list, since every
// expanded entry starts with a comma. The fields become a tuple in declared order, and each
// generic function below walks that order with std::apply.
template <class... F>
auto makeFields(int, F... f) {
    return std::make_tuple(f...);
}

// The field descriptions of a record or companion: ORM_TABLE_DEFINE defines ormFields for
// each, beside the type, where argument-dependent lookup finds it.
template <class R>
const auto& fieldsOf() {
    // The null pointer only picks the overload by type, because ormFields never touches an object.
    // ORM_TABLE_DEFINE makes it return a function-local static tuple, built on its first call.
    return ormFields(static_cast<const R*>(nullptr));
}

// Strips ColumnValue<T> back to T, so a companion's fields reuse the FieldTraits of the record's
// types. Only the ColumnValue form is defined, so any other type fails to compile.
template <class T>
struct ColumnValueInner;
template <class T>
struct ColumnValueInner<ColumnValue<T>> {
    using type = T;
};

// decay_t is needed because the lambdas' auto parameters deduce const references to Field, not
// Field itself.
template <class F>
using FieldType = typename std::decay_t<F>::Type;

// ---- records ----

template <class R>
bool recordEquals(const R& a, const R& b) {
    // Comparing an object with itself skips the field walk.
    if (&a == &b) return true;
    return std::apply(
        [&](const auto&... f) {
            // The && fold stops at the first field that FieldTraits calls unequal.
            return (FieldTraits<FieldType<decltype(f)>>::equal(a.*(f.member), b.*(f.member)) && ...);
        },
        fieldsOf<R>());
}

// Mixes h into seed with an odd constant and shifts of seed. Because seed feeds each step, the
// same field hashes in another order generally give another result.
inline size_t hashMix(size_t seed, size_t h) { return seed ^ (h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

template <class R>
size_t recordHash(const R& r, size_t seed = 0) {
    // The type's kName is mixed in before any field, so the record type takes part in the hash as
    // well as its values.
    size_t h = hashMix(seed, qHash(QLatin1String(R::kName)));
    std::apply(
        [&](const auto&... f) { ((h = hashMix(h, FieldTraits<FieldType<decltype(f)>>::hash(r.*(f.member)))), ...); },
        fieldsOf<R>());
    return h;
}

template <class R>
QString recordText(const R& r) {
    // Produces Name(field: text, field: text). first suppresses the separator only before the
    // first field, and the comma operator clears it after each append.
    QString out = QLatin1String(R::kName) + QLatin1Char('(');
    bool first = true;
    std::apply(
        [&](const auto&... f) {
            ((out += (first ? QString() : QStringLiteral(", ")) + QLatin1String(f.field) + QLatin1String(": ") +
                     FieldTraits<FieldType<decltype(f)>>::text(r.*(f.member)),
              first = false),
             ...);
        },
        fieldsOf<R>());
    return out + QLatin1Char(')');
}

template <class R>
ColumnList recordColumns(const R& r, bool nullToAbsent) {
    // With nullToAbsent a NULL value leaves its column out of the list; without it every field
    // yields a pair, NULLs included. Table::validate passes true for whole-row writes.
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
        fieldsOf<R>());
    return out;
}

// A plain value is wrapped as it is.
template <class T>
QVariant toVariant(const T& v) {
    return QVariant::fromValue(v);
}
// An empty optional gives an invalid QVariant; a present one gives its value, not an optional
// wrapped in a QVariant.
template <class T>
QVariant toVariant(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

template <class R>
QList<QPair<QString, QVariant>> recordJson(const R& r, const JsonConverter& convert) {
    QList<QPair<QString, QVariant>> out;
    // An empty converter falls back to defaultJsonValue, so date-times become epoch milliseconds.
    // The conditional yields a temporary, and binding it to c keeps it alive until the end of the
    // function.
    const JsonConverter& c = convert ? convert : JsonConverter(defaultJsonValue);
    std::apply(
        [&](const auto&... f) {
            (out.append({QLatin1String(f.field), c(toVariant(r.*(f.member)))}), ...);
        },
        fieldsOf<R>());
    return out;
}

template <class R, class C>
R recordCopyWith(const R& r, const C& changes) {
    R out = r;
    // The nested apply exposes both field packs at once, so one expansion can pair them.
    std::apply(
        [&](const auto&... rf) {
            std::apply(
                [&](const auto&... cf) {
                    // Fields of the record and companion share positions.
                    auto apply = [&](const auto& recordField, const auto& companionField) {
                        const auto& entry = changes.*(companionField.member);
                        // Only present entries overwrite, so absent ones keep the record's value.
                        if (entry.present()) out.*(recordField.member) = entry.value();
                    };
                    (apply(rf, cf), ...);
                },
                fieldsOf<C>());
        },
        fieldsOf<R>());
    return out;
}

// Where each field of R sits in the rows of one result, for keys prefix.column (plain column
// names without a prefix); -1 for a field the result lacks. Every row of a result shares its
// column index, so the positions are found once per result and thread, not once per row: the
// last answer is kept, holding the index so that its address cannot be reused meanwhile.
template <class R>
const std::vector<int>& fieldPositions(const Row& row, const QString& prefix) {
    // Holding the shared_ptr keeps the cached Index alive. A new result therefore cannot get the
    // same address and be mistaken for the cached one.
    struct Last {
        std::shared_ptr<const Row::Index> index;
        QString prefix;
        std::vector<int> positions;
    };
    thread_local Last last;
    // A hit needs both the same index object and the same prefix. Mapping items and then owners
    // from the same joined rows alternates the prefix, so each switch refills the cache.
    if (last.index && last.index == row.index() && last.prefix == prefix) return last.positions;
    last.index = row.index();
    last.prefix = prefix;
    last.positions.clear();
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    // With prefix "items" the field ownerId looks up "items.owner_id"; with no
                    // prefix it looks up "owner_id".
                    const QString key =
                        prefix.isEmpty() ? QLatin1String(f.sql) : prefix + QLatin1Char('.') + QLatin1String(f.sql);
                    const auto* index = row.index().get();
                    // A Row without an index gives -1 for every field. The default iterator is
                    // never dereferenced, because index is tested again before *it.
                    const auto it = index ? index->constFind(key) : Row::Index::const_iterator();
                    last.positions.push_back(index && it != index->constEnd() ? *it : -1);
                }(),
                ...);
        },
        fieldsOf<R>());
    // The returned reference points into the thread's cache. A later call on this thread for
    // another result or prefix overwrites it, so callers finish with one answer before asking
    // again.
    return last.positions;
}

// Maps a result row to a record. Keys are prefix.column when a prefix is given.
template <class R>
R mapRecord(const Row& row, const QString& prefix) {
    R out;
    const std::vector<int>& positions = fieldPositions<R>(row, prefix);
    // n advances in step with the fold, which visits fields in the same declared order in which
    // fieldPositions filled the vector.
    std::size_t n = 0;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using T = FieldType<decltype(f)>;
                    // v is null for a field the result lacks or leaves without a value. Nullable
                    // fields then get T{}, and required ones throw.
                    const SqlValue* v = row.at(positions[n++]);
                    // nullable follows the field's type, not its tag. The OPT bool flag with
                    // default "0" is still required when read, as the flag case of
                    // recordsReadEveryStorageClass shows.
                    if constexpr (FieldTraits<T>::nullable) {
                        // For a nullable field T is itself an optional, so T{} is none.
                        out.*(f.member) = v ? *FieldTraits<T>::fromSql(*v) : T{};
                    } else {
                        std::optional<T> converted = v ? FieldTraits<T>::fromSql(*v) : std::nullopt;
                        // With prefix "items" and the column name, the message reads "Null check
                        // failed: no value for items.name".
                        if (!converted)
                            throw MappingError(QStringLiteral("Null check failed: no value for ") +
                                               (prefix.isEmpty() ? QLatin1String(f.sql)
                                                                 : prefix + QLatin1Char('.') + QLatin1String(f.sql)));
                        out.*(f.member) = std::move(*converted);
                    }
                }(),
                ...);
        },
        fieldsOf<R>());
    return out;
}

// One field of type T (no optional) from column `i` of the cursor: in its own storage class
// directly, in any other through SqlValue, so both give what fromSql gives for a result row's
// value; none only for a NULL.
template <class T>
std::optional<T> readField(const Cursor& row, int i) {
    // A value in its field's own storage class is taken straight from the cursor without building
    // a SqlValue. A bool accepts only Integer here, so 0 gives false and any other integer true;
    // text such as 'yes' falls through to fromSql.
    const Cursor::Type type = row.type(i);
    if constexpr (std::is_same_v<T, QString>) {
        if (type == Cursor::Type::Text) return row.text(i);
    } else if constexpr (std::is_same_v<T, qint64>) {
        if (type == Cursor::Type::Integer) return row.integer(i);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (type == Cursor::Type::Integer) return row.integer(i) != 0;
    } else if constexpr (std::is_same_v<T, double>) {
        if (type == Cursor::Type::Real) return row.real(i);
    }
    // NULL is tested after the fast paths, none of which matches a Null type, so it gives none for
    // every T.
    if (type == Cursor::Type::Null) return std::nullopt;
    return FieldTraits<T>::fromSql(row.value(i));
}

// Reads the current row of a statement whose columns are those of R, in R's order.
template <class R>
R readRecord(const Cursor& row) {
    R out;
    // Columns are taken by position only: column i must hold the i-th declared field. Names are
    // not checked, so the statement has to select exactly these columns in this order.
    int column = 0;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using T = FieldType<decltype(f)>;
                    const int i = column++;
                    if constexpr (FieldTraits<T>::nullable) {
                        // readField gets the inner type, and its optional result is stored as the
                        // field's value directly, so NULL becomes none.
                        out.*(f.member) = readField<BaseTypeT<T>>(row, i);
                    } else {
                        std::optional<T> converted = readField<T>(row, i);
                        if (!converted)
                            throw MappingError(QStringLiteral("Null check failed: no value for ") +
                                               QLatin1String(f.sql));
                        out.*(f.member) = std::move(*converted);
                    }
                }(),
                ...);
        },
        fieldsOf<R>());
    return out;
}

// True when the row holds a non-NULL value for at least one field of R.
template <class R>
bool hasAnyValue(const Row& row, const QString& prefix) {
    // Uses the same cached positions as mapRecord, so mapOrNull's later map with the same prefix
    // finds them without a lookup.
    for (int position : fieldPositions<R>(row, prefix)) {
        const SqlValue* v = row.at(position);
        // A column that is missing or holds NULL does not count; the first non-NULL value ends the
        // walk.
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
                    // Only present entries become columns, in declared order, each converted with
                    // the inner type's FieldTraits.
                    if (entry.present()) out.append({QLatin1String(f.sql), FieldTraits<Inner>::toSql(entry.value())});
                }(),
                ...);
        },
        fieldsOf<C>());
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
                    // A present entry shows as Value(text) and an absent one as Value.absent().
                    // For example, a name of "a" shows as name: Value(a).
                    out += entry.present()
                               ? QLatin1String("Value(") + FieldTraits<Inner>::text(entry.value()) + QLatin1Char(')')
                               : QStringLiteral("Value.absent()");
                }(),
                ...);
        },
        fieldsOf<C>());
    return out + QLatin1Char(')');
}

template <class C>
bool companionEquals(const C& a, const C& b) {
    return std::apply([&](const auto&... f) { return ((a.*(f.member) == b.*(f.member)) && ...); }, fieldsOf<C>());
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
                    // A present entry adds 1 to its value's hash and an absent one gives 0. An
                    // absent entry and a present value whose hash is 0 therefore mix in different
                    // numbers.
                    h = hashMix(h, entry.present() ? FieldTraits<Inner>::hash(entry.value()) + 1 : 0);
                }(),
                ...);
        },
        fieldsOf<C>());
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
                    // nullable, like sqlType, follows FieldTraits of the field's type, not the
                    // tag.
                    c.nullable = FieldTraits<T>::nullable;
                    c.defaultSql = QString::fromUtf8(f.defaultSql);
                    c.constraint = QString::fromUtf8(f.constraint);
                    // Only KEY columns are marked as auto-increment keys.
                    c.autoIncrementKey = f.tag == ColumnTag::KEY;
                    // ColumnInfo's requiredOnInsert, computed from the fields set above, must
                    // agree with the REQ tag. A mismatch throws logic_error the first time info()
                    // builds the description.
                    if (c.requiredOnInsert() != (f.tag == ColumnTag::REQ))
                        throw std::logic_error(std::string("column tag disagrees with its definition: ") + f.sql);
                    columns << c;
                }(),
                ...);
        },
        fieldsOf<R>());
    return TableInfo(QLatin1String(sqlName), columns);
}

}  // namespace orm

// Each entry begins with a comma to follow the 0 passed first to makeFields. Self is the type
// named by the enclosing ormFields.
#define ORM_REC_FIELD(tag, T, f, sql, def, cons) \
    , ::orm::Field<Self, T> { &Self::f, #f, sql, def, cons, ::orm::ColumnTag::tag }
// Companion fields wrap T in ColumnValue, which ColumnValueInner strips again when the generic
// functions convert them.
#define ORM_COMP_FIELD(tag, T, f, sql, def, cons) \
    , ::orm::Field<Self, ::orm::ColumnValue<T>> { &Self::f, #f, sql, def, cons, ::orm::ColumnTag::tag }
// A set Patch member overwrites the companion's entry; an unset one leaves it as it was.
#define ORM_PATCH_APPLY(tag, T, f, sql, def, cons) \
    if (p.f) c.f = *p.f;
// Dispatches on the tag by token pasting. A REQ argument is copied from its .value, and KEY and
// OPT arguments are copied as they are.
#define ORM_INSERT_COPY(tag, T, f, sql, def, cons) ORM_INSERT_COPY_##tag(f)
#define ORM_INSERT_COPY_KEY(f) c.f = a.f;
#define ORM_INSERT_COPY_OPT(f) c.f = a.f;
#define ORM_INSERT_COPY_REQ(f) c.f = a.f.value;

// ORM_TABLE_DEFINE(Unit, UnitsCompanion, Units, UnitsTable, "units", COLUMN_LIST), in the
// namespace of ORM_TABLE and ORM_TABLE_CLASSES with the same arguments: defines what they declare.
#define ORM_TABLE_DEFINE(Record, Companion, Declared, TableClass, sqlName, LIST)                                       \
    inline const auto& ormFields(const Companion*) {                                                                   \
        using Self = Companion;                                                                                        \
        static const auto f = ::orm::makeFields(0 LIST(ORM_COMP_FIELD));                                               \
        return f;                                                                                                      \
    }                                                                                                                  \
    inline const auto& ormFields(const Record*) {                                                                      \
        using Self = Record;                                                                                           \
        static const auto f = ::orm::makeFields(0 LIST(ORM_REC_FIELD));                                                \
        return f;                                                                                                      \
    }                                                                                                                  \
    Companion Companion::insert(const InsertArgs& a) {                                                                 \
        Companion c;                                                                                                   \
        LIST(ORM_INSERT_COPY)                                                                                          \
        return c;                                                                                                      \
    }                                                                                                                  \
    Companion Companion::copyWith(const Patch& p) const {                                                              \
        Companion c = *this;                                                                                           \
        LIST(ORM_PATCH_APPLY)                                                                                          \
        return c;                                                                                                      \
    }                                                                                                                  \
    ::orm::ColumnList Companion::toColumns(bool) const { return ::orm::companionColumns(*this); }                      \
    QString Companion::toString() const { return ::orm::companionText(*this); }                                        \
    bool operator==(const Companion& a, const Companion& b) { return ::orm::companionEquals(a, b); }                   \
    size_t qHash(const Companion& c, size_t seed) { return ::orm::companionHash(c, seed); }                            \
    Record Record::copyWith(const Companion& changes) const { return ::orm::recordCopyWith(*this, changes); }          \
    ::orm::ColumnList Record::toColumns(bool nullToAbsent) const { return ::orm::recordColumns(*this, nullToAbsent); } \
    QList<QPair<QString, QVariant>> Record::toJson(const ::orm::JsonConverter& convert) const {                        \
        return ::orm::recordJson(*this, convert);                                                                      \
    }                                                                                                                  \
    QString Record::toString() const { return ::orm::recordText(*this); }                                              \
    bool operator==(const Record& a, const Record& b) { return ::orm::recordEquals(a, b); }                            \
    size_t qHash(const Record& r, size_t seed) { return ::orm::recordHash(r, seed); }                                  \
    const ::orm::TableInfo& TableClass::info() {                                                                       \
        static const ::orm::TableInfo table = ::orm::buildTableInfo<Record>(kSqlName);                                 \
        return table;                                                                                                  \
    }                                                                                                                  \
    Record TableClass::map(const ::orm::Row& row, const QString& tablePrefix) const {                                  \
        return ::orm::mapRecord<Record>(row, tablePrefix);                                                             \
    }                                                                                                                  \
    Record TableClass::read(const ::orm::Cursor& row) const { return ::orm::readRecord<Record>(row); }                 \
    std::optional<Record> TableClass::mapOrNull(const ::orm::Row& row, const QString& tablePrefix) const {             \
        if (::orm::hasAnyValue<Record>(row, tablePrefix)) return map(row, tablePrefix);                                \
        return std::nullopt;                                                                                           \
    }                                                                                                                  \
    std::function<Record(const ::orm::Row&)> TableClass::mapper() const {                                              \
        return [](const ::orm::Row& row) { return ::orm::mapRecord<Record>(row, {}); };                                \
    }
