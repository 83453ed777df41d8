/*
 * Runs SQL on one SQLite connection. Statements are compiled once, kept by their text (or, for
 * inserts, by table and column list) and reset after every use, and values are always bound by
 * position. Results come back either as Row lists sharing one column-name index or row by row
 * through a Cursor over the live statement. The schema, select and write helpers build their SQL
 * from TableInfo descriptions and use the same prepare, bind and step path. Transactions nest
 * through depth_: the outer level is a real transaction and the inner levels are savepoints.
 */
#include "orm/session.h"

#include "orm/texts.h"

#include <sqlite3.h>

#include <QStringList>

#include <limits>

namespace orm {

// Owns one compiled statement; destroying it finalizes the statement, so dropping the last
// shared_ptr is what frees it.
struct Session::Cached {
    sqlite3_stmt* stmt = nullptr;
    std::shared_ptr<const Row::Index> index;  // result column names, built on first query
    qsizetype rows = 0;                       // the rows of its last run to the end (forEachRow)
    ~Cached() { sqlite3_finalize(stmt); }
};

namespace {

// Resets a statement when the current use of it ends, however it ends.
struct ResetGuard {
    sqlite3_stmt* stmt;
    // Reset makes the statement runnable again and clear_bindings drops the previous values, so a
    // cached statement never starts with values from its last run, even after an exception.
    ~ResetGuard() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

QString whereClause(const std::optional<Condition>& where, QList<SqlValue>& params) {
    if (!where) return {};
    params += where->params;
    return QLatin1String(" WHERE ") + where->sql;
}

// Appends WHERE, ORDER BY and LIMIT in that order, pushing parameters in the order their
// placeholders appear; order terms go in as SQL text, and only the limit is bound.
QString tail(const Query& q, QList<SqlValue>& params) {
    QString sql = whereClause(q.where, params);
    if (!q.orderBy.isEmpty()) {
        QStringList terms;
        for (const auto& t : q.orderBy)
            terms << t.sql + (t.descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
        sql += QLatin1String(" ORDER BY ") + terms.join(QLatin1String(", "));
    }
    if (q.limit) {
        sql += QLatin1String(" LIMIT ?");
        params << *q.limit;
    }
    return sql;
}

}  // namespace

// Positions are offset by first_, so column 0 here is the statement's column first_.
int Cursor::columnCount() const { return sqlite3_column_count(stmt_) - first_; }

Cursor::Type Cursor::type(int column) const {
    switch (sqlite3_column_type(stmt_, first_ + column)) {
        case SQLITE_INTEGER:
            return Type::Integer;
        case SQLITE_FLOAT:
            return Type::Real;
        case SQLITE_NULL:
            return Type::Null;
        default:
            return Type::Text;
    }
}

qint64 Cursor::integer(int column) const { return sqlite3_column_int64(stmt_, first_ + column); }

double Cursor::real(int column) const { return sqlite3_column_double(stmt_, first_ + column); }

QString Cursor::text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, first_ + column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, first_ + column));
}

SqlValue Cursor::value(int column) const {
    switch (type(column)) {
        case Type::Integer:
            return integer(column);
        case Type::Real:
            return real(column);
        case Type::Null:
            return {};
        case Type::Text:
            break;
    }
    return text(column);
}

Session::Session(sqlite3* handle) : db_(handle) {}

// Clearing both maps finalizes every statement they own before the handle is closed; insert
// statements live only in inserts_, not in cache_.
Session::~Session() {
    inserts_.clear();
    cache_.clear();
    sqlite3_close_v2(db_);
}

namespace {
// The extended code of the failure `rc` just returned (sqlite3_step gives the primary one):
// a file moved under the connection is then told apart from a read-only one.
int extendedCode(sqlite3* db, int rc) {
    // A failed step returns only the primary code, such as SQLITE_READONLY; when the extended code
    // has the same low byte, the more specific extended code is taken. An extended code with some
    // other primary code is ignored, and rc is kept.
    const int extended = sqlite3_extended_errcode(db);
    return (extended & 0xff) == (rc & 0xff) ? extended : rc;
}
}  // namespace

