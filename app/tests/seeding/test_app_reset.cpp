// The application reset over a real database file, preference file and temporary folder.

#include "common/test_support.h"
#include "core/database/app_database.h"
#include "core/services/app_reset_service.h"
#include "core/services/data_seeder_service.h"
#include "core/services/json_import_service.h"
#include "prefs/preferences.h"
#include "seeding_util.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace venkora;

namespace {

// The reference content without ids, to compare two states of the file.
QStringList content(RawDb& raw) {
    // Joins each analysis item to its analysis, unit, material and category, and selects names,
    // codes, prices and coefficients but no id column. Two states that hold the same data under
    // new ids therefore give equal lists. Unit and category names follow as rows of their own.
    return raw.rows(
               "SELECT a.code, a.sni_code, a.name, a.is_new_update, u.name, m.name, m.price, c.name, i.coefficient, "
               "i.material_price_snapshot FROM analyses a JOIN units u ON u.id = a.unit_id "
               "JOIN analysis_items i ON i.analysis_id = a.id JOIN materials m ON m.id = i.material_id "
               "JOIN categories c ON c.id = m.category_id ORDER BY a.id, i.id") +
           raw.rows("SELECT name FROM units ORDER BY id") + raw.rows("SELECT name FROM categories ORDER BY id");
}

// Members initialise in declaration order, so dir must stay first, since every path below is built
// from it.
struct Fixture {
    QTemporaryDir dir;
    QString dbPath = dir.filePath("Documents/tarsimo.db");
    QString assetPath = dir.filePath("sni.json");
    QString tempRoot = dir.filePath("tmp");
    QString appTemp = tempRoot + "/venkora";
    std::shared_ptr<prefs::Preferences> prefs = prefs::Preferences::open(dir.filePath("support/preferences.json"));

    Fixture() {
        // Documents gives the database file a folder. The pdf inside the application's temporary
        // folder and the stray file beside that folder let later checks see what the reset removed
        // and what it left.
        QDir().mkpath(dir.filePath("Documents"));
        QDir().mkpath(appTemp + "/pdf");
        writeFile(assetPath, kSmallReferenceJson);
        writeFile(appTemp + "/pdf/report.pdf", "%PDF");
        writeFile(tempRoot + "/other-program.tmp", "keep");
    }
    AppResetOptions options() const { return {dbPath, prefs, assetPath, appTemp}; }
    // Runs one reset to its end. errorOf turns a thrown exception into its text, so an empty
    // result means success.
    QString reset() { return QCoro::waitFor(errorOf(AppResetService::resetApp(options()))); }
};

}  // namespace

