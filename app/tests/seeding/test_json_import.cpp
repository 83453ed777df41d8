// The reference JSON importer against a real database file.

#include "core/database/app_database.h"
#include "core/services/json_import_service.h"
#include "seeding_util.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace venkora;

namespace {

// A fresh database file and an importer over it.
struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath("tarsimo.db");
    std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(path);
    JsonImportService importer{*db};

    // Runs one import; the error text, or "" when it completed.
    QString run(const QByteArray& json, QList<double>* progress = nullptr) {
        ProgressCallback cb;
        // Without a list the callback stays empty; with one, each fraction the importer reports is
        // appended in the order it was reported.
        if (progress) cb = [progress](double f) { progress->append(f); };
        // Blocks this thread until the import coroutine finishes; the JSON bytes are decoded as
        // UTF-8 before they reach the importer.
        return QCoro::waitFor(errorOf(importer.importFromJson(QString::fromUtf8(json), cb)));
    }
    // Prepares the file with the schema (through the layer) and then raw SQL.
    void prepare(const QString& sql) {
        // An empty import runs first, so the tables and the standard categories exist before the
        // raw statement runs against them.
        QCOMPARE(run("{}"), QString());
        // A connection of its own on the same file, so the SQL reaches the database without going
        // through the importer.
        RawDb raw(path);
        QVERIFY(raw.exec(sql));
    }
};

// Builds count material records named M1, M2 and so on, each priced i*100, except record badAt,
// whose price is the JSON string "1000". For example, materialsJson(3, 2) gives M1 at 100, M2 at
// "1000" and M3 at 300. The default of -1 never equals an index, so with it every price is a
// number.
QByteArray materialsJson(int count, int badAt = -1) {
    QByteArray out = "{\"materials\": [";
    for (int i = 1; i <= count; ++i) {
        // A comma before each record except the first keeps the array valid.
        if (i > 1) out += ",";
        out += i == badAt
                   ? QByteArray("{\"name\": \"M") + QByteArray::number(i) + "\", \"unit\": \"kg\", \"price\": \"1000\"}"
                   : QByteArray("{\"name\": \"M") + QByteArray::number(i) +
                         "\", \"unit\": \"kg\", \"price\": " + QByteArray::number(i * 100) + "}";
    }
    return out + "]}";
}

}  // namespace

class TestJsonImport : public QObject {
    Q_OBJECT
private slots:
    void emptyObjectEnsuresTheStandardCategoriesOnly() {
        Fixture f;
        // Leaves one category, written in capitals, so the second import has to match the standard
        // names without regard to case instead of adding Upah beside it.
        f.prepare("DELETE FROM categories; INSERT INTO categories (name) VALUES ('UPAH');");
        QList<double> progress;
        QCOMPARE(f.run("{}", &progress), QString());
        // With no records there is nothing to count, so the only progress report is the final 1.0.
        QCOMPARE(progress, QList<double>{1.0});
        RawDb raw(f.path);
        // The existing "UPAH" counts as "Upah"; the others are added in order.
        QCOMPARE(raw.rows("SELECT name FROM categories ORDER BY id"),
                 (QStringList{"UPAH", "Material", "Alat", "Lainnya"}));
        // One sum over four tables: a row in any of them fails the check.
        QCOMPARE(raw.count("units") + raw.count("materials") + raw.count("analyses") + raw.count("analysis_items"), 0);
    }