void Session::fail(int rc) { throw SqliteError(extendedCode(db_, rc), QString::fromUtf8(sqlite3_errmsg(db_))); }

Session::Cached& Session::prepare(const QString& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return **it;
    // Texts that vary (lists of different lengths, raw statements) must not grow the cache
    // without bound. No statement is in use here: every use ends before the next prepare.
    constexpr qsizetype kMaxCached = 512;
    // Clearing drops every cached statement at once rather than choosing one to evict; each is
    // compiled again on its next use.
    if (cache_.size() >= kMaxCached) cache_.clear();
    return **cache_.insert(sql, compile(sql));
}

std::shared_ptr<Session::Cached> Session::compile(const QString& sql) {
    auto cached = std::make_shared<Cached>();
    const QByteArray utf8 = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT marks the statement for long reuse. The result is not stored here;
    // prepare and insertStatement each decide where it is kept.
    const int rc =
        sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &cached->stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc);
    return cached;
}

void Session::runToEnd(sqlite3_stmt* stmt) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    // SQLITE_DONE is the only successful end; any other code, including a busy database, throws
    // through fail().
    if (rc != SQLITE_DONE) fail(rc);
}

void Session::bind(sqlite3_stmt* stmt, const QList<SqlValue>& params) {
    for (int i = 0; i < params.size(); ++i) bindAt(stmt, i + 1, params[i]);
}

void Session::bindAt(sqlite3_stmt* stmt, int position, const SqlValue& v) {
    int rc = SQLITE_OK;
    if (auto p = std::get_if<qint64>(&v)) {
        rc = sqlite3_bind_int64(stmt, position, *p);
    } else if (auto p = std::get_if<double>(&v)) {
        rc = sqlite3_bind_double(stmt, position, *p);
    } else if (auto p = std::get_if<QString>(&v)) {
        const QByteArray utf8 = p->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // at the end of this block.
        rc = sqlite3_bind_text(stmt, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else {
        rc = sqlite3_bind_null(stmt, position);
    }
    if (rc != SQLITE_OK) fail(rc);
}

qint64 Session::execute(const QString& sql, const QList<SqlValue>& params) {
    Cached& c = prepare(sql);
    ResetGuard guard{c.stmt};
    bind(c.stmt, params);
    runToEnd(c.stmt);
    // The count of the most recent insert, update or delete; statements of other kinds leave the
    // previous count in place.
    return sqlite3_changes64(db_);
}

QList<Row> Session::query(const QString& sql, const QList<SqlValue>& params) {
    Cached& c = prepare(sql);
    ResetGuard guard{c.stmt};
    bind(c.stmt, params);
    const int n = sqlite3_column_count(c.stmt);
    // The name index is built on the first query of this statement and then shared by every row of
    // every later run. With duplicate column names the last position wins, since QHash::insert
    // replaces.
    if (!c.index) {
        auto index = std::make_shared<Row::Index>();
        for (int i = 0; i < n; ++i) index->insert(QString::fromUtf8(sqlite3_column_name(c.stmt, i)), i);
        c.index = index;
    }
    QList<Row> rows;
    const Cursor cursor(c.stmt);
    int rc;
    while ((rc = sqlite3_step(c.stmt)) == SQLITE_ROW) {
        QList<SqlValue> values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) values.append(cursor.value(i));
        rows.append(Row(c.index, std::move(values)));
    }
    if (rc != SQLITE_DONE) fail(rc);
    return rows;
}

void Session::forEachRow(const QString& sql, const QList<SqlValue>& params,
                         const std::function<void(const Cursor&)>& row, const std::function<void(qsizetype)>& expect) {
    Cached& c = prepare(sql);
    ResetGuard guard{c.stmt};
    bind(c.stmt, params);
    if (expect && c.rows > 0) expect(c.rows);
    const Cursor cursor(c.stmt);
    qsizetype rows = 0;
    int rc;
    while ((rc = sqlite3_step(c.stmt)) == SQLITE_ROW) {
        ++rows;
        row(cursor);
    }
    if (rc != SQLITE_DONE) fail(rc);
    // Stored only after reaching SQLITE_DONE; a failure, or an exception thrown from row, leaves
    // the previous count.
    c.rows = rows;
}

void Session::executeScript(const QString& sql) {
    char* error = nullptr;
    // sqlite3_exec runs each statement of the text in turn without the cache; on failure it
    // allocates error, which must be released with sqlite3_free.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqliteError(extendedCode(db_, rc), message);
    }
}

