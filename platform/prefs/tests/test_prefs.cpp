#include "prefs/preferences.h"
#include "prefs/texts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSysInfo>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QTimer>
#include <cmath>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>
#endif

using prefs::Preferences;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A store file holding the settings a failed write must never lose.
QByteArray writeKeptStore(const QString& path) {
    Preferences p(path);
    if (!p.setString("app_pin", "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA") ||
        !p.setBool("app_lock_enabled", true) || !p.setBool("sni_data_seeded_v6", true))
        return {};
    return bytesOf(path);
}

}  // namespace

class TestPrefs : public QObject {
    Q_OBJECT
private slots:
    void valuesSurviveReopenWithTheirTypes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("sub/folder/preferences.json");
        {
            Preferences p(path);
            QVERIFY(p.setBool("flag", true));
            QVERIFY(p.setInt("count", 9007199254740991LL));
            QVERIFY(p.setDouble("rate", 11.5));
            QVERIFY(p.setString("name", QStringLiteral("Semen Ø")));
        }
        Preferences p(path);
        QCOMPARE(p.getBool("flag"), std::optional<bool>(true));
        QCOMPARE(p.getInt("count"), std::optional<qint64>(9007199254740991LL));
        QCOMPARE(p.getDouble("rate"), std::optional<double>(11.5));
        QCOMPARE(p.getString("name"), std::optional<QString>(QStringLiteral("Semen Ø")));
        // A value of another type reads as absent; a whole double reads as an int.
        QVERIFY(!p.getBool("count"));
        QVERIFY(!p.getString("flag"));
        QVERIFY(!p.getInt("rate"));
        QCOMPARE(p.getDouble("count").has_value(), true);
        QVERIFY(!p.getBool("missing"));
        QVERIFY(!p.contains("missing"));

        // The file is one JSON object holding exactly these keys.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject obj = QJsonDocument::fromJson(f.readAll()).object();
        QCOMPARE(obj.keys(), (QStringList{"count", "flag", "name", "rate"}));
    }

    void removeAndClearReachTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        Preferences p(path);
        QVERIFY(p.setBool("a", true));
        QVERIFY(p.setString("b", "x"));
        QVERIFY(p.remove("a"));
        QVERIFY(p.remove("never-there"));
        QCOMPARE(Preferences(path).keys(), QStringList{"b"});
        QSignalSpy spy(&p, &Preferences::valueChanged);
        QVERIFY(p.clear());
        QCOMPARE(spy.count(), 1);
        QVERIFY(p.keys().isEmpty());
        QVERIFY(Preferences(path).keys().isEmpty());
    }

    void failedWriteKeepsMemoryAndFileAsTheyWere() {
        QTemporaryDir dir;
        // The parent "folder" is a plain file, so no write can succeed.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Preferences p(dir.filePath("blocker/preferences.json"));
        QVERIFY(!p.setBool("sni_data_seeded_v6", true));
        QVERIFY(!p.errorString().isEmpty());
        QVERIFY(!p.contains("sni_data_seeded_v6"));
    }

    // Each step of a write fails in turn: the setter answers false with a
    // reason, and the old file, the memory and the folder stay as they were.
    void failedStepKeepsTheOldFile_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("disk full half-way") << "write";
        QTest::newRow("sync fails") << "sync";
        QTest::newRow("rename fails") << "replace";
    }
    void failedStepKeepsTheOldFile() {
        QFETCH(QString, step);
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        const QByteArray before = writeKeptStore(path);
        QVERIFY(!before.isEmpty());

        prefs::FileOps ops = prefs::FileOps::system();
        if (step == "write")
            ops.writeAll = [](QFile& f, const QByteArray& bytes) {
                f.write(bytes.left(bytes.size() / 2));
                return false;  // ENOSPC after half of it
            };
        if (step == "sync") ops.sync = [](QFile&) { return false; };
        if (step == "replace")
            ops.replace = [](const QString&, const QString&, QString* why) {
                *why = "No space left on device";
                return false;
            };
        Preferences p(path, ops);
        QVERIFY(!p.setString("token", QString(4000, QChar('t'))));
        QVERIFY(!p.errorString().isEmpty());
        QVERIFY(!p.contains("token"));
        QCOMPARE(p.getBool("app_lock_enabled"), std::optional<bool>(true));
        QVERIFY(!p.clear());
        QCOMPARE(p.keys().size(), 3);
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"preferences.json"});
    }

    // A real full file system: a 64 KiB tmpfs filled to the last block.
    void fullFileSystemKeepsTheOldFile() {
#ifdef _WIN32
        QSKIP("needs a Linux tmpfs");
#else
        if (::geteuid() != 0) QSKIP("mounting a small tmpfs needs root; the injected writer covers this case");
        QTemporaryDir dir;
        const QByteArray mountPoint = QFile::encodeName(dir.path());
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            QSKIP("this machine does not allow mounting a tmpfs");
        struct Unmount {
            QByteArray at;
            ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
        } unmount{mountPoint};
        const QString path = dir.filePath("preferences.json");
        const QByteArray before = writeKeptStore(path);
        QVERIFY(!before.isEmpty());
        QFile filler(dir.filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();

        Preferences p(path);
        QVERIFY(!p.setString("token", QString(20000, QChar('t'))));
        QVERIFY(!p.errorString().isEmpty());
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(Preferences(path).getBool("app_lock_enabled"), std::optional<bool>(true));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "preferences.json"}));
        // Once there is room again, the same store writes.
        QVERIFY(QFile::remove(dir.filePath("filler")));
        QVERIFY2(p.setString("token", QString(20000, QChar('t'))), qPrintable(p.errorString()));
        QCOMPARE(Preferences(path).keys().size(), 4);
