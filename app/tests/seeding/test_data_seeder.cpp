// First-run seeding over a real database file and preference file.

#include "core/database/app_database.h"
#include "core/services/data_seeder_service.h"
#include "core/services/json_import_service.h"
#include "features/projects/data/project_template.h"
#include "features/rab/data/rab_repository.h"
#include "prefs/preferences.h"
#include "seeding_util.h"
#include "template_targets.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace venkora;

namespace {

// The first three entries are the seeder's debug lines in the order a successful run logs them.
// The fourth is the prefix of the failure line, which continues with the error text.
const QStringList kSeederLines{"Loading SNI JSON data from assets...", "Seeding database...",
                               "SNI 2026 Data seeded successfully via JSON", "Error seeding SNI Data: "};

// Three materials and four analyses with seven items (2 + 2 + 2 + 1). Pasir Urug is named only in
// an item, so a seeded file holds four materials. The concurrent test counts these same seven
// items.
const QByteArray kSmallAsset = R"({"materials": [
    {"name": "Pekerja", "unit": "OH", "price": 120000},
    {"name": "Mandor", "unit": "OH", "price": 185000},
    {"name": "Semen Portland", "unit": "kg", "price": 1600}],
  "analyses": [
    {"code": "A.1", "name": "Galian Tanah Biasa", "unit": "m3", "items": [
        {"name": "Pekerja", "unit": "OH", "coefficient": 0.75, "price": 120000, "category": "Upah"},
        {"name": "Mandor", "unit": "OH", "coefficient": 0.025, "price": 185000, "category": "Upah"}]},
    {"code": "A.2", "name": "Acian", "unit": "m2", "items": [
        {"name": "Pekerja", "unit": "OH", "coefficient": 0.2, "price": 120000, "category": "Upah"},
        {"name": "Semen Portland", "unit": "kg", "coefficient": 3.25, "price": 1600, "category": "Material"}]},
    {"code": "A.3", "name": "Urugan Pasir", "unit": "m3", "items": [
        {"name": "Pekerja", "unit": "OH", "coefficient": 0.3, "price": 120000, "category": "Upah"},
        {"name": "Pasir Urug", "unit": "m3", "coefficient": 1.2, "price": 210000, "category": "Material"}]},
    {"code": "A.4", "name": "Buang Tanah", "unit": "m3", "items": [
        {"name": "Pekerja", "unit": "OH", "coefficient": 0.33, "price": 120000, "category": "Upah"}]}]})";

// dbPath and prefsPath build on dir, and prefs builds on prefsPath, so declaration order is also
// the initialisation order these need.
struct Fixture {
    QTemporaryDir dir;
    QString dbPath = dir.filePath("tarsimo.db");
    QString prefsPath = dir.filePath("support/preferences.json");
    std::shared_ptr<prefs::Preferences> prefs = prefs::Preferences::open(prefsPath);

    // Writes the text into the temporary folder under the given name and returns the path, ready
    // to pass as an asset.
    QString asset(const QByteArray& text, const QString& name = "sni.json") {
        const QString p = dir.filePath(name);
        writeFile(p, text);
        return p;
    }
    // One seeding through a database of its own, closed afterwards, as the splash page does.
    QString seed(const QString& assetFile, QList<double>* progress = nullptr) {
        AppDatabase db(dbPath);
        DataSeederService seeder(JsonImportService(db), prefs, assetFile);
        ProgressCallback cb;
        // The callback records the progress values only when the caller asks for them.
        if (progress) cb = [progress](double v) { progress->append(v); };
        // seed() yields its error as text; an empty string means the seeding succeeded.
        const QString error = QCoro::waitFor(seeder.seed(cb));
        db.close().waitForFinished();
        return error;
    }
    // The error a seeding through a database of its own throws ("" when it throws none).
    QString seedFailure(const QString& assetFile) {
        AppDatabase db(dbPath);
        DataSeederService seeder(JsonImportService(db), prefs, assetFile);
        // The coroutine wraps seed() so that its returned text is dropped and only a thrown
        // exception reaches errorOf. The closure is a temporary, and waitFor in the same
        // expression keeps it alive until the task ends.
        const QString error = QCoro::waitFor(errorOf([&]() -> QCoro::Task<void> {
            auto t = seeder.seed();
            co_await std::move(t);
        }()));
        db.close().waitForFinished();
        return error;
    }
    // Reads a fresh Preferences from the file, so only a flag stored on disk counts. An absent
    // flag reads as false.
    bool flag() const { return prefs::Preferences(prefsPath).getBool(DataSeederService::kSeededKey).value_or(false); }
};

