#pragma once
// Lower-case name to id over a table of named rows (units, categories, materials), read in id
// order so that a later row of the same lower-case name wins. Shared by the importers.

#include "core/database/app_database.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

namespace venkora {

template <class Table>
QCoro::Task<QHash<QString, qint64>> lowerNameIds(AppDatabase* db, const Table& table) {
    orm::Query q;
    q.orderBy = {table.id.asc()};
    const auto rows = co_await db->select(table, q);
    QHash<QString, qint64> map;
    for (const auto& row : rows) map.insert(row.name.toLower(), row.id);
    co_return map;
}

// The same inside a job already running on the database's worker.
template <class Table>
QHash<QString, qint64> lowerNameIds(orm::Session& s, const Table& table) {
    orm::Query q;
    q.orderBy = {table.id.asc()};
    const auto rows = s.select(table, q);
    QHash<QString, qint64> map;
    for (const auto& row : rows) map.insert(row.name.toLower(), row.id);
    return map;
}

}  // namespace venkora
