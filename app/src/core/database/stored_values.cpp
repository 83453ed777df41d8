/*
 * Refuses a database whose number columns hold text or byte values. For each table, in creation
 * order, it builds one SQL probe over the table's INTEGER and REAL columns, then throws at the
 * first offending row, naming the table, the column and the row's key.
 */
#include "core/database/stored_values.h"

#include "core/database/app_database.h"
#include "orm/errors.h"
#include "orm/session.h"

#include <QStringList>

namespace venkora {

void checkStoredNumbers(orm::Session& s) {
    for (const orm::TableInfo* table : AppDatabaseBase::allTables()) {
        QStringList whens, any;
        for (const orm::ColumnInfo& c : table->columns()) {
            if (c.sqlType != QLatin1String("INTEGER") && c.sqlType != QLatin1String("REAL")) continue;
            const QString bad = QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(orm::quoted(c.name));
            whens << QStringLiteral("WHEN %1 THEN '%2'").arg(bad, c.name);  // names are the program's own
            any << bad;
        }
        // A table with no number column, or a table absent from the file, is skipped rather than
        // queried.
        if (any.isEmpty() || !s.hasTable(table->name())) continue;
        const QString key = orm::quoted(table->key().name);
        // The CASE names the first bad column in declared order, quote() prints any key as SQL
        // text, and LIMIT 1 stops at the first bad row.
        const auto found = s.query(
            QStringLiteral("SELECT CASE %1 END, quote(%2) FROM %3 WHERE %4 LIMIT 1")
                .arg(whens.join(QLatin1Char(' ')), key, orm::quoted(table->name()), any.join(QLatin1String(" OR "))));
        if (found.isEmpty()) continue;
        const auto& v = found.first().values();
        const QString column = orm::FieldTraits<QString>::fromSql(v.value(0)).value_or(QString());
        const QString row = orm::FieldTraits<QString>::fromSql(v.value(1)).value_or(QString());
        throw orm::DatabaseError(
            QStringLiteral("Berkas database berisi nilai yang bukan angka di tabel %1 (kolom %2, baris id %3); "
                           "kembalikan salinan database yang benar, lalu buka lagi program ini")
                .arg(table->name(), column, row.left(40)));
    }
}

}  // namespace venkora