qint64 Session::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Session::userVersion() {
    const auto rows = query(QStringLiteral("PRAGMA user_version"));
    // An empty result counts as version 0.
    return rows.isEmpty() ? 0 : int(std::get<qint64>(rows.first().values().first()));
}

void Session::setUserVersion(int version) { execute(QStringLiteral("PRAGMA user_version = %1").arg(version)); }

bool Session::hasTable(const QString& table) {
    return !query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).isEmpty();
}

bool Session::hasColumn(const QString& table, const QString& column) {
    return !query(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"), {table, column}).isEmpty();
}

void Session::createTable(const TableInfo& table) { executeScript(table.createStatement()); }

void Session::addColumn(const TableInfo& table, const QString& column) {
    // Checking first keeps a repeated call from failing on ALTER TABLE with a duplicate column.
    if (hasColumn(table.name(), column)) return;
    executeScript(table.addColumnStatement(column));
}

void Session::dropTable(const TableInfo& table) { executeScript(table.dropStatement()); }

static QString selectList(const TableInfo& table, bool prefixed) {
    QStringList cols;
    for (const auto& c : table.columns()) {
        if (prefixed)
            cols << c.qualified() + QLatin1String(" AS ") + quoted(table.name() + QLatin1Char('.') + c.name);
        else
            cols << quoted(c.name);
    }
    return cols.join(QLatin1String(", "));
}

QList<Row> Session::selectRows(const TableInfo& table, const Query& q) {
    QList<SqlValue> params;
    const QString sql = QLatin1String("SELECT ") + selectList(table, false) + QLatin1String(" FROM ") +
                        quoted(table.name()) + tail(q, params);
    return query(sql, params);
}

void Session::selectEach(const TableInfo& table, const Query& q, const std::function<void(const Cursor&)>& row,
                         const std::function<void(qsizetype)>& expect) {
    QList<SqlValue> params;
    const QString sql = QLatin1String("SELECT ") + selectList(table, false) + QLatin1String(" FROM ") +
                        quoted(table.name()) + tail(q, params);
    forEachRow(sql, params, row, expect);
}

// The statement of a joined read: every column of `from`, then of each joined table, each in its
// table's declared order and named table.column.
static QString joinedSelect(const TableInfo& from, const QList<Join>& joins, const Query& q, QList<SqlValue>& params) {
    QStringList lists{selectList(from, true)};
    for (const auto& j : joins) lists << selectList(*j.table, true);
    QString sql =
        QLatin1String("SELECT ") + lists.join(QLatin1String(", ")) + QLatin1String(" FROM ") + quoted(from.name());
    for (const auto& j : joins) {
        sql += j.kind == Join::Inner ? QLatin1String(" INNER JOIN ") : QLatin1String(" LEFT OUTER JOIN ");
        sql += quoted(j.table->name()) + QLatin1String(" ON ") + j.on.sql;
        // Each ON condition's parameters are added in join order, before those of tail(), matching
        // where their placeholders fall in the text.
        params += j.on.params;
    }
    return sql + tail(q, params);
}

QList<Row> Session::selectJoined(const TableInfo& from, const QList<Join>& joins, const Query& q) {
    QList<SqlValue> params;
    const QString sql = joinedSelect(from, joins, q, params);
    return query(sql, params);
}

void Session::selectJoinedEach(const TableInfo& from, const QList<Join>& joins, const Query& q,
                               const std::function<void(const Cursor&)>& row) {
    QList<SqlValue> params;
    const QString sql = joinedSelect(from, joins, q, params);
    forEachRow(sql, params, row);
}

qint64 Session::insertColumns(const TableInfo& table, const ColumnList& columns) {
    try {
        if (columns.isEmpty()) {
            // An empty column list inserts a row of defaults, with the key assigned by SQLite.
            execute(QLatin1String("INSERT INTO ") + quoted(table.name()) + QLatin1String(" DEFAULT VALUES"));
            return lastInsertId();
        }
        for (const auto& [name, value] : columns) {
            // Every name is checked before any statement is compiled, since names become
            // identifiers in the SQL.
            if (!table.column(name)) throw std::logic_error("unknown column " + name.toStdString());
        }
        Cached& c = insertStatement(table, columns);
        ResetGuard guard{c.stmt};
        // Values bind in the order of columns, which is also the order of the names in the shape's
        // statement.
        for (int i = 0; i < columns.size(); ++i) bindAt(c.stmt, i + 1, columns[i].second);
        runToEnd(c.stmt);
        return lastInsertId();
    } catch (const SqliteError& e) {
        // A full error on insert can also mean the key has reached the largest integer; only then
        // is the error replaced with the message about ids.
        if ((e.code() & 0xff) == SQLITE_FULL && idsExhausted(table))
            throw DatabaseError(texts().idsExhausted.arg(table.name()));
        throw;
    }
}

bool Session::idsExhausted(const TableInfo& table) {
    // The largest id stored, or (with AUTOINCREMENT) ever given out, is the largest integer.
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    auto atLargest = [](const QList<Row>& rows) {
        return !rows.isEmpty() && !rows.first().values().isEmpty() &&
               FieldTraits<qint64>::fromSql(rows.first().values().first()).value_or(0) == kLargest;
    };
    try {
        if (atLargest(query(QLatin1String("SELECT max(rowid) FROM ") + quoted(table.name())))) return true;
        // sqlite_sequence exists only once a table with AUTOINCREMENT has been made, so its
        // presence is checked before it is queried.
        return hasTable(QStringLiteral("sqlite_sequence")) &&
               atLargest(query(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table.name()}));
    } catch (const DatabaseError&) {
        return false;  // the first failure is the one to tell
    }
}

