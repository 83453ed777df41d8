#pragma once
// A live application database in a temporary folder, a second database to
// restore from, and desktop dialogs answered by the test.

#include "common/raw_db.h"
#include "common/task_wait.h"
#include "common/test_support.h"
#include "core/database/app_database.h"
#include "core/services/backup_service.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace backup_test {

using namespace venkora;

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}
inline QByteArray sha256(const QString& path) {
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex();
}

// The file format's write and read versions of a SQLite file's header: "1 1" for the
// rollback journal, "2 2" for a file in WAL mode.
inline QString journalVersions(const QString& path) {
    const QByteArray b = readFile(path);
    return b.size() < 100 ? QString() : QStringLiteral("%1 %2").arg(int(b[18])).arg(int(b[19]));
}

// What a database file holds, read with SQLite itself: its schema version, then every row of
// every table in id order. A backup is a copy made through SQLite, equal in this, not in bytes.
inline QStringList contentOf(const QString& path) {
    RawDb db(path, SQLITE_OPEN_READONLY);
    QStringList out = db.rows(QStringLiteral("PRAGMA user_version"));
    for (const QString& table :
         db.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        out << QStringLiteral("table ") + table;
        out << db.rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    }
    return out;
}

// One value of a query on a database file, read with SQLite itself beside the program.
inline QString sqliteValue(const QString& path, const char* sql) {
    return RawDb(path, SQLITE_OPEN_READONLY).scalar(QString::fromUtf8(sql));
}

struct FakeDesktop {
    std::optional<QString> saveAnswer;
    std::optional<QString> openAnswer;
    QString saveTitle, proposedName, openFilter;
    int relaunches = 0;

    std::shared_ptr<BackupDesktop> desktop() {
        auto d = std::make_shared<BackupDesktop>();
        d->saveFile = [this](QString title, QString proposed) -> QCoro::Task<std::optional<QString>> {
            saveTitle = title;
            proposedName = proposed;
            co_return saveAnswer;
        };
        d->openFile = [this](QString filter) -> QCoro::Task<std::optional<QString>> {
            openFilter = filter;
            co_return openAnswer;
        };
        d->relaunch = [this] { ++relaunches; };
        return d;
    }
};

struct Fixture {
    QTemporaryDir dir;
    QString livePath;
    std::shared_ptr<AppDatabase> db;
    FakeDesktop desktop;

    Fixture() : livePath(dir.filePath(QStringLiteral("live/tarsimo.db"))) {
        QDir().mkpath(dir.filePath(QStringLiteral("live")));
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        db = std::make_shared<AppDatabase>(livePath);
        addUnits(*db, QStringLiteral("m3"), 3);
        waitForIdle();
    }
    ~Fixture() {
        if (db) db->close().waitForFinished();
    }

    static void addUnits(AppDatabase& d, const QString& prefix, int count) {
        await(d.customStatement(
            QStringLiteral("INSERT INTO units (name) WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n "
                           "WHERE x < ? - 1) SELECT ? || x FROM n"),
            {orm::SqlValue(qint64(count)), orm::SqlValue(prefix)}));
    }
    void waitForIdle() { await(db->customStatement(QStringLiteral("SELECT 1"))); }
    // The live connection still answers.
    qint64 unitCount() {
        auto rows = db->select(db->units());
        return await(rows).size();
    }

    // A second database of the application with `units` rows, closed.
    QString otherDatabase(const QString& name, int units) {
        const QString path = dir.filePath(name);
        AppDatabase other(path);
        addUnits(other, QStringLiteral("pulih"), units);
        await(other.close());
        return path;
    }

    LiveDatabase live() {
        LiveDatabase l;
        l.path = [this] { return livePath; };
        l.current = [this] { return db; };
        l.reopen = [this] { db = std::make_shared<AppDatabase>(livePath); };
        return l;
    }
    std::shared_ptr<BackupService> service(QDateTime now = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9))) {
        return std::make_shared<BackupService>(live(), desktop.desktop(), [now] { return now; });
    }
};

// The message of what `task` throws, or "" when it completes.
template <class T>
QString failureOfTask(QCoro::Task<T> task) {
    try {
        venkora::testing::waitTask(std::move(task));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace backup_test