    void refusedTextsWriteNothing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // The document is cut off, so parsing itself fails.
        QTest::newRow("not json") << QByteArray("{\"materials\": [") << "Format JSON tidak valid";
        QTest::newRow("array at top") << QByteArray("[]") << "Data JSON harus berupa objek";
        QTest::newRow("materials not a list")
            << QByteArray("{\"materials\": {}}") << "\"materials\" pada data JSON harus berupa daftar";
        QTest::newRow("analyses not a list")
            << QByteArray("{\"materials\": [], \"analyses\": 3}") << "\"analyses\" pada data JSON harus berupa daftar";
    }
    void refusedTextsWriteNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        Fixture f;
        const QString error = f.run(json);
        // Only the start of the text is fixed, so detail appended after the message does not fail
        // the row.
        QVERIFY2(error.startsWith(message), qPrintable(error));
        // No categories at all shows that the refusal comes before even the standard categories
        // are written.
        QCOMPARE(storedRows(f.path, "categories"), 0);
    }

    void materialRecordsMergeByLowerCaseNameAndUnit() {
        Fixture f;
        // Semen/kg and SEMEN/KG become one key once lowered, so they make one row: the first name
        // and unit stay, and the later price 1550 replaces 1400. The record with an empty name is
        // dropped without an error.
        QCOMPARE(f.run(R"({"materials": [
            {"name": "Semen", "unit": "kg", "price": 1400},
            {"name": "SEMEN", "unit": "KG", "price": 1550},
            {"name": "Pekerja", "unit": "OH", "price": 120000},
            {"name": "Sewa Molen", "unit": "jam", "price": 65000},
            {"name": "Pasir Beton", "unit": "m3", "price": 300000},
            {"name": "", "unit": "kg", "price": 5}]})"),
                 QString());
        RawDb raw(f.path);
        // The categories come from the names here: Pekerja falls under Upah, Sewa Molen under
        // Alat, and the other two under Material.
        QCOMPARE(raw.rows("SELECT m.name, m.price, u.name, c.name FROM materials m JOIN units u ON u.id = m.unit_id "
                          "JOIN categories c ON c.id = m.category_id ORDER BY m.id"),
                 (QStringList{"Semen|1550.0|kg|Material", "Pekerja|120000.0|OH|Upah", "Sewa Molen|65000.0|jam|Alat",
                              "Pasir Beton|300000.0|m3|Material"}));
        // KG reuses kg, which leaves four units in the order they were first seen.
        QCOMPARE(raw.rows("SELECT name FROM units ORDER BY id"), (QStringList{"kg", "OH", "jam", "m3"}));
    }

    void unitlessMaterialGetsLsAndIsNotAddedAgain() {
        Fixture f;
        // The unit exists beforehand, so a count of one at the end shows that the importer reused
        // it.
        f.prepare("INSERT INTO units (name) VALUES ('LS');");
        const QByteArray json = R"({"materials": [{"name": "Mobilisasi", "price": 2500000}]})";
        QCOMPARE(f.run(json), QString());
        // The same text a second time merges into the existing row instead of adding one.
        QCOMPARE(f.run(json), QString());
        RawDb raw(f.path);
        QCOMPARE(raw.rows("SELECT m.name, u.name FROM materials m JOIN units u ON u.id = m.unit_id"),
                 QStringList{"Mobilisasi|LS"});
        QCOMPARE(raw.count("units"), 1);
    }

    void itemsUseOrCreateMaterials() {
        Fixture f;
        // The lower-case "semen"/"KG" item finds the listed material. The item with an empty name
        // is skipped, which leaves seven rows from eight items.
        QCOMPARE(f.run(R"({"materials": [{"name": "Semen", "unit": "kg", "price": 1400}],
            "analyses": [{"code": "A.1", "name": "Plesteran", "unit": "m2", "items": [
                {"name": "semen", "unit": "KG", "coefficient": 6.24, "price": 1500, "category": "Material"},
                {"name": "Mandor Lapangan", "unit": "OH", "coefficient": 0.015, "price": 185000, "category": "Tenaga Kerja"},
                {"name": "Tenaga Bantu", "unit": "OH", "coefficient": 0.3, "price": 120000, "category": "Tenaga Kerja"},
                {"name": "Biaya Umum", "unit": "", "coefficient": 1, "price": 5000},
                {"name": "Alat Bantu", "unit": "ls", "coefficient": 1, "price": 2000},
                {"name": "Sewa Molen", "unit": "jam", "coefficient": 0.2, "price": 65000, "category": ""},
                {"name": "Perancah", "unit": "set", "coefficient": 2, "price": 9000, "category": "Peralatan"},
                {"name": "", "unit": "kg", "coefficient": 1, "price": 1}]}]})"),
                 QString());
        RawDb raw(f.path);
        // Semen keeps its 1400; the item keeps the 1500 it was written with.
        QCOMPARE(
            raw.rows(
                "SELECT m.name, m.price, c.name, i.coefficient, i.material_price_snapshot FROM analysis_items i "
                "JOIN materials m ON m.id = i.material_id JOIN categories c ON c.id = m.category_id ORDER BY i.id"),
            (QStringList{"Semen|1400.0|Material|6.24|1500.0", "Mandor Lapangan|185000.0|Upah|0.015|185000.0",
                         "Tenaga Bantu|120000.0|Upah|0.3|120000.0", "Biaya Umum|5000.0|Lainnya|1.0|5000.0",
                         "Alat Bantu|2000.0|Material|1.0|2000.0", "Sewa Molen|65000.0|Alat|0.2|65000.0",
                         "Perancah|9000.0|Alat|2.0|9000.0"}));
        // The code is copied into sni_code and the record is flagged as new.
        QCOMPARE(raw.rows("SELECT code, sni_code, name, is_new_update FROM analyses"),
                 QStringList{"A.1|A.1|Plesteran|1"});
        QCOMPARE(raw.scalar("SELECT u.name FROM analyses a JOIN units u ON u.id = a.unit_id"), QStringLiteral("m2"));
    }

    void existingCodeIsRewrittenWithItsItemsReplaced() {
        Fixture f;
        QCOMPARE(f.run(R"({"analyses": [
            {"code": "A.1", "name": "Galian", "unit": "m3", "items": [
                {"name": "Pekerja", "unit": "OH", "coefficient": 0.75, "price": 120000},
                {"name": "Mandor", "unit": "OH", "coefficient": 0.025, "price": 185000}]},
            {"code": "A.2", "name": "Urugan", "unit": "m3", "items": []}]})"),
                 QString());
        RawDb raw(f.path);
        // Clears both columns so the second import can be seen writing them again.
        QVERIFY(raw.exec("UPDATE analyses SET is_new_update = 0, sni_code = 'old'"));
        // Kept to show that the rewrite updates the same row instead of making a new one.
        const QString idBefore = raw.scalar("SELECT id FROM analyses WHERE code = 'A.1'");
        // The unit is "M3" against the stored "m3", and the record has one item where there were
        // two.
        QCOMPARE(f.run(R"({"analyses": [{"code": "A.1", "name": "Galian Tanah", "unit": "M3", "items": [
                {"name": "Pekerja", "unit": "OH", "coefficient": 0.9, "price": 120000}]}]})"),
                 QString());
        // A.2 is not in the second text, and it stays.
        QCOMPARE(raw.count("analyses"), 2);
        QCOMPARE(raw.rows("SELECT id, sni_code, name, is_new_update FROM analyses WHERE code = 'A.1'"),
                 QStringList{idBefore + "|A.1|Galian Tanah|1"});
        // The old items of A.1 are gone: only the one item of the second text remains, with its
        // new coefficient.
        QCOMPARE(raw.rows("SELECT m.name, i.coefficient FROM analysis_items i JOIN materials m ON m.id = i.material_id "
                          "WHERE i.analysis_id = " +
                          idBefore),
                 QStringList{"Pekerja|0.9"});
    }

    void codeAsNumberIsStoredAsItsText() {
        Fixture f;
        // One whole-number code and one decimal code. The first name is trimmed, and the second
        // record has neither unit nor items yet still imports.
        QCOMPARE(f.run(R"({"analyses": [{"code": 101, "name": "  Galian  ", "unit": "m3"},
                                        {"code": 2.5, "name": "Urugan"}]})"),
                 QString());
        QCOMPARE(RawDb(f.path).rows("SELECT code, name FROM analyses ORDER BY id"),
                 (QStringList{"101|Galian", "2.5|Urugan"}));
    }

    void progressEveryFiftyRecordsCountingSkippedOnes() {
        Fixture f;
        QByteArray json = "{\"materials\": [";
        for (int i = 1; i <= 60; ++i)
            json += (i > 1 ? "," : "") + QByteArray("{\"name\": \"M") + QByteArray::number(i) +
                    "\", \"unit\": \"kg\", \"price\": 1}";
        // The first analysis has an empty code. It is skipped before its items are looked at, so
        // the items value 7 raises no error.
        json += "], \"analyses\": [{\"code\": \"\", \"name\": \"Skipped\", \"items\": 7}";
        for (int i = 2; i <= 60; ++i) json += ",{\"code\": \"A." + QByteArray::number(i) + "\", \"name\": \"An\"}";
        json += "]}";
        QList<double> progress;
        QCOMPARE(f.run(json, &progress), QString());
        // There are 120 records in all, counted whether stored or skipped. Reports come after
        // record 50 (50/120) and record 100 (100/120), then 1.0 at the end, since 120 is not a
        // multiple of 50.
        QCOMPARE(progress, (QList<double>{50.0 / 120.0, 100.0 / 120.0, 1.0}));
        // The 60 analyses minus the skipped one.
        QCOMPARE(RawDb(f.path).count("analyses"), 59);
    }

    void failureHalfWayKeepsEarlierRowsAndARetryCompletes() {
        Fixture f;
        // Record 5 holds its price as text, so the import stops there.
        const QString error = f.run(materialsJson(8, 5));
        // The message counts records from 1.
        QCOMPARE(error, QStringLiteral("\"price\" pada material ke-5 harus berupa angka, bukan teks"));
        RawDb raw(f.path);
        // The four records before the failing one stay written; nothing is rolled back.
        QCOMPARE(raw.rows("SELECT name FROM materials ORDER BY id"), (QStringList{"M1", "M2", "M3", "M4"}));
        // The retry merges M1 to M4 into their existing rows instead of duplicating them, and adds
        // the rest.
        QCOMPARE(f.run(materialsJson(8)), QString());
        QCOMPARE(raw.rows("SELECT name || '=' || price FROM materials ORDER BY id"),
                 (QStringList{"M1=100.0", "M2=200.0", "M3=300.0", "M4=400.0", "M5=500.0", "M6=600.0", "M7=700.0",
                              "M8=800.0"}));
    }

    void cleanupRemovesUnusedCopiesOfUsedNames() {
        Fixture f;
        // PAKU/dus shares its name with the used Paku/kg but is used by nothing itself, so the
        // clean-up removes it. Lem is unused too, but no used material has its name, so it stays.
        QCOMPARE(f.run(R"({"materials": [
                {"name": "Paku", "unit": "kg", "price": 22000},
                {"name": "PAKU", "unit": "dus", "price": 90000},
                {"name": "Lem", "unit": "kg", "price": 30000}],
            "analyses": [{"code": "A.1", "name": "Bekisting", "unit": "m2", "items": [
                {"name": "Paku", "unit": "kg", "coefficient": 0.3, "price": 22000}]}]})"),
                 QString());
        QCOMPARE(RawDb(f.path).rows("SELECT name || '/' || price FROM materials ORDER BY id"),
                 (QStringList{"Paku/22000.0", "Lem/30000.0"}));
    }

    void failingCleanupIsLoggedAndTheImportCompletes() {
        Fixture f;
        // The trigger aborts every delete on materials, so the clean-up step fails.
        f.prepare(
            "CREATE TRIGGER keep_materials BEFORE DELETE ON materials BEGIN SELECT RAISE(ABORT, 'tidak boleh'); END;");
        DebugLines log;
        QList<double> progress;
        QCOMPARE(f.run(R"({"materials": [{"name": "Paku", "unit": "dus", "price": 1}],
            "analyses": [{"code": "A.1", "name": "X", "items": [{"name": "Paku", "unit": "kg", "coefficient": 1, "price": 1}]}]})",
                       &progress),
                 QString());
        // The logged line carries the trigger's own message after the prefix.
        QCOMPARE(DebugLines::matching({"Failed to cleanup"}),
                 QStringList{"Failed to cleanup orphaned materials: tidak boleh"});
        // The failed clean-up still ends with the final progress report.
        QCOMPARE(progress, QList<double>{1.0});
        // The unused Paku/dus survives next to the Paku/kg that the item created.
        QCOMPARE(RawDb(f.path).count("materials"), 2);
    }

    void itemTypeErrorsStopTheImportThere_data() {
        QTest::addColumn<QByteArray>("analysis");
        QTest::addColumn<QString>("message");
        // Each message calls the failing record the second analysis, since a valid A.1 comes
        // first, and names the JSON type it found.
        QTest::newRow("items not a list") << QByteArray(R"({"code": "A.2", "name": "B", "items": {}})")
                                          << "\"items\" pada analisa ke-2 harus berupa daftar, bukan objek";
        QTest::newRow("item not an object") << QByteArray(R"({"code": "A.2", "name": "B", "items": [1]})")
                                            << "Data item ke-1 dari analisa ke-2 harus berupa objek, bukan angka";
        QTest::newRow("coefficient as text")
            << QByteArray(R"({"code": "A.2", "name": "B", "items": [{"name": "Semen", "coefficient": "2"}]})")
            << "\"coefficient\" pada item ke-1 dari analisa ke-2 harus berupa angka, bukan teks";
        QTest::newRow("record not an object")
            << QByteArray("[]") << "Data analisa ke-2 harus berupa objek, bukan daftar";
    }
    void itemTypeErrorsStopTheImportThere() {
        QFETCH(QByteArray, analysis);
        QFETCH(QString, message);
        Fixture f;
        // An exact match here: the whole error text is fixed.
        QCOMPARE(f.run("{\"analyses\": [{\"code\": \"A.1\", \"name\": \"A\"}, " + analysis + "]}"), message);
        // A.1 was written before the second record failed, so it remains.
        QCOMPARE(RawDb(f.path).rows("SELECT code FROM analyses ORDER BY id").first(), QStringLiteral("A.1"));
    }
};

// A core application without widgets is enough for these tests.
QTEST_GUILESS_MAIN(TestJsonImport)
#include "test_json_import.moc"
