// A database: one SQLite connection on its own worker thread. Requests are jobs served first in,
// first out; each returns a QFuture that a coroutine can co_await. A job of several statements
// runs as one unit, so nothing else interleaves with it.
//
// With g++ 12, never brace-initialise an argument inside a co_await expression
// (co_await db.select(t, {.where = ...}), co_await db.insert(t, X::insert({...}))): the compiler
// destroys such temporaries twice. Make the future, or the argument, in a statement before:
//   auto rows = db.select(t, {.where = t.id.equals(id)});
//   const auto list = co_await rows;
#pragma once

#include "orm/errors.h"
#include "orm/query.h"
#include "orm/row.h"
#include "orm/schema.h"
#include "orm/session.h"

#include "support/serial_worker.h"

#include <QFuture>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace orm {

// What runs when a connection opens a file whose stored version differs from the schema's.
struct Migration {
    // Version 0: the file holds no schema yet.
    std::function<void(Session&)> onCreate;
    // Any other version: upgrade from `from` to `to`.
    std::function<void(Session&, int from, int to)> onUpgrade;
    // Every opening, after any creation or upgrade: idempotent statements that are not part of
    // the stored version (CREATE INDEX IF NOT EXISTS ...). It commits with nothing else, so a
    // file that refuses it (read-only) still opens.
    std::function<void(Session&)> onOpen = {};
};

class Database {
public:
    // Finds the file's path, run once on the worker at the first statement; it may throw.
    using Opener = std::function<QString()>;

    // No file is touched and no thread is started here.
    Database(Opener opener, int schemaVersion, Migration migration);
    virtual ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs job(Session&) on the worker; the future carries its result or its exception.
    // A job runs its statements through the Session it is given; it must not wait for another
    // request of the same database (that request queues behind it).
    template <class F>
    auto run(F job) -> QFuture<std::invoke_result_t<F&, Session&>>;

    // Runs job(Session&) inside one transaction (BEGIN IMMEDIATE ... COMMIT / ROLLBACK).
    template <class F>
    auto transaction(F job) -> QFuture<std::invoke_result_t<F&, Session&>> {
        return run([job = std::move(job)](Session& s) mutable { return s.transaction([&] { return job(s); }); });
    }

    // One raw statement without a result.
    QFuture<void> customStatement(const QString& sql, const QList<SqlValue>& params = {});

    // Closes the connection once the requests issued before have run. A database that never ran
    // a statement opens nothing. Every later request fails with ClosedError; a later close()
    // completes when the first one has closed the file.
    QFuture<void> close();
    bool isClosed() const;
    // No request is queued or running: every future handed out so far is finished.
    bool isIdle() const;
    // The file is open: the connection reads what it holds even after the file was moved,
    // replaced or deleted under it.
    bool hasOpenConnection() const { return connected_.load(); }

    // ---- single-statement requests on table descriptions (T), one job each ----
    template <class T>
    QFuture<QList<typename T::Record>> select(const T& table, Query q = {}) {
        return run([&table, q](Session& s) { return s.select(table, q); });
    }
    template <class T>
    QFuture<typename T::Record> getSingle(const T& table, Query q) {
        return run([&table, q](Session& s) { return s.getSingle(table, q); });
    }
    template <class T>
    QFuture<std::optional<typename T::Record>> getSingleOrNull(const T& table, Query q) {
        return run([&table, q](Session& s) { return s.getSingleOrNull(table, q); });
    }
    template <class T>
    QFuture<QList<Row>> selectJoined(const T&, QList<Join> joins, Query q = {}) {
        return run([joins, q](Session& s) { return s.selectJoined(T::info(), joins, q); });
    }
    template <class T>
    QFuture<qint64> insert(const T& table, typename T::Companion c) {
        return run([&table, c](Session& s) { return s.insert(table, c); });
    }
    template <class T>
    QFuture<qint64> update(const T& table, typename T::Companion c, std::optional<Condition> where) {
        return run([&table, c, where](Session& s) { return s.update(table, c, where); });
    }
    template <class T>
    QFuture<bool> replace(const T& table, typename T::Record r) {
        return run([&table, r](Session& s) { return s.replace(table, r); });
    }
    template <class T>
    QFuture<qint64> deleteWhere(const T& table, std::optional<Condition> where = {}) {
        return run([&table, where](Session& s) { return s.deleteWhere(table, where); });
    }

protected:
    // Lets every queued job run and stops the worker. Derived classes call it first in their
    // destructor, so no job meets a half-destroyed object.
    void shutdown();

private:
    Session& ensureOpen();
    void migrate(Session& s);
    void prepareOpen(Session& s);

    Opener opener_;
    int schemaVersion_;
    Migration migration_;

    std::mutex closeMutex_;
    QFuture<void> closing_;  // the first close()

    // Worker-thread state.
    bool pathKnown_ = false;
    QString path_;
    std::exception_ptr sticky_;  // opener or migration failure: every later request fails with it
    std::unique_ptr<Session> session_;
    std::atomic<bool> connected_ = false;  // session_ is set (read from any thread)

    // Last, so that it stops before the state its jobs use goes. A request after close() fails
    // with ClosedError; the connection closes on the worker after its last job.
    support::SerialWorker worker_{[] { return std::make_exception_ptr(ClosedError()); },
                                  [this] {
                                      connected_ = false;
                                      session_.reset();
                                  }};
};

// A future that already failed with `error`.
using support::failedFuture;

template <class F>
auto Database::run(F job) -> QFuture<std::invoke_result_t<F&, Session&>> {
    return worker_.run([this, job = std::move(job)]() mutable { return job(ensureOpen()); });
}

}  // namespace orm
