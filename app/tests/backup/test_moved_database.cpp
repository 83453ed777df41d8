// The database file deleted or replaced while the program has it open (a sync client or a
// file manager does this): a write says so, a local backup still holds what the open
// connection reads, and the next start fills the new, empty file with the reference data.

#include "backup_fixture.h"
#include "core/services/data_seeder_service.h"
#include "core/services/json_import_service.h"
#include "prefs/preferences.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace backup_test;
using venkora::testing::waitTask;

class TestMovedDatabase : public QObject {
    Q_OBJECT

private slots:
    void fileDeletedOrReplacedUnderTheProgram_data() {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("deleted") << false;
        QTest::newRow("replaced by an empty database") << true;
    }

    void fileDeletedOrReplacedUnderTheProgram() {
        QFETCH(bool, replaced);
        Fixture f;
        QCOMPARE(f.unitCount(), 3);  // the connection is open and shows the user's units
        const QStringList shown = contentOf(f.livePath);
        QVERIFY(QFile::remove(f.livePath));
        if (replaced) {
            const QString other = f.otherDatabase(QStringLiteral("other.db"), 0);
            RawDb(other).exec(QStringLiteral("DELETE FROM units"));
            QVERIFY(QFile::copy(other, f.livePath));
        }

        // A write tells what happened, from SQLite's own code for it.
        const QString written = failureOf(
            [&] { await(f.db->customStatement(QStringLiteral("INSERT INTO units (name) VALUES ('baru')"))); });
        QCOMPARE(written, QStringLiteral("Berkas database dipindahkan atau dihapus saat program berjalan; tutup lalu "
                                         "buka lagi program ini"));
        QCOMPARE(f.unitCount(), 3);  // still readable

        // "Backup ke Penyimpanan" saves what the open connection holds.
        const QString target = f.dir.filePath(QStringLiteral("out/copy.db"));
        f.desktop.saveAnswer = target;
        QCOMPARE(failureOfTask(f.service()->backupToLocal()), QString());
        QCOMPARE(contentOf(target), shown);

        // After a restart the file at the path holds no materials and no analyses: it gets the
        // reference data although the seeded flag is set.
        await(f.db->close());
        f.db.reset();
        const QString assetFile = f.dir.filePath(QStringLiteral("sni.json"));
        writeFile(assetFile, kSmallReferenceJson);
        auto store = std::make_shared<prefs::Preferences>(f.dir.filePath(QStringLiteral("preferences.json")));
        QVERIFY(store->setBool(QString::fromLatin1(DataSeederService::kSeededKey), true));
        AppDatabase restarted(f.livePath);
        DataSeederService seeder(JsonImportService(restarted), store, assetFile);
        QCOMPARE(QCoro::waitFor(seeder.seed()), QString());
        await(restarted.close());
        QCOMPARE(sqliteValue(f.livePath, "SELECT count(*) FROM analyses"), QStringLiteral("2"));
        QCOMPARE(sqliteValue(f.livePath, "SELECT count(*) FROM materials"), QStringLiteral("2"));
    }

    // Without a file and without an open connection there is nothing to copy.
    void noFileAndNoConnectionIsRefused() {
        QTemporaryDir dir;
        FakeDesktop desktop;
        desktop.saveAnswer = dir.filePath(QStringLiteral("copy.db"));
        const QString path = dir.filePath(QStringLiteral("tarsimo.db"));
        auto db = std::make_shared<AppDatabase>(path);  // never opened
        LiveDatabase live;
        live.path = [path] { return path; };
        live.current = [db] { return db; };
        BackupService service(live, desktop.desktop());
        QVERIFY(failureOfTask(service.backupToLocal()).endsWith(QStringLiteral("Database file not found at ") + path));
        QVERIFY(!QFile::exists(desktop.saveAnswer.value()));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestMovedDatabase)
#include "test_moved_database.moc"