Session::Cached& Session::insertStatement(const TableInfo& table, const ColumnList& columns) {
    // An import inserts thousands of rows with the same few column sets: the statement of each
    // set is kept under the table's name, so a repeated insert compares a few short names and
    // builds no SQL text.
    QList<InsertShape>& shapes = inserts_[table.name()];
    for (const InsertShape& shape : shapes) {
        if (shape.columns.size() != columns.size()) continue;
        bool same = true;
        // Names must match position by position: the same columns in another order are a different
        // shape and get their own statement.
        for (qsizetype i = 0; same && i < columns.size(); ++i) same = shape.columns[i] == columns[i].first;
        if (same) return *shape.statement;
    }
    // Column sets come from the code, so there are few; still, a caller that varies them
    // without end must not grow this without bound.
    constexpr qsizetype kMaxShapes = 64;
    if (shapes.size() >= kMaxShapes) shapes.clear();
    InsertShape shape;
    QStringList names, marks;
    for (const auto& column : columns) {
        shape.columns << column.first;
        names << quoted(column.first);
        marks << QStringLiteral("?");
    }
    shape.statement = compile(QLatin1String("INSERT INTO ") + quoted(table.name()) + QLatin1String(" (") +
                              names.join(QLatin1String(", ")) + QLatin1String(") VALUES (") +
                              marks.join(QLatin1String(", ")) + QLatin1Char(')'));
    shapes.append(std::move(shape));
    return *shapes.last().statement;
}

