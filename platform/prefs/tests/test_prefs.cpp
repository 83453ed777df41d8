#include "prefs/preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using prefs::Preferences;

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