class TestAppReset : public QObject {
    Q_OBJECT
private slots:
    void resetLeavesExactlyAFirstStart() {
        Fixture f;
        // A used application: seeded, with a client, a project with a task, a profile and settings.
        {
            // Seeds through a database of its own and closes it before the snapshot is taken, so
            // firstStart is the state a fresh start leaves.
            AppDatabase db(f.dbPath);
            DataSeederService seeder(JsonImportService(db), f.prefs, f.assetPath);
            QCOMPARE(QCoro::waitFor(seeder.seed()), QString());
            db.close().waitForFinished();
        }
        RawDb raw(f.dbPath);
        const QStringList firstStart = content(raw);
        QVERIFY(raw.exec(
            "INSERT INTO clients (name) VALUES ('PT Maju'); INSERT INTO projects (name, client_id) VALUES ('Rumah', 1);"
            "INSERT INTO project_groups (project_id, name) VALUES (1, 'Tanah');"
            "INSERT INTO project_tasks (project_id, analysis_id, volume) VALUES (1, 1, 2.0);"
            "INSERT INTO project_progress (task_id, week, progress_percent) VALUES (1, 1, 50);"
            "INSERT INTO companies (name) VALUES ('CV Karya');"
            "INSERT INTO materials (name, price, unit_id, category_id) VALUES ('Bata Sendiri', 900, 1, 2);"));
        // Kept so the test can show after the reset that id numbering did not start again.
        const qint64 lastProject = raw.scalar("SELECT MAX(id) FROM projects").toLongLong();
        QVERIFY(f.prefs->setBool("app_lock_enabled", true));
        QVERIFY(f.prefs->setString("app_pin", "hash"));
        QVERIFY(f.prefs->setString("token", "secret"));

        // The application-wide database stays open across the reset.
        AppDatabase appDb(f.dbPath);
        // Opened before the reset and kept open through it. The single project inserted above
        // shows it reads the same file.
        QCOMPARE(appDb.select(appDb.projects()).result().size(), 1);

        // Installed just before the reset, so only the reset's debug lines are counted.
        DebugLines log;
        QCOMPARE(f.reset(), QString());

        QCOMPARE(content(raw), firstStart);
        for (const char* table :
             {"clients", "projects", "project_groups", "project_tasks", "project_progress", "companies"})
            QCOMPARE(raw.count(table), 0);
        // Only the reference material rows remain; the hand-added material is gone.
        QCOMPARE(raw.count("materials"), 2);
        // The lock, PIN and token settings are all dropped. Only the seeded flag remains, set
        // again by the reset's own seeding.
        QCOMPARE(f.prefs->keys(), QStringList{DataSeederService::kSeededKey});
        // A second Preferences read from the file proves the flag reached the disk and not just
        // memory.
        QCOMPARE(prefs::Preferences(f.prefs->filePath()).getBool(DataSeederService::kSeededKey),
                 std::optional<bool>(true));
        // The seeder's success line appears once, so the reset seeded exactly once.
        QCOMPARE(DebugLines::matching({"SNI 2026"}).size(), 1);
        QVERIFY(QFile::exists(f.dbPath));
        // The application's temporary folder is removed, while the unrelated file in its parent
        // folder stays.
        QVERIFY(!QDir(f.appTemp).exists());
        QVERIFY(QFile::exists(f.tempRoot + "/other-program.tmp"));

        // The open database sees the new content, and new ids continue above the old ones.
        QCOMPARE(appDb.select(appDb.analyses()).result().size(), 2);
        QVERIFY(appDb.select(appDb.projects()).result().isEmpty());
        // The project points at client 2. That client exists only if the new client's id continued
        // after the old client's id 1.
        QVERIFY(raw.exec(
            "INSERT INTO clients (name) VALUES ('Baru'); INSERT INTO projects (name, client_id) VALUES ('P', 2);"));
        QVERIFY(raw.scalar("SELECT MAX(id) FROM projects").toLongLong() > lastProject);
        appDb.close().waitForFinished();
    }

    void secondResetGivesTheSameContentWithRisingIds() {
        Fixture f;
        QCOMPARE(f.reset(), QString());
        RawDb raw(f.dbPath);
        const QStringList once = content(raw);
        QCOMPARE(once.size(), 3 + 4 + 4);  // item rows, units, categories
        const qint64 maxAnalysis = raw.scalar("SELECT MAX(id) FROM analyses").toLongLong();
        const qint64 maxMaterial = raw.scalar("SELECT MAX(id) FROM materials").toLongLong();
        QCOMPARE(f.reset(), QString());
        QCOMPARE(content(raw), once);
        // Every id written by the second reset lies above every id the first reset wrote, for
        // analyses and materials alike.
        QVERIFY(raw.scalar("SELECT MIN(id) FROM analyses").toLongLong() > maxAnalysis);
        QVERIFY(raw.scalar("SELECT MIN(id) FROM materials").toLongLong() > maxMaterial);
    }

    void failedSeedingStillCompletesTheReset() {
        Fixture f;
        QCOMPARE(f.reset(), QString());
        // With the asset gone, the seeding inside the next reset fails.
        QVERIFY(QFile::remove(f.assetPath));
        DebugLines log;
        // The reset still reports success: a failed seeding is logged, not returned.
        QCOMPARE(f.reset(), QString());
        RawDb raw(f.dbPath);
        // The reference tables stay empty and the flag is not set, so the next start will seed.
        QCOMPARE(raw.count("analyses") + raw.count("materials") + raw.count("units") + raw.count("categories"), 0);
        QVERIFY(f.prefs->keys().isEmpty());
        QCOMPARE(DebugLines::matching({"Error seeding SNI Data: "}).size(), 1);
        QVERIFY(!QDir(f.appTemp).exists());
    }

    void unclearablePreferencesEndTheResetAfterEmptyingTheDatabase() {
        Fixture f;
        QCOMPARE(f.reset(), QString());
        // A plain file named blocker makes blocker/preferences.json impossible to create, so
        // clearing the preferences fails.
        writeFile(f.dir.filePath("blocker"), "x");
        f.prefs = prefs::Preferences::open(f.dir.filePath("blocker/preferences.json"));
        // Recreated so that its survival shows the reset stopped at the failing step.
        QVERIFY(QDir().mkpath(f.appTemp));
        const QString error = f.reset();
        QVERIFY2(error.startsWith("Gagal menghapus pengaturan"), qPrintable(error));
        RawDb raw(f.dbPath);
        // The database had already been emptied when the preference step failed.
        QCOMPARE(raw.count("analyses"), 0);
        QVERIFY(QDir(f.appTemp).exists());  // the steps after the failure did not run
    }