QCoro::Task<QStringList> seedTogether(DataSeederService* a, DataSeederService* b) {
    // Both seedings are started before either is awaited, so their work can overlap on the two
    // connections.
    auto first = a->seed();
    auto second = b->seed();
    const QString e1 = co_await first;
    const QString e2 = co_await second;
    co_return QStringList{e1, e2};
}

}  // namespace

class TestDataSeeder : public QObject {
    Q_OBJECT
private slots:
    void firstStartSeedsTheDeliveredAsset() {
        Fixture f;
        DebugLines log;
        QList<double> progress;
        QCOMPARE(f.seed(referenceAsset(), &progress), QString());

        // The three success lines appear in order, and no failure line appears.
        QCOMPARE(DebugLines::matching(kSeederLines), kSeederLines.mid(0, 3));
        QVERIFY(progress.size() > 2);
        // The run ends with two values of 1.0: the importer's end, then the seeder's own. The loop
        // checks that each value up to the first 1.0 is above the one before it.
        QCOMPARE(progress.mid(progress.size() - 2), (QList<double>{1.0, 1.0}));
        for (int i = 1; i < progress.size() - 1; ++i) QVERIFY(progress[i - 1] < progress[i]);
        QVERIFY(f.flag());

        QFile file(referenceAsset());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject asset = QJsonDocument::fromJson(file.readAll()).object();
        RawDb raw(f.dbPath);
        // The row counts must equal the asset's array sizes: one row per material, per analysis
        // and per item.
        QCOMPARE(raw.count("analyses"), asset.value("analyses").toArray().size());
        QCOMPARE(raw.count("materials"), asset.value("materials").toArray().size());
        qint64 items = 0;
        for (const QJsonValue& a : asset.value("analyses").toArray())
            items += a.toObject().value("items").toArray().size();
        QCOMPARE(raw.count("analysis_items"), items);
        // Every analysis must price above zero, where the price is the sum of coefficient times
        // material price over its items.
        QCOMPARE(raw.scalar(
                     "SELECT COUNT(*) FROM analyses a WHERE (SELECT SUM(i.coefficient * m.price) FROM analysis_items i "
                     "JOIN materials m ON m.id = i.material_id WHERE i.analysis_id = a.id) > 0"),
                 QString::number(raw.count("analyses")));
        QCOMPARE(raw.rows("SELECT name FROM categories ORDER BY id"),
                 (QStringList{"Upah", "Material", "Alat", "Lainnya"}));

        // Every task of the built-in templates finds its intended analysis, priced, in the seeded file.
        auto db = std::make_shared<AppDatabase>(f.dbPath);
        RabRepositoryImpl repository(db);
        ClientsCompanion client;
        client.name = QStringLiteral("PT Uji");
        const qint64 clientId = repository.addClient(client).result();
        QStringList found;
        // Each template is turned into a project. Every task of that project must carry a positive
        // unit price equal to its stored snapshot.
        for (const ProjectTemplate& t : kDefaultTemplates) {
            const qint64 projectId = repository.createProjectFromTemplate(clientId, t).result();
            for (const ProjectTaskWithAnalysis& task : repository.getProjectTasks(projectId).result()) {
                found << task.analysis.name;
                QVERIFY2(task.unitPrice > 0 && task.task.unitPriceSnapshot == task.unitPrice,
                         qPrintable(task.analysis.name));
            }
        }
        QStringList expected;
        for (const auto& [keyword, analysis] : templateTargets()) expected << analysis;
        // The resolved names, taken template by template, must equal the targets' list in its
        // order.
        QCOMPARE(found, expected);
        db->close().waitForFinished();
    }

    // A seeded start over the reference data reads no asset and imports nothing.
    void seededStartReadsNothing() {
        Fixture f;
        QCOMPARE(f.seed(f.asset(kSmallAsset)), QString());
        QVERIFY(f.flag());
        DebugLines log;
        QList<double> progress;
        // A path to no file: success here proves the asset is never opened once the flag is set.
        QCOMPARE(f.seed(f.dir.filePath("missing.json"), &progress), QString());
        // Only the single final value is reported.
        QCOMPARE(progress, QList<double>{1.0});
        QCOMPARE(DebugLines::matching(kSeederLines), QStringList());
        RawDb raw(f.dbPath);
        QCOMPARE(raw.count("analyses"), 4);
    }

