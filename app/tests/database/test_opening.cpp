// Opening a file that SQLite cannot use: the request fails with SQLite's text, and the next
// request opens the file again instead of repeating the first failure.
#include "common/raw_db.h"
#include "core/database/app_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <QtTest>

using namespace venkora;

namespace {

QString failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

class TestOpening : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void unusableFileIsTriedAgain();
    void fileLeftInWalModeOpensWithTheRollbackJournal();
    void databaseFileIsItsOwnersAlone_data();
    void databaseFileIsItsOwnersAlone();
};

void TestOpening::unusableFileIsTriedAgain() {
    const QString path = dir_.filePath("tarsimo.db");
    {
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    AppDatabase db(path);
    QCOMPARE(failureOf([&] { db.select(db.units()).waitForFinished(); }),
             QString("Berkas ini bukan database yang valid atau sudah rusak"));

    // The user puts a sound file in its place (here: none, so a new one is made).
    QVERIFY(QFile::remove(path));
    QCOMPARE(failureOf([&] { db.insert(db.units(), UnitsCompanion::insert({.name = "kg"})).waitForFinished(); }),
             QString());
    const auto units = db.select(db.units()).result();
    QCOMPARE(units.size(), 1);
    QCOMPARE(units.first().name, QString("kg"));
}

// The journal mode is stored in the file: one left in WAL mode by another tool is
// opened with the rollback journal, so every commit lands in the file itself.
void TestOpening::fileLeftInWalModeOpensWithTheRollbackJournal() {
    const QString path = dir_.filePath("wal.db");
    {
        AppDatabase first(path);
        first.insert(first.units(), UnitsCompanion::insert({.name = "m2"})).waitForFinished();
        first.close().waitForFinished();
    }
    QCOMPARE(RawDb(path).scalar("PRAGMA journal_mode = WAL"), QString("wal"));
    const auto header = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(20).mid(18) : QByteArray();
    };
    QCOMPARE(header(), QByteArray("\x02\x02", 2));

    AppDatabase db(path);
    db.insert(db.units(), UnitsCompanion::insert({.name = "m3"})).waitForFinished();
    QCOMPARE(header(), QByteArray("\x01\x01", 2));
    QVERIFY(!QFile::exists(path + "-wal"));
    // Both commits are in the file itself.
    QCOMPARE(RawDb(path, SQLITE_OPEN_READONLY).scalar("SELECT group_concat(name) FROM units"), QString("m2,m3"));
    db.close().waitForFinished();
}

// Every client and price is in the file: a new one is readable by its owner only, and the
// application's own file left readable by everybody by an earlier version becomes so at open.
void TestOpening::databaseFileIsItsOwnersAlone_data() {
    QTest::addColumn<bool>("applicationsFile");  // AppDatabase() on Documents/tarsimo.db
    QTest::addColumn<bool>("existedOpen");       // there before, mode 0644
    QTest::newRow("new file at a given path") << false << false;
    QTest::newRow("new application file") << true << false;
    QTest::newRow("application file of an earlier version") << true << true;
}

void TestOpening::databaseFileIsItsOwnersAlone() {
#ifdef _WIN32
    QSKIP("POSIX modes");
#else
    QFETCH(bool, applicationsFile);
    QFETCH(bool, existedOpen);
    const QString path = applicationsFile ? AppDatabase::defaultPath() : dir_.filePath("new.db");
    QFile::remove(path);
    const auto mine = ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    const auto everybody =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (existedOpen) {
        RawDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).exec("CREATE TABLE t (x)");
        QVERIFY(QFile::setPermissions(path, everybody));
        QCOMPARE(QFile::permissions(path) & mine, everybody);
    }
    {
        std::unique_ptr<AppDatabase> db =
            applicationsFile ? std::make_unique<AppDatabase>() : std::make_unique<AppDatabase>(path);
        db->insert(db->units(), UnitsCompanion::insert({.name = "kg"})).waitForFinished();
        db->close().waitForFinished();
    }
    QCOMPARE(QFile::permissions(path) & mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(path);
#endif
}

QTEST_GUILESS_MAIN(TestOpening)
#include "test_opening.moc"