#endif
    }

    void fileIsPrivateToItsOwner() {
#ifdef _WIN32
        QSKIP("POSIX modes");
#else
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{}");
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther));
        Preferences p(path);
        QVERIFY(p.setString("app_pin", "hash"));
        QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    }

    // Two stores on one file (two programs, or the program and the
    // command-line tool): each changes only its own keys.
    void twoStoresKeepEachOthersKeys() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        Preferences first(path);
        Preferences second(path);
        QVERIFY(first.setBool("app_lock_enabled", true));
        QVERIFY(first.setString("app_pin", "hash"));
        QSignalSpy spy(&second, &Preferences::valueChanged);
        QVERIFY(second.setInt("app_open_count", 3));  // read at start: it never saw the lock
        QVERIFY(second.remove("sni_data_seeded_v6"));
        QVERIFY(first.setBool("sni_data_seeded_v6", true));
        const Preferences reader(path);
        QCOMPARE(reader.getBool("app_lock_enabled"), std::optional<bool>(true));
        QCOMPARE(reader.getString("app_pin"), std::optional<QString>("hash"));
        QCOMPARE(reader.getInt("app_open_count"), std::optional<qint64>(3));
        QCOMPARE(reader.getBool("sni_data_seeded_v6"), std::optional<bool>(true));
        // The writer also sees the other's keys from then on, and is told so.
        QCOMPARE(second.getBool("app_lock_enabled"), std::optional<bool>(true));
        QVERIFY(spy.contains(QVariantList{QString()}));
        QVERIFY(second.remove("app_pin"));
        QCOMPARE(Preferences(path).keys(), (QStringList{"app_lock_enabled", "app_open_count", "sni_data_seeded_v6"}));
    }

    // A writer killed right after making the lock file, before writing its process into it,
    // leaves an empty lock: later writers take it over instead of being locked out for good.
    void emptyLockOfAKilledWriterIsTakenOver() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        QFile lock(path + ".lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        Preferences p(path);
        QVERIFY2(p.setBool("app_lock_enabled", true), qPrintable(p.errorString()));
        QCOMPARE(Preferences(path).getBool("app_lock_enabled"), std::optional<bool>(true));
        QVERIFY(!QFile::exists(path + ".lock"));
    }

    // A lock file left by a writer of another host (a home folder shared by two computers, or
    // this one under its old name): its process cannot be checked, so once it is a few
    // seconds old it is taken over; a younger one, or a live writer's here, makes the write
    // fail after a moment, with the reason, and keeps the file as it was.
    void lockOfAnotherHost_data() {
        QTest::addColumn<QString>("host");  // "" : this host
        QTest::addColumn<qint64>("pid");    // 0: this process
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("another host, 10 s old") << "kantor-pc" << qint64(4242) << 10 << true;
        QTest::newRow("another host, an hour old") << "laptop-lama" << qint64(1) << 3600 << true;
        QTest::newRow("another host, just made") << "kantor-pc" << qint64(4242) << 0 << false;
        QTest::newRow("another host, dated in the future") << "kantor-pc" << qint64(4242) << -600 << true;
        QTest::newRow("this host, a live writer that never ends") << "" << qint64(0) << 3600 << false;
    }
    void lockOfAnotherHost() {
        QFETCH(QString, host);
        QFETCH(qint64, pid);
        QFETCH(int, ageSeconds);
        QFETCH(bool, takenOver);
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        const QByteArray before = writeKeptStore(path);
        QVERIFY(!before.isEmpty());
        const QString lockPath = path + ".lock";
        {
            // The lock file as QLockFile writes it: process, program, host.
            QFile lock(lockPath);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            const QString owner = host.isEmpty() ? QSysInfo::machineHostName() : host;
            const qint64 process = pid ? pid : QCoreApplication::applicationPid();
            const QString program =
                pid ? QStringLiteral("venkora") : QFileInfo(QCoreApplication::applicationFilePath()).fileName();
            lock.write(QStringLiteral("%1\n%2\n%3\n").arg(process).arg(program, owner).toUtf8());
            lock.close();
            const QDateTime made = QDateTime::currentDateTime().addSecs(-ageSeconds);
            QVERIFY(lock.open(QIODevice::Append));
            QVERIFY(lock.setFileTime(made, QFileDevice::FileModificationTime));
            lock.close();
        }
        Preferences p(path);
        QElapsedTimer waited;
        waited.start();
        const bool written = p.setBool("has_shown_rating_prompt", true);
        const qint64 ms = waited.elapsed();
        // A lock of another host is not waited for long; a live writer of this host that
        // does not finish is, for the whole bound.
        if (!host.isEmpty())
            QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
        else
            QVERIFY2(ms >= 9000, qPrintable(QString::number(ms)));
        QCOMPARE(written, takenOver);
        if (takenOver) {
            QCOMPARE(Preferences(path).getBool("has_shown_rating_prompt"), std::optional<bool>(true));
            QCOMPARE(Preferences(path).getBool("app_lock_enabled"), std::optional<bool>(true));
            QVERIFY(!QFile::exists(lockPath));
        } else {
            QCOMPARE(p.errorString(), prefs::texts().locked.arg(QDir::toNativeSeparators(path)));
            QCOMPARE(bytesOf(path), before);
            QVERIFY(QFile::exists(lockPath));
        }
    }

    // A live writer that is only slow is waited for: the change lands once it lets go, the
    // asynchronous write keeps the calling thread's event loop running meanwhile, and both
    // writers' keys are in the file.
    void slowLiveWriterIsWaitedFor() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        QVERIFY(!writeKeptStore(path).isEmpty());
        QLockFile other(path + ".lock");
        QVERIFY(other.tryLock(0));
        Preferences p(path);
        QFuture<bool> writing = p.setAsync("writer_b", 7);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        QTRY_VERIFY(ticks >= 20);
        QVERIFY(!writing.isFinished());
        // Readers already see the change on its way; the file does not hold it yet.
        QCOMPARE(p.getInt("writer_b"), std::optional<qint64>(7));
        QVERIFY(!Preferences(path).contains("writer_b"));
        // The other writer finishes its own change, then lets go.
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QJsonObject values = QJsonDocument::fromJson(f.readAll()).object();
            f.close();
            values.insert("writer_a", 5);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QJsonDocument(values).toJson());
        }
        other.unlock();
        QTRY_VERIFY(writing.isFinished());
        QVERIFY(writing.result());
        QCOMPARE(p.getInt("writer_b"), std::optional<qint64>(7));
        QCOMPARE(p.getInt("writer_a"), std::optional<qint64>(5));
        const Preferences onDisk(path);
        QCOMPARE(onDisk.getInt("writer_a"), std::optional<qint64>(5));
        QCOMPARE(onDisk.getInt("writer_b"), std::optional<qint64>(7));
        QCOMPARE(onDisk.getBool("app_lock_enabled"), std::optional<bool>(true));
    }

    // Asynchronous changes land in the order asked, and a synchronous one between them is kept.
    void asynchronousChangesKeepTheirOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        Preferences p(path);
        QFuture<bool> first = p.setAsync("k", QStringLiteral("satu"));
        QFuture<bool> second = p.setAsync("k", QStringLiteral("dua"));
        QVERIFY(p.setBool("sync", true));
        QFuture<bool> gone = p.removeAsync("missing");
        QTRY_VERIFY(first.isFinished() && second.isFinished() && gone.isFinished());
        QVERIFY(first.result() && second.result() && gone.result());
        QCOMPARE(p.getString("k"), std::optional<QString>(QStringLiteral("dua")));
        QCOMPARE(p.getBool("sync"), std::optional<bool>(true));
        QCOMPARE(Preferences(path).getString("k"), std::optional<QString>(QStringLiteral("dua")));
        QCOMPARE(Preferences(path).getBool("sync"), std::optional<bool>(true));
        // A change that cannot be written is dropped from memory again.
        QFile blocker(dir.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Preferences q(dir.filePath("not-a-folder/preferences.json"));
        QFuture<bool> failing = q.setAsync("k", QStringLiteral("tiga"));
        QCOMPARE(q.getString("k"), std::optional<QString>(QStringLiteral("tiga")));
        QTRY_VERIFY(failing.isFinished());
        QVERIFY(!failing.result());
        QVERIFY(!q.contains("k"));
        QVERIFY(!q.errorString().isEmpty());
        QFuture<bool> notFinite = p.setAsync("rate", std::nan(""));
        QVERIFY(notFinite.isFinished() && !notFinite.result());
        QCOMPARE(p.errorString(), prefs::texts().notFinite);
        // A store that goes while its change is on the way still writes it and answers.
        QFuture<bool> last;
        {
            Preferences r(path);
            last = r.setAsync("late", true);
        }
        QVERIFY(last.isFinished() && last.result());
        QCOMPARE(Preferences(path).getBool("late"), std::optional<bool>(true));
    }

    void unreadableFileIsNeverOverwritten_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("truncated") << QByteArray("{\"app_pin\": \"$argon2id$v=19\", \"sni_data_seeded_v6\": tr");
        QTest::newRow("not an object") << QByteArray("[true, 1]");
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe{\x8f\x00", 7);
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableFileIsNeverOverwritten() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        Preferences p(path);
        QVERIFY(!p.isReadable());
        QVERIFY2(p.readError().contains(QDir::toNativeSeparators(path)), qPrintable(p.readError()));
        QVERIFY(p.keys().isEmpty());
        QCOMPARE(p.getBool("sni_data_seeded_v6"), std::nullopt);
        // Every write of this run is refused with a reason; the file stays byte for byte.
        QVERIFY(!p.setBool("sni_data_seeded_v6", true));
        QVERIFY(p.errorString().contains(QDir::toNativeSeparators(path)));
        QVERIFY(!p.setString("token", "abc"));
        QVERIFY(!p.clear());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        f.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"preferences.json"});
        // Once the file is readable again (the user mended it), the store works.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"n\": 2}");
        f.close();
        QVERIFY(p.reload());
        QVERIFY(p.isReadable());
        QVERIFY(p.setInt("n", 3));
        QCOMPARE(Preferences(path).getInt("n"), std::optional<qint64>(3));
    }

    void openSharesOneStorePerFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        auto a = Preferences::open(path);
        auto b = Preferences::open(dir.path() + "/./preferences.json");
        QCOMPARE(a.get(), b.get());
        QVERIFY(a->setBool("k", true));
        QCOMPARE(b->getBool("k"), std::optional<bool>(true));
        QVERIFY(Preferences::open(dir.filePath("other.json")).get() != a.get());
        QVERIFY(QFileInfo(Preferences::defaultFilePath()).isAbsolute());
    }
};

QTEST_GUILESS_MAIN(TestPrefs)
#include "test_prefs.moc"