    // The flag is set but the database holds no materials and no analyses (it was deleted or
    // replaced while the program ran, or by hand): the reference data is imported again.
    void seededFlagOverAnEmptyDatabaseSeeds_data() {
        QTest::addColumn<bool>("fileKept");
        QTest::newRow("file deleted") << false;
        QTest::newRow("file emptied") << true;
    }
    void seededFlagOverAnEmptyDatabaseSeeds() {
        QFETCH(bool, fileKept);
        Fixture f;
        QCOMPARE(f.seed(f.asset(kSmallAsset)), QString());
        // Either the whole file goes, or the reference rows go while the file and the flag stay.
        if (fileKept) {
            RawDb raw(f.dbPath);
            QVERIFY(raw.exec("DELETE FROM analysis_items; DELETE FROM analyses; DELETE FROM materials;"));
        } else {
            QVERIFY(QFile::remove(f.dbPath));
        }
        QVERIFY(f.flag());
        DebugLines log;
        QCOMPARE(f.seed(f.asset(kSmallAsset)), QString());
        QCOMPARE(DebugLines::matching(kSeederLines), kSeederLines.mid(0, 3));
        QVERIFY(f.flag());
        RawDb raw(f.dbPath);
        QCOMPARE(raw.count("analyses"), 4);
        // Four materials again: the three listed, plus the one named only in an item.
        QCOMPARE(raw.count("materials"), 4);
    }

    // The flag is lost (the preference file deleted to get past a forgotten
    // PIN, or the flag edited by hand) over a database the user has worked
    // in: nothing is imported again, the edited price and coefficient stay,
    // and the flag is set so that the start goes on.
    void lostFlagOverTheUsersDataImportsNothing_data() {
        QTest::addColumn<QByteArray>("preferences");  // what the file holds afterwards; empty: deleted
        QTest::newRow("preference file deleted") << QByteArray();
        // Any stored value other than the boolean true counts as a lost flag, as each of these
        // rows shows.
        QTest::newRow("flag edited to the number 1") << QByteArray(R"({"sni_data_seeded_v6": 1})");
        QTest::newRow("flag edited to the text true") << QByteArray(R"({"sni_data_seeded_v6": "true"})");
        QTest::newRow("flag edited to false") << QByteArray(R"({"sni_data_seeded_v6": false})");
    }
    void lostFlagOverTheUsersDataImportsNothing() {
        QFETCH(QByteArray, preferences);
        Fixture f;
        const QString asset = f.asset(kSmallAsset);
        QCOMPARE(f.seed(asset), QString());
        RawDb raw(f.dbPath);
        QVERIFY(raw.exec("UPDATE materials SET price = 999999 WHERE name = 'Pekerja'"));
        QVERIFY(raw.exec("UPDATE analysis_items SET coefficient = 0.8 WHERE coefficient = 0.75"));
        // Pairs each item id with its coefficient, so a reimport under new ids or with reset
        // coefficients would change the text.
        const QString items = "SELECT group_concat(id || ':' || coefficient, ' ') FROM analysis_items";
        const QStringList before = raw.rows(items) + raw.rows("SELECT price FROM materials ORDER BY id");

        // The file is removed first, then rewritten only for rows that have content.
        QVERIFY(QFile::remove(f.prefsPath));
        if (!preferences.isEmpty()) QVERIFY(writeFile(f.prefsPath, preferences));
        // Makes the shared preferences take up the changed file before the next seeding.
        f.prefs->reload();
        DebugLines log;
        QList<double> progress;
        QCOMPARE(f.seed(asset, &progress), QString());
        QCOMPARE(raw.rows(items) + raw.rows("SELECT price FROM materials ORDER BY id"), before);
        // The price reads back as 999999.0, stored as a real number, so the edit survived.
        QCOMPARE(raw.scalar("SELECT price FROM materials WHERE name = 'Pekerja'"), QStringLiteral("999999.0"));
        QCOMPARE(raw.scalar("SELECT count(*) FROM analysis_items WHERE coefficient = 0.8"), QStringLiteral("1"));
        QCOMPARE(raw.count("analyses"), 4);
        QCOMPARE(DebugLines::matching(kSeederLines), QStringList());
        // Instead of the seeding lines, a single line reports that the reference data is already
        // present.
        QCOMPARE(DebugLines::matching({"Reference data already in the database"}).size(), 1);
        // Only the final 1.0 is reported: no import step ran.
        QCOMPARE(progress, QList<double>{1.0});
        QVERIFY(f.flag());
    }