    // A link planted where the temporary folder belongs goes as a link; the
    // folder it points at keeps every file.
    void linkInPlaceOfTheTemporaryFolderIsNotFollowed() {
        Fixture f;
        // The real folder is removed so that a symbolic link can take its path.
        QVERIFY(QDir(f.appTemp).removeRecursively());
        const QString target = f.dir.filePath("Documents/Penawaran");
        QVERIFY(QDir().mkpath(target + "/2026"));
        QVERIFY(writeFile(target + "/surat.pdf", "%PDF-1.4"));
        QVERIFY(writeFile(target + "/2026/rab.xlsx", "PK"));
        QVERIFY(QFile::link(target, f.appTemp));
        QCOMPARE(f.reset(), QString());
        // Both checks are needed. exists() follows the link, so only isSymbolicLink() shows that
        // the link itself is gone.
        QVERIFY(!QFileInfo(f.appTemp).exists() && !QFileInfo(f.appTemp).isSymbolicLink());
        QVERIFY(QFile::exists(target + "/surat.pdf"));
        QVERIFY(QFile::exists(target + "/2026/rab.xlsx"));
    }

    // The clearing fails after the flag is gone: the reset reports it, the
    // data is as it was, and the next start seeds again.
    void interruptedResetLeavesNotSeededAndTheNextStartSeeds() {
        Fixture f;
        QCOMPARE(f.reset(), QString());
        QVERIFY(f.prefs->setBool("app_lock_enabled", true));
        RawDb raw(f.dbPath);
        // The trigger makes any delete on units abort with the given message, which fails the
        // clearing midway.
        QVERIFY(raw.exec(
            "CREATE TRIGGER keep_units BEFORE DELETE ON units BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
        const QString error = f.reset();
        QVERIFY2(error.contains("disk I/O error"), qPrintable(error));
        QCOMPARE(raw.count("analyses"), 2);  // the clearing was undone whole
        const prefs::Preferences onDisk(f.prefs->filePath());
        // The flag is already gone on disk even though the data was kept.
        QCOMPARE(onDisk.getBool(DataSeederService::kSeededKey), std::nullopt);
        QCOMPARE(onDisk.getBool("app_lock_enabled"), std::optional<bool>(true));  // cleared only after the data

        // Once deletes work again, a plain start seeds: the seeding line shows up once, and the
        // two analyses are not doubled.
        QVERIFY(raw.exec("DROP TRIGGER keep_units"));
        DebugLines log;
        AppDatabase db(f.dbPath);
        DataSeederService seeder(JsonImportService(db), f.prefs, f.assetPath);
        QCOMPARE(QCoro::waitFor(seeder.seed()), QString());
        db.close().waitForFinished();
        QCOMPARE(DebugLines::matching({"Seeding database..."}).size(), 1);
        QCOMPARE(f.prefs->getBool(DataSeederService::kSeededKey), std::optional<bool>(true));
        QCOMPARE(raw.count("analyses"), 2);
    }

    // A preference file that cannot be read: the reset stops before the
    // data, and the file stays byte for byte.
    void unreadablePreferencesStopTheResetBeforeTheData() {
        Fixture f;
        QCOMPARE(f.reset(), QString());
        const QString path = f.prefs->filePath();
        // A truncated JSON text that cannot be parsed. The file is later compared byte for byte
        // against it.
        const QByteArray broken = "{\"sni_data_seeded_v6\": true, \"app_pin\": \"$argon2id$v=19$m=65536";
        QVERIFY(writeFile(path, broken));
        f.prefs->reload();
        QVERIFY(QDir().mkpath(f.appTemp));
        const QString error = f.reset();
        // The error names the file with the platform's native separators.
        QVERIFY2(error.startsWith("Gagal menghapus pengaturan") && error.contains(QDir::toNativeSeparators(path)),
                 qPrintable(error));
        RawDb raw(f.dbPath);
        // Both analyses remain, so the reset stopped before touching the data.
        QCOMPARE(raw.count("analyses"), 2);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), broken);
        QVERIFY(QDir(f.appTemp).exists());
    }
};

// Runs every private slot as a test without a GUI application.
QTEST_GUILESS_MAIN(TestAppReset)
#include "test_app_reset.moc"
