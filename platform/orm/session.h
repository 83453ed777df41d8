// The synchronous face of one SQLite connection. A Session lives on its database's worker
// thread; jobs receive it and run their statements through it, so a job of several statements
// runs without anything else in between.
#pragma once

#include "orm/cursor.h"
#include "orm/errors.h"
#include "orm/query.h"
#include "orm/row.h"
#include "orm/schema.h"
#include "orm/value.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace orm {

class Session {
public:
    explicit Session(sqlite3* handle);  // takes ownership
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    sqlite3* handle() const { return db_; }

    // ---- raw statements (prepared once and cached) ----
    // Runs one statement; returns the number of rows it changed.
    qint64 execute(const QString& sql, const QList<SqlValue>& params = {});
    // Runs one statement and returns its rows, keyed by result column name.
    QList<Row> query(const QString& sql, const QList<SqlValue>& params = {});
    // Runs one statement and hands each result row to `row` while it is current; nothing of the
    // row is kept once `row` returns. `row` runs no statement of this session. Before the first
    // row, `expect` (when given) learns how many rows the same statement gave the last time it
    // ran to its end, so that the caller can make room for as many; it is not called the first
    // time, nor when that time gave none.
    void forEachRow(const QString& sql, const QList<SqlValue>& params, const std::function<void(const Cursor&)>& row,
                    const std::function<void(qsizetype)>& expect = {});
    // Runs SQL text that may hold several statements, without bound values.
    void executeScript(const QString& sql);
    qint64 lastInsertId() const;

    // ---- schema ----
    int userVersion();
    void setUserVersion(int version);
    bool hasTable(const QString& table);
    bool hasColumn(const QString& table, const QString& column);
    void createTable(const TableInfo& table);
    // Adds the column in its current definition; a column the table already has is skipped.
    void addColumn(const TableInfo& table, const QString& column);
    void dropTable(const TableInfo& table);

    // ---- statements built from table descriptions ----
    QList<Row> selectRows(const TableInfo& table, const Query& query);
    // The rows of selectRows, each handed to `row` with the table's columns in their declared order;
    // `expect` as for forEachRow.
    void selectEach(const TableInfo& table, const Query& query, const std::function<void(const Cursor&)>& row,
                    const std::function<void(qsizetype)>& expect = {});
    QList<Row> selectJoined(const TableInfo& from, const QList<Join>& joins, const Query& query);
    // The rows of selectJoined, each handed to `row` while it is current: the columns of `from`
    // in their declared order, then those of each joined table in turn, so that
    // row.from(from.columns().size()) is where the first joined table's columns begin.
    void selectJoinedEach(const TableInfo& from, const QList<Join>& joins, const Query& query,
                          const std::function<void(const Cursor&)>& row);
    qint64 insertColumns(const TableInfo& table, const ColumnList& columns);
    qint64 updateColumns(const TableInfo& table, const ColumnList& columns, const std::optional<Condition>& where);
    bool replaceColumns(const TableInfo& table, const ColumnList& columns);
    qint64 deleteRows(const TableInfo& table, const std::optional<Condition>& where);

    // ---- typed operations (T is a table description) ----
    // The records are read from the statement straight into their fields, without result rows,
    // into a list made as long as the same read gave the last time (a table read again and again
    // is not moved from one growing list to the next).
    template <class T>
    QList<typename T::Record> select(const T& table, const Query& q = {}) {
        QList<typename T::Record> out;
        selectEach(
            T::info(), q, [&](const Cursor& row) { out.append(table.read(row)); },
            [&](qsizetype rows) { out.reserve(rows); });
        return out;
    }
    // Exactly one row; RowCountError for none or more.
    template <class T>
    typename T::Record getSingle(const T& table, const Query& q) {
        auto rows = select(table, q);
        if (rows.size() != 1) throw RowCountError(rowCountText(T::sqlName(), rows.size(), false));
        return rows.first();
    }
    // One row or none; RowCountError for more than one.
    template <class T>
    std::optional<typename T::Record> getSingleOrNull(const T& table, const Query& q) {
        auto rows = select(table, q);
        if (rows.size() > 1) throw RowCountError(rowCountText(T::sqlName(), rows.size(), true));
        if (rows.isEmpty()) return std::nullopt;
        return rows.first();
    }
    template <class T>
    qint64 insert(const T&, const typename T::Companion& companion) {
        // The columns are listed once, for the check and the write.
        const ColumnList columns = companion.toColumns();
        T::info().validate(columns, true, [&] { return companion.toString(); });
        return insertColumns(T::info(), columns);
    }
    template <class T>
    qint64 update(const T&, const typename T::Companion& companion, const std::optional<Condition>& where) {
        T::validate(companion, false);
        return updateColumns(T::info(), companion.toColumns(), where);
    }
    template <class T>
    bool replace(const T&, const typename T::Record& record) {
        T::validate(record);
        return replaceColumns(T::info(), record.toColumns(false));
    }
    template <class T>
    qint64 deleteWhere(const T&, const std::optional<Condition>& where = {}) {
        return deleteRows(T::info(), where);
    }

    // Runs f() as one transaction (BEGIN IMMEDIATE ... COMMIT); nested calls become savepoints.
    // When f throws, every write of it is undone and the exception passes on.
    template <class F>
    auto transaction(F&& f) -> std::invoke_result_t<F&> {
        begin();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
                f();
                commit();
            } else {
                auto result = f();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    bool inTransaction() const { return depth_ > 0; }

private:
    struct Cached;
    // The prepared insert of these columns (names in this order) into the table.
    struct InsertShape {
        QStringList columns;
        std::shared_ptr<Cached> statement;
    };
    Cached& prepare(const QString& sql);
    std::shared_ptr<Cached> compile(const QString& sql);
    // Steps the statement until it is done; a failure throws.
    void runToEnd(sqlite3_stmt* stmt);
    Cached& insertStatement(const TableInfo& table, const ColumnList& columns);
    // An insert into `table` failed as full because no id is left, not the disk.
    bool idsExhausted(const TableInfo& table);
    void bind(sqlite3_stmt* stmt, const QList<SqlValue>& params);
    void bindAt(sqlite3_stmt* stmt, int position, const SqlValue& value);
    [[noreturn]] void fail(int rc);
    void begin();
    void commit();
    void rollback();
    static QString rowCountText(const QString& table, qsizetype found, bool orNone);

    sqlite3* db_;
    QHash<QString, std::shared_ptr<Cached>> cache_;
    QHash<QString, QList<InsertShape>> inserts_;  // by table name
    int depth_ = 0;
};

}  // namespace orm
