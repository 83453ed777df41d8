/*
 * Turns table and column descriptions into SQL text for creating, extending and dropping tables,
 * and checks a write's column values against those descriptions before it reaches the database.
 * Every identifier passes through quoted(). A TableInfo stamps its own name on each of its columns
 * so that qualified names can be formed, and it insists on exactly one auto-increment key, which
 * key() later relies on. validate() gathers every failure before throwing a single
 * InvalidDataError.
 */
#include "orm/schema.h"

#include "orm/errors.h"

#include <stdexcept>

namespace orm {

// Doubles each embedded double quote and wraps the result, so ab"c becomes "ab""c" and the text
// can't end the identifier early.
QString quoted(const QString& identifier) {
    QString out = identifier;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString ColumnInfo::definition() const {
    QString sql = quoted(name) + QLatin1Char(' ') + sqlType;
    sql += nullable ? QLatin1String(" NULL") : QLatin1String(" NOT NULL");
    if (hasDefault()) sql += QLatin1String(" DEFAULT ") + defaultSql;
    if (!constraint.isEmpty()) sql += QLatin1Char(' ') + constraint;
    return sql;
}

QString ColumnInfo::qualified(const QString& tableAlias) const {
    return quoted(tableAlias.isEmpty() ? table : tableAlias) + QLatin1Char('.') + quoted(name);
}

// Copies the table name into each column so that ColumnInfo::qualified() works without an alias;
// zero keys and two keys both throw.
TableInfo::TableInfo(QString name, QList<ColumnInfo> columns) : name_(std::move(name)), columns_(std::move(columns)) {
    int keys = 0;
    for (auto& c : columns_) {
        c.table = name_;
        if (c.autoIncrementKey) ++keys;
    }
    if (keys != 1) throw std::logic_error("a table needs exactly one auto-increment key");
}

const ColumnInfo* TableInfo::column(const QString& sqlName) const {
    for (const auto& c : columns_)
        if (c.name == sqlName) return &c;
    return nullptr;
}

const ColumnInfo& TableInfo::key() const {
    for (const auto& c : columns_)
        if (c.autoIncrementKey) return c;
    throw std::logic_error("table without key");
}

QString TableInfo::createStatement() const {
    QStringList defs;
    for (const auto& c : columns_) defs << c.definition();
    return QLatin1String("CREATE TABLE IF NOT EXISTS ") + quoted(name_) + QLatin1String(" (") +
           defs.join(QLatin1String(", ")) + QLatin1String(");");
}

QString TableInfo::addColumnStatement(const QString& column) const {
    const ColumnInfo* c = this->column(column);
    if (!c) throw std::logic_error("unknown column " + column.toStdString());
    return QLatin1String("ALTER TABLE ") + quoted(name_) + QLatin1String(" ADD COLUMN ") + c->definition() +
           QLatin1Char(';');
}

QString TableInfo::dropStatement() const {
    return QLatin1String("DROP TABLE IF EXISTS ") + quoted(name_) + QLatin1Char(';');
}

// Columns are matched by name, with the first matching entry used. Names in values that aren't
// columns of the table are not looked at here. subject() is only called when there is something to
// report.
void TableInfo::validate(const ColumnList& values, bool asInsert, const std::function<QString()>& subject) const {
    QStringList failures;
    for (const auto& c : columns_) {
        const SqlValue* given = nullptr;
        for (const auto& [name, value] : values)
            if (name == c.name) {
                given = &value;
                break;
            }
        if (given) {
            if (!c.nullable && isNull(*given))
                failures << c.field + QLatin1String(
                                          ": This column is not nullable and doesn't have a default value. "
                                          "Null fields thus can't be inserted.");
        } else if (asInsert && c.requiredOnInsert()) {
            failures << c.field + QLatin1String(": This value was required, but isn't present");
        }
    }
    if (failures.isEmpty()) return;
    QString message = QLatin1String("Sorry, ") + subject() + QLatin1String(" cannot be used for that because: \n");
    for (const auto& f : failures) message += QStringLiteral("• ") + f + QLatin1Char('\n');
    throw InvalidDataError(message);
}

}  // namespace orm
