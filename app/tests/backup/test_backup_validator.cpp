// The check a candidate file must pass before a restore may use it.

#include "common/test_support.h"
#include "core/database/app_database.h"
#include "core/services/backup_validator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace venkora;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A raw SQLite file built with `sql`, as bytes.
QByteArray rawDatabase(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readAll(path);
}

}  // namespace

class TestBackupValidator : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QByteArray app_;  // a database of the application with some rows

private slots:
    void initTestCase() {
        const QString path = dir_.filePath(QStringLiteral("app.db"));
        {
            AppDatabase db(path);
            await(
                db.customStatement(QStringLiteral("INSERT INTO units (name) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                                                  "SELECT x + 1 FROM n WHERE x < 300) "
                                                  "SELECT 'satuan nomor ' || x || ' dengan nama panjang' FROM n")));
            await(db.close());
        }
        app_ = readAll(path);
        QVERIFY(app_.size() > 8 * 4096);
    }

    void acceptsTheApplicationsDatabase() {
        validateBackupBytes(app_);  // must not throw
    }

    void refusesWhatIsNotABackup_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text named .db") << QByteArray("Ini bukan database, hanya catatan.\n").repeated(50);
        QTest::newRow("header only") << app_.left(100);
        QTest::newRow("cut in the middle of a page") << app_.left(app_.size() / 2 + 123);
        QTest::newRow("cut at a page boundary") << app_.left(app_.size() - 4096);
        QByteArray uncounted = app_.left(app_.size() - 4096);
        uncounted.replace(92, 4, QByteArray(4, '\x7f'));  // header page count no longer valid
        QTest::newRow("cut, page count not in the header") << uncounted;
        QByteArray scrambled = app_;
        for (int i = 4096; i < 3 * 4096; ++i) scrambled[i] = char(i * 37);
        QTest::newRow("scrambled pages") << scrambled;
        QByteArray badPageSize = app_;
        badPageSize[16] = 0x03;
        badPageSize[17] = 0x00;  // 768
        QTest::newRow("page size not a power of two") << badPageSize;
        QTest::newRow("foreign database") << rawDatabase(dir_.filePath(QStringLiteral("foreign.db")),
                                                         "PRAGMA user_version = 3; CREATE TABLE notes (t TEXT);");
        QTest::newRow("tables but version 0")
            << rawDatabase(dir_.filePath(QStringLiteral("v0.db")),
                           "CREATE TABLE units (id); CREATE TABLE materials (id); CREATE TABLE analyses (id);"
                           "CREATE TABLE projects (id);");
        QTest::newRow("one table missing")
            << rawDatabase(dir_.filePath(QStringLiteral("three.db")),
                           "PRAGMA user_version = 11; CREATE TABLE units (id); CREATE TABLE materials (id);"
                           "CREATE TABLE analyses (id); CREATE VIEW projects AS SELECT 1;");
    }
    void refusesWhatIsNotABackup() {
        QFETCH(QByteArray, bytes);
        QCOMPARE(failureOf([&] { validateBackupBytes(bytes); }),
                 QStringLiteral("Exception: File bukan backup database yang valid"));
    }
};

QTEST_GUILESS_MAIN(TestBackupValidator)
#include "test_backup_validator.moc"
