// Conditions, orderings and joins. Identifiers come from column descriptions; every value
// is a bound parameter.
#pragma once

#include "orm/schema.h"
#include "orm/value.h"

#include <QList>
#include <QString>

#include <optional>

namespace orm {

class TableInfo;

// A WHERE or ON clause: SQL text with "?" placeholders and the values bound to them in order.
struct Condition {
    QString sql;
    QList<SqlValue> params;

    friend Condition operator&&(const Condition& a, const Condition& b) {
        Condition c{QLatin1Char('(') + a.sql + QLatin1String(") AND (") + b.sql + QLatin1Char(')'), a.params};
        c.params += b.params;
        return c;
    }
};

struct OrderTerm {
    QString sql;
    bool descending = false;
};

struct Query {
    std::optional<Condition> where{};
    QList<OrderTerm> orderBy{};
    std::optional<qint64> limit{};
};

// A column of a table description, typed by its field's value type (without the optional).
class ColumnRef {
public:
    ColumnRef(const char* table, const char* name) : table_(table), name_(name) {}
    QString qualified() const { return quoted(table_) + QLatin1Char('.') + quoted(name_); }
    QString name() const { return QString::fromLatin1(name_); }
    QString table() const { return QString::fromLatin1(table_); }

    Condition equalsColumn(const ColumnRef& other) const {
        return {qualified() + QLatin1String(" = ") + other.qualified(), {}};
    }
    Condition isNull() const { return {qualified() + QLatin1String(" IS NULL"), {}}; }
    OrderTerm asc() const { return {qualified(), false}; }
    OrderTerm desc() const { return {qualified(), true}; }

private:
    const char* table_;
    const char* name_;
};

template <class T>
class Column : public ColumnRef {
public:
    using ColumnRef::ColumnRef;
    using ValueType = T;

    Condition equals(const T& value) const {
        return {qualified() + QLatin1String(" = ?"), {FieldTraits<T>::toSql(value)}};
    }
    Condition isIn(const QList<T>& values) const {
        if (values.isEmpty()) return {QStringLiteral("0"), {}};
        Condition c{qualified() + QLatin1String(" IN ("), {}};
        for (qsizetype i = 0; i < values.size(); ++i) {
            c.sql += i ? QLatin1String(", ?") : QLatin1String("?");
            c.params << FieldTraits<T>::toSql(values[i]);
        }
        c.sql += QLatin1Char(')');
        return c;
    }
    // SQLite's LIKE: % and _ are wildcards, ASCII letters match regardless of case.
    Condition like(const QString& pattern) const requires std::is_same_v<T, QString> {
        return {qualified() + QLatin1String(" LIKE ?"), {pattern}};
    }
};

struct Join {
    enum Kind { Inner, LeftOuter };
    Kind kind;
    const TableInfo* table;
    Condition on;
};

}  // namespace orm
