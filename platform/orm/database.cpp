#include "orm/database.h"

#include <sqlite3.h>

#include <QDebug>
#include <QFile>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orm {

namespace {
constexpr int kBusyTimeoutMs = 5000;

// Every connection writes through a rollback journal, also on a file that was left in WAL mode
// (the mode is stored in the file): all committed data is then in the database file itself, so
// a copy of that file is complete. Leaving WAL needs the file to itself; while another program
// holds it in WAL mode the connection goes on in that mode, which SQLite handles as well.
void useRollbackJournal(Session& s) {
    try {
        const auto rows = s.query(QStringLiteral("PRAGMA journal_mode = DELETE"));
        const QString* mode = rows.isEmpty() || rows.first().values().isEmpty()
                                  ? nullptr
                                  : std::get_if<QString>(&rows.first().values().first());
        if (!mode) return;
        if (*mode != QLatin1String("delete") && *mode != QLatin1String("memory"))
            qWarning().noquote() << "database: the journal mode stays" << *mode;
    } catch (const SqliteError& e) {
        const int primary = e.code() & 0xff;
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_READONLY) throw;
        qWarning().noquote() << "database: the journal mode cannot be changed now:" << e.what();
    }
}
// A database file that does not exist yet is made readable and writable by its owner only
// (SQLite would make it readable by everybody); its journals take the same mode from it.
void createPrivately(const QByteArray& file) {
#ifndef _WIN32
    if (file.isEmpty() || file.startsWith(':') || file.startsWith("file:")) return;
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) ::close(fd);  // an existing file (EEXIST) is left as it is
#else
    Q_UNUSED(file);  // the user's profile folders are the owner's by their access lists
#endif
}
}  // namespace

Database::Database(Opener opener, int schemaVersion, Migration migration)
    : opener_(std::move(opener)), schemaVersion_(schemaVersion), migration_(std::move(migration)) {}

Database::~Database() { shutdown(); }

void Database::shutdown() { worker_.stop(); }

bool Database::isClosed() const { return worker_.isClosed(); }

bool Database::isIdle() const { return worker_.isIdle(); }

Session& Database::ensureOpen() {
    if (sticky_) std::rethrow_exception(sticky_);
    if (session_) return *session_;
    if (!pathKnown_) {
        try {
            path_ = opener_();
            pathKnown_ = true;
        } catch (...) {
            sticky_ = std::current_exception();
            throw;
        }
    }
    sqlite3* handle = nullptr;
    const QByteArray file = QFile::encodeName(path_);
    createPrivately(file);
    // Only this worker uses the connection, so SQLite need not lock it around every call (each
    // column read of each row took and released its mutex).
    const int rc = sqlite3_open_v2(file.constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // Not sticky: the next request tries to open the file again.
        const QString message =
            handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = handle ? sqlite3_extended_errcode(handle) : rc;
        sqlite3_close_v2(handle);
        throw SqliteError(code, message, path_);
    }
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    auto session = std::make_unique<Session>(handle);
    useRollbackJournal(*session);
    // A failing creation or upgrade step sticks (migrate records it); anything else that stops
    // the opening here (a file that is no database, a lock held too long) closes the connection
    // again, and the next request tries anew.
    migrate(*session);
    prepareOpen(*session);
    session_ = std::move(session);
    connected_ = true;
    return *session_;
}

void Database::migrate(Session& s) {
    if (s.userVersion() == schemaVersion_) return;
    // The creation or upgrade and the new version commit together: a failure leaves the file as
    // it was, so a later run can try again. IMMEDIATE takes the write lock first, so a second
    // connection opening the same file waits and then finds the new version.
    bool stepFailed = false;
    try {
        s.transaction([&] {
            const int from = s.userVersion();
            if (from == schemaVersion_) return;
            try {
                if (from == 0) {
                    if (migration_.onCreate) migration_.onCreate(s);
                } else if (migration_.onUpgrade) {
                    migration_.onUpgrade(s, from, schemaVersion_);
                }
                s.setUserVersion(schemaVersion_);
            } catch (...) {
                stepFailed = true;
                throw;
            }
        });
    } catch (...) {
        if (stepFailed) sticky_ = std::current_exception();
        throw;
    }
}

void Database::prepareOpen(Session& s) {
    if (!migration_.onOpen) return;
    try {
        s.transaction([&] { migration_.onOpen(s); });
    } catch (const SqliteError& e) {
        // Only a file that cannot be written goes without; the statements only speed up reads.
        if ((e.code() & 0xff) != SQLITE_READONLY) throw;
    }
}

QFuture<void> Database::customStatement(const QString& sql, const QList<SqlValue>& params) {
    return run([sql, params](Session& s) {
        if (params.isEmpty())
            s.executeScript(sql);
        else
            s.execute(sql, params);
    });
}

QFuture<void> Database::close() {
    std::lock_guard lock(closeMutex_);
    // A later close completes with the first: only once the file is closed.
    if (closing_.isValid()) return closing_;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    closing_ = promise->future();
    // The close job is the last one the worker accepts; without a running worker there is
    // no connection to close.
    if (!worker_.close([this, promise] {
            connected_ = false;
            session_.reset();
            promise->finish();
        }))
        promise->finish();
    return closing_;
}

}  // namespace orm
