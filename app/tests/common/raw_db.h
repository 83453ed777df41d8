// Raw SQLite access to a database file beside the layer under test: every test that reads or
// writes a file behind the program's back goes through this one class.
//
// The program's worker may hold the write lock at any moment, so every connection waits for it
// (kBusyMs) instead of failing at once. A statement that fails anyway is a failed check of the
// calling test, with SQLite's own message, never a row of data that a comparison may mistake.
#pragma once

#include <QString>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

#include <sqlite3.h>

class RawDb {
public:
    static constexpr int kBusyMs = 20000;

    explicit RawDb(const QString& path, int flags = SQLITE_OPEN_READWRITE) : path_(path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) == SQLITE_OK)
            sqlite3_busy_timeout(db_, kBusyMs);
        else
            fail(QStringLiteral("open"));
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs one or more statements; false (and a failed check) when one fails.
    bool exec(const QString& sql) {
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        fail(sql);
        return false;
    }
    // Every row, its columns joined by "|" (NULL as "NULL").
    QStringList rows(const QString& sql) { return query(sql, false); }
    // The first column of every row.
    QStringList column(const QString& sql) { return query(sql, true); }
    QString scalar(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }
    qint64 count(const QString& table) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong();
    }
    // SQLite's message for the last failure ("" when none).
    QString lastError() const { return error_; }

private:
    QStringList query(const QString& sql, bool firstColumnOnly) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            fail(sql);
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cols;
            const int n = firstColumnOnly ? 1 : sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                cols << (t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
            }
            out << cols.join(QLatin1Char('|'));
        }
        if (rc != SQLITE_DONE) fail(sql);
        sqlite3_finalize(st);
        return out;
    }
    void fail(const QString& what) {
        error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        QTest::qFail(qPrintable(QStringLiteral("SQLite: %1 (%2) in %3").arg(error_, path_, what)), __FILE__, __LINE__);
    }

    QString path_;
    QString error_;
    sqlite3* db_ = nullptr;
};
