// Values that cross the boundary between C++ fields and SQLite columns.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace orm {

// One stored value as SQLite hands it over or takes it: NULL, INTEGER, REAL or TEXT.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;

inline bool isNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }

// Pairs of SQL column name and value, in declared order.
using ColumnList = QList<QPair<QString, SqlValue>>;

// Shortest decimal text that reads back as the same double: plain notation with at least one
// digit after the point for 0 and magnitudes in [1e-6, 1e21), exponent notation outside.
QString formatReal(double value);

// Local date-time text: yyyy-MM-dd HH:mm:ss.zzz, with a trailing Z for UTC values.
QString formatDateTime(const QDateTime& value);

// The value of one column in a write: absent (not written) or given.
template <class T>
class ColumnValue {
public:
    using ValueType = T;

    ColumnValue() = default;
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, ColumnValue>) ColumnValue(U&& v)
        : value_(std::in_place, std::forward<U>(v)) {}  // NOLINT: implicit by design

    static ColumnValue absent() { return ColumnValue(); }

    bool present() const { return value_.has_value(); }
    const T& value() const { return *value_; }

    friend bool operator==(const ColumnValue& a, const ColumnValue& b) {
        if (a.present() != b.present()) return false;
        return !a.present() || FieldEq(a.value(), b.value());
    }

private:
    template <class V>
    static bool FieldEq(const V& a, const V& b);
    std::optional<T> value_;
};

// Shorthand for a given entry: Value(3.0), Value<std::optional<QString>>(std::nullopt).
template <class T>
ColumnValue<std::decay_t<T>> Value(T&& v) {
    return ColumnValue<std::decay_t<T>>(std::forward<T>(v));
}

// How each field type is stored, read back, compared, hashed and written as text.
template <class T>
struct FieldTraits;

template <>
struct FieldTraits<qint64> {
    static constexpr bool nullable = false;
    static constexpr const char* sqlType = "INTEGER";
    static SqlValue toSql(qint64 v) { return v; }
    static std::optional<qint64> fromSql(const SqlValue& v) {
        if (auto p = std::get_if<qint64>(&v)) return *p;
        if (auto p = std::get_if<double>(&v)) return qint64(*p);
        if (auto p = std::get_if<QString>(&v)) return p->toLongLong();
        return std::nullopt;
    }
    static bool equal(qint64 a, qint64 b) { return a == b; }
    static size_t hash(qint64 v) { return qHash(v); }
    static QString text(qint64 v) { return QString::number(v); }
};

template <>
struct FieldTraits<double> {
    static constexpr bool nullable = false;
    static constexpr const char* sqlType = "REAL";
    static SqlValue toSql(double v) { return v; }
    static std::optional<double> fromSql(const SqlValue& v) {
        if (auto p = std::get_if<double>(&v)) return *p;
        if (auto p = std::get_if<qint64>(&v)) return double(*p);
        if (auto p = std::get_if<QString>(&v)) return p->toDouble();
        return std::nullopt;
    }
    static bool equal(double a, double b) { return a == b; }
    static size_t hash(double v) { return v == 0.0 ? 0 : qHash(v); }
    static QString text(double v) { return formatReal(v); }
};

template <>
struct FieldTraits<QString> {
    static constexpr bool nullable = false;
    static constexpr const char* sqlType = "TEXT";
    static SqlValue toSql(const QString& v) { return v; }
    static std::optional<QString> fromSql(const SqlValue& v) {
        if (auto p = std::get_if<QString>(&v)) return *p;
        if (auto p = std::get_if<qint64>(&v)) return QString::number(*p);
        if (auto p = std::get_if<double>(&v)) return formatReal(*p);
        return std::nullopt;
    }
    static bool equal(const QString& a, const QString& b) { return a == b; }
    static size_t hash(const QString& v) { return qHash(v); }
    static QString text(const QString& v) { return v; }
};

template <>
struct FieldTraits<bool> {
    static constexpr bool nullable = false;
    static constexpr const char* sqlType = "INTEGER";
    static SqlValue toSql(bool v) { return qint64(v ? 1 : 0); }
    static std::optional<bool> fromSql(const SqlValue& v) {
        if (auto p = std::get_if<qint64>(&v)) return *p != 0;
        if (auto p = std::get_if<double>(&v)) return *p != 0.0;
        if (auto p = std::get_if<QString>(&v)) return p->toLongLong() != 0;
        return std::nullopt;
    }
    static bool equal(bool a, bool b) { return a == b; }
    static size_t hash(bool v) { return v ? 1 : 0; }
    static QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
};

// Date-times are stored as whole seconds since 1970-01-01 00:00 UTC (the fraction dropped,
// rounding towards the earlier second) and read back as local date-times.
template <>
struct FieldTraits<QDateTime> {
    static constexpr bool nullable = false;
    static constexpr const char* sqlType = "INTEGER";
    static SqlValue toSql(const QDateTime& v) {
        const qint64 ms = v.toMSecsSinceEpoch();
        return qint64(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
    }
    static std::optional<QDateTime> fromSql(const SqlValue& v) {
        auto secs = FieldTraits<qint64>::fromSql(v);
        if (!secs) return std::nullopt;
        return QDateTime::fromSecsSinceEpoch(*secs, Qt::LocalTime);
    }
    static bool equal(const QDateTime& a, const QDateTime& b) {
        return a == b && (a.timeSpec() == Qt::UTC) == (b.timeSpec() == Qt::UTC);
    }
    static size_t hash(const QDateTime& v) { return qHash(v.toMSecsSinceEpoch()); }
    static QString text(const QDateTime& v) { return formatDateTime(v); }
};

template <class T>
struct FieldTraits<std::optional<T>> {
    using Base = FieldTraits<T>;
    static constexpr bool nullable = true;
    static constexpr const char* sqlType = Base::sqlType;
    static SqlValue toSql(const std::optional<T>& v) { return v ? Base::toSql(*v) : SqlValue{}; }
    // A NULL reads back as none; the outer optional is never empty for a nullable field.
    static std::optional<std::optional<T>> fromSql(const SqlValue& v) {
        if (isNull(v)) return std::optional<T>{};
        auto inner = Base::fromSql(v);
        if (!inner) return std::optional<T>{};
        return std::optional<T>{std::move(*inner)};
    }
    static bool equal(const std::optional<T>& a, const std::optional<T>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || Base::equal(*a, *b);
    }
    static size_t hash(const std::optional<T>& v) { return v ? Base::hash(*v) : 0x9e3779b9u; }
    static QString text(const std::optional<T>& v) { return v ? Base::text(*v) : QStringLiteral("null"); }
};

template <class T>
template <class V>
bool ColumnValue<T>::FieldEq(const V& a, const V& b) {
    return FieldTraits<V>::equal(a, b);
}

// The field type without its optional wrapper (the type a condition compares against).
template <class T>
struct BaseType {
    using type = T;
};
template <class T>
struct BaseType<std::optional<T>> {
    using type = T;
};
template <class T>
using BaseTypeT = typename BaseType<T>::type;

}  // namespace orm