qint64 Session::updateColumns(const TableInfo& table, const ColumnList& columns,
                              const std::optional<Condition>& where) {
    if (columns.isEmpty()) return 0;
    QStringList sets;
    QList<SqlValue> params;
    for (const auto& [name, value] : columns) {
        if (!table.column(name)) throw std::logic_error("unknown column " + name.toStdString());
        sets << quoted(name) + QLatin1String(" = ?");
        params << value;
    }
    const QString sql = QLatin1String("UPDATE ") + quoted(table.name()) + QLatin1String(" SET ") +
                        sets.join(QLatin1String(", ")) + whereClause(where, params);
    return execute(sql, params);
}

bool Session::replaceColumns(const TableInfo& table, const ColumnList& columns) {
    const ColumnInfo& key = table.key();
    std::optional<SqlValue> id;
    QStringList sets;
    QList<SqlValue> params;
    for (const auto& [name, value] : columns) {
        const ColumnInfo* c = table.column(name);
        if (!c) throw std::logic_error("unknown column " + name.toStdString());
        if (c->autoIncrementKey) {
            // The key is never set; its value is kept and bound last, for the WHERE.
            id = value;
            continue;
        }
        // A column with a default and no value takes its default (a literal of the table's own
        // description, never outside input).
        if (isNull(value) && c->hasDefault()) {
            sets << quoted(name) + QLatin1String(" = ") + c->defaultSql;
            continue;
        }
        sets << quoted(name) + QLatin1String(" = ?");
        params << value;
    }
    // Without a key value there is no row to target, and without any SET term the UPDATE can't be
    // written; either case returns false without running anything.
    if (!id || sets.isEmpty()) return false;
    params << *id;
    const QString sql = QLatin1String("UPDATE ") + quoted(table.name()) + QLatin1String(" SET ") +
                        sets.join(QLatin1String(", ")) + QLatin1String(" WHERE ") + quoted(key.name) +
                        QLatin1String(" = ?");
    return execute(sql, params) > 0;
}

qint64 Session::deleteRows(const TableInfo& table, const std::optional<Condition>& where) {
    QList<SqlValue> params;
    const QString sql = QLatin1String("DELETE FROM ") + quoted(table.name()) + whereClause(where, params);
    return execute(sql, params);
}

void Session::begin() {
    // Example: the first begin runs BEGIN IMMEDIATE (depth 1), the next runs SAVEPOINT sp1 (depth
    // 2), and a third runs SAVEPOINT sp2; commit and rollback name the innermost one as depth_ -
    // 1.
    if (depth_ == 0)
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    else
        execute(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    ++depth_;
}

void Session::commit() {
    if (depth_ == 1) {
        execute(QStringLiteral("COMMIT"));  // on failure depth stays, so the caller rolls back
        depth_ = 0;
    } else {
        // At depth 2 this releases sp1, keeping its writes in the outer transaction and lowering
        // the depth to 1.
        execute(QStringLiteral("RELEASE sp%1").arg(depth_ - 1));
        --depth_;
    }
}

void Session::rollback() {
    if (depth_ == 0) return;
    --depth_;
    try {
        if (depth_ == 0) {
            // SQLite may already have ended the transaction after some errors, which turns
            // autocommit back on; ROLLBACK would then fail, so it is skipped.
            if (!sqlite3_get_autocommit(db_)) execute(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO undoes the writes but leaves the savepoint open, so RELEASE then removes
            // it and the outer transaction goes on.
            execute(QStringLiteral("ROLLBACK TO sp%1").arg(depth_));
            execute(QStringLiteral("RELEASE sp%1").arg(depth_));
        }
    } catch (const DatabaseError&) {
        // The original failure is what the caller needs to see.
    }
}

QString Session::rowCountText(const QString& table, qsizetype found, bool orNone) {
    Q_UNUSED(orNone);
    // found is the number of rows a single-row read got: 0 gives the no-row text, and any other
    // count gives the several-rows text with that count.
    if (found == 0) return texts().noRow.arg(table);
    return texts().severalRows.arg(found).arg(table);
}

}  // namespace orm