    void missingAssetLeavesTheFlagUnsetAndTheNextStartSeeds() {
        Fixture f;
        DebugLines log;
        QList<double> progress;
        const QString error = f.seed(f.dir.filePath("missing.json"), &progress);
        QVERIFY2(error.startsWith("Tidak dapat membuka aset"), qPrintable(error));
        // The load line is logged, then the failure line carrying the same error text that was
        // returned.
        QCOMPARE(DebugLines::matching(kSeederLines), (QStringList{kSeederLines[0], kSeederLines[3] + error}));
        // No progress at all: the failure comes before the first step.
        QVERIFY(progress.isEmpty());
        QVERIFY(!f.prefs->contains(DataSeederService::kSeededKey));

        // The next start, with a readable asset, seeds normally.
        QCOMPARE(f.seed(f.asset(kSmallAsset)), QString());
        QVERIFY(f.flag());
        QCOMPARE(RawDb(f.dbPath).count("analyses"), 4);
    }

    // The seeding commits once per progress step of 50 records: a failure in
    // the third step (record 110) keeps the two steps before it (records 1 to
    // 99: three materials and analyses B.1 to B.96), undoes its own, and the
    // next seeding completes the import without doubling anything.
    void failedImportKeepsTheStepsBeforeAndTheNextSeedingCompletes() {
        Fixture f;
        auto asset = [](bool broken) {
            QJsonArray analyses;
            for (int k = 1; k <= 120; ++k) {
                // Only in the broken variant, analysis 107 gets its coefficient as the text "0,1"
                // instead of a number.
                const QJsonValue coefficient = broken && k == 107 ? QJsonValue("0,1") : QJsonValue(0.1);
                analyses.append(QJsonObject{
                    {"code", QStringLiteral("B.%1").arg(k)},
                    {"name", QStringLiteral("Uji %1").arg(k)},
                    {"unit", "m2"},
                    {"items",
                     QJsonArray{QJsonObject{
                         {"name", "Pekerja"}, {"unit", "OH"}, {"coefficient", coefficient}, {"price", 120000}}}}});
            }
            // The three materials of kSmallAsset stay, and its analyses give way to the 120 built
            // above. The import therefore counts 3 + 120 = 123 records.
            QJsonObject root = QJsonDocument::fromJson(kSmallAsset).object();
            root["analyses"] = analyses;
            return QJsonDocument(root).toJson();
        };
        QList<double> progress;
        const QString error = f.seed(f.asset(asset(true), "broken.json"), &progress);
        // The error gives the position of the bad value, here item 1 of analysis 107.
        QCOMPARE(error,
                 QStringLiteral("\"coefficient\" pada item ke-1 dari analisa ke-107 harus berupa angka, bukan teks"));
        // Two committed steps are reported, at 50 and 100 of the 123 records; the failing step
        // reports nothing.
        QCOMPARE(progress, (QList<double>{50.0 / 123.0, 100.0 / 123.0}));
        QVERIFY(!f.prefs->contains(DataSeederService::kSeededKey));
        RawDb raw(f.dbPath);
        QCOMPARE(raw.count("analyses"), 96);
        QCOMPARE(raw.scalar("SELECT code FROM analyses ORDER BY id DESC LIMIT 1"), QStringLiteral("B.96"));
        // One item per analysis, so the item count matches the 96 kept analyses.
        QCOMPARE(raw.count("analysis_items"), 96);
        QCOMPARE(raw.count("materials"), 3);

        QCOMPARE(f.seed(f.asset(asset(false))), QString());
        QVERIFY(f.flag());
        // The second seeding adds only what was missing: 120 analyses, 120 distinct codes, one
        // item each.
        QCOMPARE(raw.count("analyses"), 120);
        QCOMPARE(raw.scalar("SELECT COUNT(DISTINCT code) FROM analyses"), QStringLiteral("120"));
        QCOMPARE(raw.count("analysis_items"), 120);
        // The materials are in their first-run order with none added, so no material was written
        // twice.
        QCOMPARE(raw.rows("SELECT name FROM materials ORDER BY id"),
                 (QStringList{"Pekerja", "Mandor", "Semen Portland"}));
    }

    void twoSeedingsAtOnceImportOnce() {
        Fixture f;
        const QString asset = f.asset(kSmallAsset);
        // Two connections to the same file, sharing one preferences object.
        AppDatabase db1(f.dbPath), db2(f.dbPath);
        DataSeederService s1(JsonImportService(db1), f.prefs, asset);
        DataSeederService s2(JsonImportService(db2), f.prefs, asset);
        DebugLines log;
        QCOMPARE(QCoro::waitFor(seedTogether(&s1, &s2)), (QStringList{"", ""}));
        // The import ran once: one set of success lines, and the seven items of a single import.
        QCOMPARE(DebugLines::matching(kSeederLines), kSeederLines.mid(0, 3));
        QCOMPARE(RawDb(f.dbPath).count("analysis_items"), 7);
        db1.close().waitForFinished();
        db2.close().waitForFinished();
    }

    // The flag cannot be read: the seeding fails with the file's name, imports
    // nothing and leaves the file as it was.
    void unreadableFlagFailsTheSeedingAndKeepsTheFile() {
        Fixture f;
        // The folder is made by hand because the broken file is written directly, not through
        // Preferences.
        QVERIFY(QDir().mkpath(QFileInfo(f.prefsPath).absolutePath()));
        // Only the first 44 bytes are taken, so the JSON text is cut off and cannot be parsed.
        const QByteArray broken("{\"sni_data_seeded_v6\": true, \"token\": \"ya29.a0Af", 44);
        QVERIFY(writeFile(f.prefsPath, broken));
        f.prefs->reload();
        // The failure arrives as an exception, hence seedFailure rather than seed.
        const QString error = f.seedFailure(f.asset(kSmallAsset));
        QVERIFY2(error.contains(QDir::toNativeSeparators(f.prefsPath)), qPrintable(error));
        QFile file(f.prefsPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), broken);
        // storedRows gives 0 also when the database file was never created, so this check holds
        // whether or not the layer made the file.
        QCOMPARE(storedRows(f.dbPath, "analyses") + storedRows(f.dbPath, "materials"), 0);
    }

    // A file placed by hand with a text where the program stores a number: the start stops
    // with the value's table, column and row instead of pricing it as 0; nothing is written.
    void textInANumberColumnStopsTheStart_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("named");
        // The second column is the part of the error that names table, column and row. Mandor is
        // the second material, so its row id is 2.
        QTest::newRow("a price") << "UPDATE materials SET price = 'seratus ribu' WHERE name = 'Mandor'"
                                 << "tabel materials (kolom price, baris id 2)";
        // x'00ff' is a blob literal, a non-number in another storage form.
        QTest::newRow("a coefficient") << "UPDATE analysis_items SET coefficient = x'00ff' WHERE id = 3"
                                       << "tabel analysis_items (kolom coefficient, baris id 3)";
    }
    void textInANumberColumnStopsTheStart() {
        QFETCH(QString, change);
        QFETCH(QString, named);
        Fixture f;
        QCOMPARE(f.seed(f.asset(kSmallAsset)), QString());
        QVERIFY(RawDb(f.dbPath).exec(change));
        // The snapshot is taken after the change, to show that the failing start wrote nothing to
        // materials.
        const QStringList before = RawDb(f.dbPath).rows("SELECT * FROM materials ORDER BY id");
        QCOMPARE(f.seedFailure(f.asset(kSmallAsset)),
                 QStringLiteral("Berkas database berisi nilai yang bukan angka di ") + named +
                     QStringLiteral("; kembalikan salinan database yang benar, lalu buka lagi program ini"));
        QCOMPARE(RawDb(f.dbPath).rows("SELECT * FROM materials ORDER BY id"), before);
    }

    void unwritableFlagIsReportedAndLeftUnset() {
        Fixture f;
        // A plain file named blocker keeps blocker/preferences.json from being written, so storing
        // the flag fails after the import has run.
        writeFile(f.dir.filePath("blocker"), "x");
        f.prefs = prefs::Preferences::open(f.dir.filePath("blocker/preferences.json"));
        DebugLines log;
        QList<double> progress;
        const QString error = f.seed(f.asset(kSmallAsset), &progress);
        // The failure comes back as returned text, not as an exception.
        QVERIFY2(error.startsWith("Gagal menyimpan pengaturan"), qPrintable(error));
        QCOMPARE(progress.last(), 1.0);  // the importer's own end; the seeder adds none
        // Exactly one value of 1.0, unlike the two that a successful first start ends with.
        QCOMPARE(progress.count(1.0), 1);
        QVERIFY(!f.prefs->contains(DataSeederService::kSeededKey));
        // The last seeder line is the failure line carrying this error.
        QCOMPARE(DebugLines::matching(kSeederLines).last(), kSeederLines[3] + error);
    }
};

// Runs every private slot, with its data rows, as a test without a GUI application.
QTEST_GUILESS_MAIN(TestDataSeeder)
#include "test_data_seeder.moc"
