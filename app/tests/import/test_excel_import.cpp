// The analysis workbook importer against real database files, with workbooks written by
// make_workbook.py.

#include "core/database/app_database.h"
#include "core/services/excel_import_service.h"
#include "seeding/seeding_util.h"
#include "xlsx_fixtures.h"
#include "xlsx_package.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace venkora;

namespace {

// Members initialise in declaration order: dir, then path inside dir, then db on path, then
// importer on db. Moving a line changes which member is ready when the next one is built.
struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath("tarsimo.db");
    std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(path);
    ExcelImportService importer{*db};
    // Counts the workbooks written, so each call to book() gets a fresh file name such as
    // book1.xlsx.
    int books = 0;

    // Creates the schema, then runs raw SQL on the file.
    void prepare(const QString& sql = {}) {
        auto ready = db->select(db->units());
        // A select on units makes the database create its schema. waitForFinished blocks until it
        // has, so the raw SQL below finds the tables.
        ready.waitForFinished();
        // Raw SQL runs on the file through its own connection, bypassing the importer. The
        // statements are printed when they fail.
        if (!sql.isEmpty()) QVERIFY2(RawDb(path).exec(sql), qPrintable(sql));
    }
    // Writes a workbook of the given sheets (each {"name", "rows"}), returns its path.
    QString book(const QJsonArray& sheets) {
        const QString out = dir.filePath(QStringLiteral("book%1.xlsx").arg(++books));
        const QString error = xlsx_fixtures::makeWorkbook(QJsonObject{{"sheets", sheets}}, out);
        // A workbook that cannot be written leaves nothing to test, so the whole run stops here.
        if (!error.isEmpty()) qFatal("%s", qPrintable(error));
        return out;
    }
    // A JSON text that fails to parse becomes an empty array, which writes a workbook with no
    // sheets rather than failing here.
    QString book(const QByteArray& sheetsJson) { return book(QJsonDocument::fromJson(sheetsJson).array()); }
    // Runs the import to completion. The tests treat an empty string as success and compare any
    // other result as the error text.
    QString run(const QString& file) { return QCoro::waitFor(errorOf(importer.importExcel(file))); }
    QStringList rows(const QString& sql) { return RawDb(path).rows(sql); }
    // Row counts of units, categories, materials, analyses and analysis_items in that order; for
    // example "3 1 7 60 60" after the batch test.
    QString counts() {
        RawDb raw(path);
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(raw.count("units"))
            .arg(raw.count("categories"))
            .arg(raw.count("materials"))
            .arg(raw.count("analyses"))
            .arg(raw.count("analysis_items"));
    }
};

// The analysis "A.2.2.1" on sheet "Analisa", its cells written as LibreOffice writes them, with
// the coefficient cell of row 3 (the labour line) given; a second sheet "Harga" holds a price
// that row 2 takes by a formula.
QByteArray libreOfficeSheet(const QByteArray& e3) {
    // Shared strings referenced by index through text(): 0 is the analysis code, 1 its name, 2 to
    // 4 the first line, 5 to 7 the labour line and 8 to 10 the tool line.
    const QByteArray shared =
        "<si><t>A.2.2.1</t></si><si><t>Membuat 1 m3 beton mutu f'c = 19,3 MPa</t></si>"
        "<si><t>Bahan</t></si><si><t>Semen</t></si><si><t>kg</t></si>"
        "<si><t>Upah</t></si><si><t>Pekerja</t></si><si><t>OH</t></si>"
        "<si><t>Alat</t></si><si><t>Molen</t></si><si><t>hari</t></si>";
    // A cell of type "s" whose value is an index into the shared strings above, not the text
    // itself.
    auto text = [](const char* ref, int index) {
        return "<c r=\"" + QByteArray(ref) + "\" s=\"0\" t=\"s\"><v>" + QByteArray::number(index) + "</v></c>";
    };
    // Each formula cell carries its cached result: E2 326 times F2 1300 gives G2 423800, so G2
    // over F2 agrees with E2. Row 3 gets its E cell from the caller, and row 4 has E4 = 0.25 with
    // no G cell.
    const QByteArray rows = "<row r=\"1\" customFormat=\"false\" ht=\"12.8\" hidden=\"false\">" + text("A1", 0) +
                            text("B1", 1) + "</row>" + "<row r=\"2\">" + text("A2", 0) + text("B2", 2) + text("C2", 3) +
                            text("D2", 4) +
                            "<c r=\"E2\" s=\"1\" t=\"n\"><f aca=\"false\">326*1</f><v>326</v></c>"
                            "<c r=\"F2\" s=\"2\" t=\"n\"><f aca=\"false\">Harga!B2</f><v>1300</v></c>"
                            "<c r=\"G2\" s=\"2\" t=\"n\"><f aca=\"false\">E2*F2</f><v>423800</v></c></row>" +
                            "<row r=\"3\">" + text("A3", 0) + text("B3", 5) + text("C3", 6) + text("D3", 7) + e3 +
                            "<c r=\"F3\" s=\"2\" t=\"n\"><v>120000</v></c></row>" + "<row r=\"4\">" + text("A4", 0) +
                            text("B4", 8) + text("C4", 9) + text("D4", 10) +
                            "<c r=\"E4\" s=\"1\" t=\"n\"><f aca=\"false\">1/4</f><v>0.25</v></c>"
                            "<c r=\"F4\" s=\"2\" t=\"n\"><f aca=\"false\">Harga!B3</f><v>250000</v></c></row>";
    // The second sheet backs the cross-sheet formulas in F2 and F4. Only the cached values on the
    // first sheet are expected to be read.
    const QByteArray prices =
        "<row r=\"2\"><c r=\"B2\" s=\"2\" t=\"n\"><v>1300</v></c></row>"
        "<row r=\"3\"><c r=\"B3\" s=\"2\" t=\"n\"><v>250000</v></c></row>";
    return xlsx_fixtures::package({{"Analisa", rows}, {"Harga", prices}}, shared);
}

// Returns the file's bytes, or empty when it cannot be opened. The before and after snapshots
// compare the database file byte for byte.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestExcelImport : public QObject {
    Q_OBJECT
private slots:
    void analysisWithItsLines() {
        Fixture f;
        f.prepare();
        // The title row and the empty row come before any analysis. The A.2 line has no header row
        // of its own and is dropped, and the last row, with empty columns B to D, adds nothing.
        const QString file = f.book(R"([{"name": "Analisa", "rows": [
            ["DAFTAR ANALISA HARGA SATUAN"],
            [],
            ["A.1", "Pemasangan 1 m2 dinding bata", null, null, null, null, null],
            ["A.1", "Bahan", "Bata merah", "bh", "70", "800", "56000"],
            ["A.1", "Tenaga Kerja", "Pekerja", "OH", 0.3, 120000, null],
            ["A.1", "Peralatan", "Molen", "", "0,05", "250000"],
            ["A.1", "Lain-lain", "Air", "liter", "10", "Rp 15.000"],
            ["A.2", "Bahan", "Semen", "kg", "5", "1500"],
            ["A.1", "", "", "", "1"]]}])");
        // Numbers may come as text or as numbers: "0,05" is read as 0.05, and "Rp 15.000" as 15.0
        // because a point in a price is a decimal point.
        QCOMPARE(f.run(file), QString());
        // The unit m2 is taken from "1 m2" in the analysis name, and the code doubles as the SNI
        // code.
        QCOMPARE(f.rows("SELECT a.code, a.sni_code, a.name, u.name, a.is_new_update FROM analyses a LEFT JOIN units u "
                        "ON u.id = a.unit_id"),
                 QStringList{"A.1|A.1|Pemasangan 1 m2 dinding bata|m2|0"});
        // Lines in row order; an empty unit is "Ls", created because no unit "ls" existed.
        QCOMPARE(f.rows("SELECT m.name, m.price, u.name, c.name, i.coefficient, i.material_price_snapshot "
                        "FROM analysis_items i JOIN materials m ON m.id = i.material_id "
                        "JOIN units u ON u.id = m.unit_id JOIN categories c ON c.id = m.category_id ORDER BY i.id"),
                 (QStringList{"Bata merah|800.0|bh|Material|70.0|800.0", "Pekerja|120000.0|OH|Upah|0.3|120000.0",
                              "Molen|250000.0|Ls|Alat|0.05|250000.0", "Air|15.0|liter|Lainnya|10.0|15.0"}));
        // Ls has the lowest id, so the importer creates it before any unit read from the sheet.
        // The others follow in the order they first appear.
        QCOMPARE(f.rows("SELECT name FROM units ORDER BY id"), (QStringList{"Ls", "m2", "bh", "OH", "liter"}));
    }

    // Cells E, F and G of one component row, and the line they give.
    void componentNumbers_data() {
        QTest::addColumn<QByteArray>("efg");
        QTest::addColumn<QString>("line");  // coefficient|unit price
        // In E a comma is the decimal mark, while in F a comma groups thousands and a point is
        // decimal: compare "0,0135" with "12,500" and "1.500".
        QTest::newRow("decimal comma in E") << QByteArray(R"("0,0135", null, null)") << "0.0135|0.0";
        QTest::newRow("thousands comma in F") << QByteArray(R"("2", "12,500", null)") << "2.0|12500.0";
        QTest::newRow("point in F is decimal") << QByteArray(R"("3", "1.500", null)") << "3.0|1.5";
        QTest::newRow("rupiah text") << QByteArray(R"("0,5", "Rp 1,250.50", null)") << "0.5|1250.5";
        // When G is present, G divided by F replaces E: 250 / 100 = 2.5 wins over 9, and "Rp 500"
        // / "Rp 2,000" gives 0.25.
        QTest::newRow("G over F") << QByteArray(R"("9", 100, 250)") << "2.5|100.0";
        QTest::newRow("G over F from texts") << QByteArray(R"("9", "Rp 2,000", "Rp 500")") << "0.25|2000.0";
        // A formula cell counts by its cached value: G is 250, so the coefficient is 250 / 100 =
        // 2.5 rather than the 1.5 in E.
        QTest::newRow("formula G") << QByteArray(R"("1,5", 100, {"f": "E1*F1", "v": "250"})") << "2.5|100.0";
        QTest::newRow("formula E") << QByteArray(R"({"f": "2*3", "v": "6"}, 100, null)") << "6.0|100.0";
        QTest::newRow("formula F") << QByteArray(R"("2", {"f": "Harga!B2", "v": "12500"}, null)") << "2.0|12500.0";
        QTest::newRow("formula E as text")
            << QByteArray(R"({"f": "B9", "v": "0,75", "t": "str"}, 100, null)") << "0.75|100.0";
        QTest::newRow("E without digits") << QByteArray(R"("abc", 100, null)") << "0.0|100.0";
        // "1.234,5" gives 0.0: a point in E is not accepted as a thousands separator there.
        QTest::newRow("E with two points") << QByteArray(R"("1.234,5", 100, null)") << "0.0|100.0";
        QTest::newRow("tiny number cell")
            << QByteArray(R"(1e-05, 100, null)") << "1.0e-05|100.0";  // as SQLite prints 0.00001
        // An F value that is not finite falls back to 0.0.
        QTest::newRow("F not a number") << QByteArray(R"("2", "nan", null)") << "2.0|0.0";
        QTest::newRow("F beyond a double") << QByteArray(R"("2", "1e999", null)") << "2.0|0.0";
        // Negative numbers are kept: -200 / -100 gives 2, the same as E.
        QTest::newRow("negative F") << QByteArray(R"("2", "-100", "-200")") << "2.0|-100.0";
        // 1e10 / 1e-300 overflows a double, so the division is dropped and E = 3 stays.
        QTest::newRow("G over F beyond a double") << QByteArray(R"("3", "1e-300", "1e10")") << "3.0|1.0e-300";
    }
    void componentNumbers() {
        QFETCH(QByteArray, efg);
        QFETCH(QString, line);
        Fixture f;
        f.prepare();
        const QString file =
            f.book(R"([{"name": "S", "rows": [["A.1", "Uji 1 m3"], ["A.1", "Bahan", "Pasir", "m3", )" + efg + "]]}]");
        QCOMPARE(f.run(file), QString());
        QCOMPARE(f.rows("SELECT coefficient, material_price_snapshot FROM analysis_items"), QStringList{line});
    }

    // The number of a price or total cell, read straight: the edges of the decimal form.
    void priceTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("point at the end") << "5." << 5.0;
        QTest::newRow("point at the start") << ".5" << 0.5;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("signed exponent") << "+1.5e2" << 150.0;
        QTest::newRow("negative fraction, capital E") << "-.5E-1" << -0.05;
        QTest::newRow("exponent without digits") << "1e" << 0.0;
        QTest::newRow("exponent sign only") << "1e+" << 0.0;
        QTest::newRow("exponent alone") << "e5" << 0.0;
        QTest::newRow("two signs") << "--1" << 0.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
        // Spaces and commas are removed before parsing, so " 1 000,5 " becomes "10005".
        QTest::newRow("spaces and commas dropped") << " 1 000,5 " << 10005.0;
        // The currency prefix is removed and the point read as decimal, giving 1.0, not 1000.
        QTest::newRow("rupiah without space") << "Rp1.000" << 1.0;
        QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662") << 0.0;
        QTest::newRow("infinity") << "inf" << 0.0;
        QTest::newRow("below a double") << "1e-400" << 0.0;
        QTest::newRow("beyond a double") << "-2e308" << 0.0;
        // A run of 70 zeros still parses to 1.5e-71, so long inputs do not lose the significant
        // digits at the end.
        QTest::newRow("long digit run") << "0." + QString(70, '0') + "15" << 1.5e-71;
    }
    void priceTexts() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ExcelImportService::_parseDouble(text), value);
    }

    // A unit is taken from the analysis name only after a standalone "1": "11 m2" and "1,5 m" give
    // none.
    void unitsFromNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");  // "NULL": none
        // The superscript ³ is stored as a plain "3", while the prime in "m′" is kept.
        QTest::newRow("superscript three") << QString::fromUtf8("Galian tanah 1 m³") << "m3";
        QTest::newRow("at the start") << "1 OH Pekerja"
                                      << "OH";
        QTest::newRow("decimal is no unit") << "Urugan 1,5 m"
                                            << "NULL";
        QTest::newRow("eleven is no one") << "Lantai 11 m2"
                                          << "NULL";
        QTest::newRow("no-break space") << QString::fromUtf8("Plesteran 1\u00A0m2 dinding") << "m2";
        QTest::newRow("prime stays") << QString::fromUtf8("Kusen 1 m\u2032") << QString::fromUtf8("m\u2032");
        // Only the first match is used, so "1 m2" wins over the later "1 m3".
        QTest::newRow("first match") << "Bekisting 1 m2 untuk 1 m3 beton"
                                     << "m2";
        QTest::newRow("no unit") << "Pembersihan lapangan"
                                 << "NULL";
    }
    void unitsFromNames() {
        QFETCH(QString, name);
        QFETCH(QString, unit);
        Fixture f;
        f.prepare();
        // A sheet holding only the analysis header, so only the unit read from the name is
        // checked.
        const QJsonArray rows{QJsonArray{QStringLiteral("B.7"), name}};
        QCOMPARE(f.run(f.book(QJsonArray{QJsonObject{{"name", "S"}, {"rows", rows}}})), QString());
        QCOMPARE(f.rows("SELECT IFNULL(u.name, 'NULL') FROM analyses a LEFT JOIN units u ON u.id = a.unit_id"),
                 QStringList{unit});
    }

    void existingAnalysesOnlyGainWhatTheyLack() {
        Fixture f;
        // Before the import: m3 has id 1 and kg id 2, and "Semen Portland" (price 999, unit kg)
        // already has a line with coefficient 7 in A.1. A.2 has no unit.
        f.prepare(
            "INSERT INTO units (name) VALUES ('m3'), ('kg');"
            "INSERT INTO categories (name) VALUES ('Material');"
            "INSERT INTO materials (name, price, unit_id, category_id) VALUES ('Semen Portland', 999, 2, 1);"
            "INSERT INTO analyses (code, sni_code, name, unit_id) VALUES ('A.1', 'SNI-1', 'Nama lama', 1), ('A.2', "
            "'SNI-2', 'Tanpa satuan', NULL);"
            "INSERT INTO analysis_items (analysis_id, material_id, coefficient, material_price_snapshot) VALUES (1, 1, "
            "7, 999);");
        // The sheet offers a new name and unit for A.1, a new price and unit for the known
        // material, and a second analysis, A.2, that has no unit yet.
        const QString file = f.book(R"([{"name": "S", "rows": [
            ["A.1", "Beton 1 m2 baru"],
            ["A.1", "Bahan", "SEMEN PORTLAND", "kg", "3", "1600"],
            ["A.1", "Bahan", "Pasir", "m3", "0,5", "200000"],
            ["A.2", "Acian 1 m2"],
            ["A.2", "Bahan", "semen portland", "zak", "2", "1700"]]}])");
        QCOMPARE(f.run(file), QString());
        // A.1 keeps its stored name, SNI code and unit m3, ignoring "1 m2" in the sheet. A.2 had
        // no unit and gains m2 from its name.
        QCOMPARE(f.rows("SELECT a.code, a.sni_code, a.name, IFNULL(u.name, 'NULL') FROM analyses a LEFT JOIN units u "
                        "ON u.id = a.unit_id ORDER BY a.id"),
                 (QStringList{"A.1|SNI-1|Nama lama|m3", "A.2|SNI-2|Tanpa satuan|m2"}));
        // The material found in other letter case is used unchanged; the stored line keeps its coefficient.
        QCOMPARE(f.rows("SELECT name, price, unit_id FROM materials ORDER BY id"),
                 (QStringList{"Semen Portland|999.0|2", "Pasir|200000.0|1"}));
        // Lines already stored keep their coefficients (7, not 3). New lines are added for Pasir
        // in A.1 and for the matched Semen in A.2, even though the sheet gives that material the
        // unit "zak".
        QCOMPARE(f.rows("SELECT analysis_id, material_id, coefficient FROM analysis_items ORDER BY id"),
                 (QStringList{"1|1|7.0", "1|2|0.5", "2|1|2.0"}));

        // Again: nothing is added, nothing changes.
        const QString before = f.counts();
        const QStringList items = f.rows("SELECT * FROM analysis_items ORDER BY id");
        QCOMPARE(f.run(file), QString());
        QCOMPARE(f.counts(), before);
        QCOMPARE(f.rows("SELECT * FROM analysis_items ORDER BY id"), items);
    }

    void duplicateStoredLineIsKept() {
        Fixture f;
        // Two lines of A.1 for the same material are already stored, and the unit "ls" exists in
        // lower case.
        f.prepare(
            "INSERT INTO units (name) VALUES ('ls'), ('kg');"
            "INSERT INTO categories (name) VALUES ('Material');"
            "INSERT INTO materials (name, price, unit_id, category_id) VALUES ('Semen', 10, 2, 1);"
            "INSERT INTO analyses (code, sni_code, name) VALUES ('A.1', 'A.1', 'Uji');"
            "INSERT INTO analysis_items (analysis_id, material_id, coefficient) VALUES (1, 1, 1), (1, 1, 2);");
        QCOMPARE(
            f.run(f.book(R"([{"name": "S", "rows": [["A.1", "Uji"], ["A.1", "Bahan", "Semen", "kg", "5", "10"]]}])")),
            QString());
        // Both stored lines survive with their coefficients, and the sheet's line for the same
        // material adds no third row.
        QCOMPARE(f.rows("SELECT coefficient FROM analysis_items ORDER BY id"), (QStringList{"1.0", "2.0"}));
        // The unit "ls" exists, so no "Ls" is added.
        QCOMPARE(f.rows("SELECT name FROM units ORDER BY id"), (QStringList{"ls", "kg"}));
    }

    void rowsOutsideTheirAnalysisAreIgnored() {
        Fixture f;
        f.prepare();
        // Sheet order comes from the workbook; the parts are stored the other way round.
        const QString file = f.book(R"([
            {"name": "Satu", "part": "sheet2.xml", "rows": [
                ["A.1", "Bahan", "Sebelum kepala", "kg", "1"],
                ["A.1", "Galian 1 m3"],
                ["A.9", "Bahan", "Kode lain", "kg", "1"],
                [{"f": "A2", "v": "A.1", "t": "str"}, "Tenaga", "Mandor", "OH", "0,025"]]},
            {"name": "Dua", "part": "sheet1.xml", "rows": [
                ["A.1", "Bahan", "Lintas sheet", "kg", "1"],
                ["B.1", "Urugan 1 m3"],
                ["B.1", "Alat", "Stamper", "hari", "0,1"]]}])");
        QCOMPARE(f.run(file), QString());
        QCOMPARE(
            f.rows("SELECT a.code, m.name, i.coefficient FROM analysis_items i JOIN analyses a ON a.id = i.analysis_id "
                   "JOIN materials m ON m.id = i.material_id ORDER BY i.id"),
            (QStringList{"A.1|Mandor|0.025", "B.1|Stamper|0.1"}));
        // Only A.1 and B.1 are created: A.9 appears only on a line, never on a header row.
        QCOMPARE(f.rows("SELECT code FROM analyses ORDER BY id"), (QStringList{"A.1", "B.1"}));
    }

    // A sheet as LibreOffice saves it: texts shared, numbers styled, every formula stored with
    // the result it computed. The coefficients, prices and totals come from those results.
    void formulaCellsGiveTheirStoredResults() {
        Fixture f;
        f.prepare();
        const QString file = f.dir.filePath("formulas.xlsx");
        // E3 holds a formula with the cached result 1.65.
        QVERIFY(writeFile(file, libreOfficeSheet(R"(<c r="E3" s="1" t="n"><f aca="false">0.55*3</f><v>1.65</v></c>)")));
        QCOMPARE(f.run(file), QString());
        // Every value comes from a cached result: Semen 326 and 1300, Pekerja 1.65 from E3, Molen
        // 0.25 with the price 250000 from the other sheet.
        QCOMPARE(f.rows("SELECT m.name, i.coefficient, m.price FROM analysis_items i "
                        "JOIN materials m ON m.id = i.material_id ORDER BY i.id"),
                 (QStringList{"Semen|326.0|1300.0", "Pekerja|1.65|120000.0", "Molen|0.25|250000.0"}));
    }

    // The same sheet with a formula whose result the file does not hold: refused, naming the
    // sheet and the cell, and nothing is written.
    void formulaWithoutAStoredResultIsRefused() {
        Fixture f;
        f.prepare();
        const QString file = f.dir.filePath("uncached.xlsx");
        // The same E3 formula, but with no <v> element, so there is no cached result.
        QVERIFY(writeFile(file, libreOfficeSheet(R"(<c r="E3" s="1" t="n"><f aca="false">0.55*3</f></c>)")));
        const QByteArray before = readFile(f.path);
        QCOMPARE(f.run(file), QStringLiteral("Rumus di sheet \"Analisa\" sel E3 tidak memiliki hasil hitungan yang "
                                             "tersimpan di file. Buka file itu sekali di program spreadsheet, simpan, "
                                             "lalu import lagi."));
        // Refused before any write: the database file is byte for byte unchanged and all five
        // tables stay empty.
        QCOMPARE(readFile(f.path), before);
        QCOMPARE(f.counts(), QStringLiteral("0 0 0 0 0"));
    }

    // Workbooks as writers that cannot compute save them: openpyxl (formulas with an empty
    // <v>, and fullCalcOnLoad), XlsxWriter (<v>0</v> and fullCalcOnLoad), and a #DIV/0! as
    // LibreOffice stores it. Each refused naming the first cell, before anything is written.
    // ("\u0023" is "#" in the specs: moc misreads a "#" in a raw string spanning lines.)
    void formulasWithoutResultsAreRefused_data() {
        QTest::addColumn<QByteArray>("spec");
        QTest::addColumn<QString>("error");
        const QString noResult = QStringLiteral(
            "Rumus di sheet \"Analisa\" sel %1 tidak memiliki hasil hitungan yang tersimpan di file. Buka file itu "
            "sekali di program spreadsheet, simpan, lalu import lagi.");
        // A formula given as "=..." text has no cached result. The first such cell in row order,
        // E2, is the one named, not G2.
        QTest::newRow("openpyxl: coefficient and total by formula")
            << QByteArray(R"({"writer": "openpyxl", "sheets": [{"name": "Analisa", "rows": [
                   ["A.1", "Beton 1 m3"],
                   ["A.1", "Bahan", "Semen", "kg", "=0.55*3", 1300, "=E2*F2"]]}]})")
            << noResult.arg("E2");
        QTest::newRow("empty result of a number formula") << QByteArray(R"({"sheets": [{"name": "Analisa", "rows": [
                   ["A.1", "Beton 1 m3"],
                   ["A.1", "Bahan", "Semen", "kg", "2", {"f": "Harga!B2", "v": ""}]]}]})")
                                                          << noResult.arg("F2");
        // With fullCalcOnLoad set, a cached 0 does not count as a result.
        QTest::newRow("XlsxWriter: cached 0, full calculation on load")
            << QByteArray(R"({"fullCalcOnLoad": true, "sheets": [{"name": "Analisa", "rows": [
                   ["A.1", "Beton 1 m3"],
                   ["A.1", "Bahan", "Semen", "kg", "2", 1300, {"f": "E2*F2", "v": "0"}]]}]})")
            << noResult.arg("G2");
        QTest::newRow("XlsxWriter: a text formula in a header")
            << QByteArray(R"({"fullCalcOnLoad": true, "sheets": [{"name": "Analisa", "rows": [
                   ["A.1", {"f": "B9", "v": "0"}],
                   ["A.1", "Bahan", "Semen", "kg", "2", 1300]]}]})")
            << noResult.arg("B1");
        // A formula on the title row, above any analysis, is still refused, and being in row 1 it
        // is named first.
        QTest::newRow("title row without a result") << QByteArray(R"({"sheets": [{"name": "Analisa", "rows": [
                   [{"f": "NOW()+0"}],
                   ["A.1", "Beton 1 m3"],
                   ["A.1", "Bahan", "Semen", "kg", "2", 1300]]}]})")
                                                    << noResult.arg("A1");
        // A cell of error type gives a different message, naming the cell and the error value.
        QTest::newRow("#DIV/0! as a price")
            << QByteArray(R"({"sheets": [{"name": "Analisa", "rows": [
                   ["A.1", "Beton 1 m3"],
                   ["A.1", "Bahan", "Semen", "kg", "2", {"f": "1/0", "v": "\u0023DIV/0!", "t": "e"}]]}]})")
            << QStringLiteral(
                   "Sel F2 di sheet \"Analisa\" berisi galat #DIV/0!, bukan nilai. Perbaiki sel itu di "
                   "program spreadsheet, simpan, lalu import lagi.");
        QTest::newRow("#N/A as a material name")
            << QByteArray(R"({"sheets": [{"name": "Analisa", "rows": [
                   ["A.1", "Beton 1 m3"],
                   ["A.1", "Bahan", {"f": "NA()+1", "v": "\u0023N/A", "t": "e"}, "kg", "2"]]}]})")
            << QStringLiteral(
                   "Sel C2 di sheet \"Analisa\" berisi galat #N/A, bukan nilai. Perbaiki sel itu di "
                   "program spreadsheet, simpan, lalu import lagi.");
    }
    // The spec is a full workbook description, with writer options alongside the sheets, so it
    // goes to makeWorkbook directly instead of through book().
    void formulasWithoutResultsAreRefused() {
        QFETCH(QByteArray, spec);
        QFETCH(QString, error);
        Fixture f;
        f.prepare();
        const QString file = f.dir.filePath("book.xlsx");
        const QString made = xlsx_fixtures::makeWorkbook(spec, file);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        const QByteArray before = readFile(f.path);
        // The whole text is compared, so the cell reference and the wording must match exactly.
        QCOMPARE(f.run(file), error);
        QCOMPARE(readFile(f.path), before);
        QCOMPARE(f.counts(), QStringLiteral("0 0 0 0 0"));
    }

    // Numbers beyond what a restore takes: refused naming the cell and the bound.
    void numbersBeyondTheStoredLimitsAreRefused_data() {
        QTest::addColumn<QByteArray>("efg");
        QTest::addColumn<QString>("error");
        // The bound is 1e15, which the message prints in dotted thousands: 1e16 exceeds it.
        QTest::newRow("price of 1e16") << QByteArray(R"("2", 1e16, null)")
                                       << "Harga satuan di sheet \"S\" sel F2 melebihi batas 1.000.000.000.000.000";
        // A total given as text is parsed first ("Rp 2,000,000,000,000,000" is 2e18) and then
        // checked against the same bound.
        QTest::newRow("total as text") << QByteArray(R"("2", 1000, "Rp 2,000,000,000,000,000")")
                                       << "Jumlah di sheet \"S\" sel G2 melebihi batas 1.000.000.000.000.000";
        // 1e13 / 0.001 = 1e16 exceeds the bound, and the message names both cells of the division.
        QTest::newRow("coefficient from G over F") << QByteArray(R"("2", 0.001, 1e13)")
                                                   << QString::fromUtf8(
                                                          "Koefisien di sheet \"S\" sel G2 ÷ F2 melebihi "
                                                          "batas 1.000.000.000.000.000");
        QTest::newRow("coefficient in E") << QByteArray(R"("2000000000000000", null, null)")
                                          << "Koefisien di sheet \"S\" sel E2 melebihi batas 1.000.000.000.000.000";
    }
    void numbersBeyondTheStoredLimitsAreRefused() {
        QFETCH(QByteArray, efg);
        QFETCH(QString, error);
        Fixture f;
        // A unit is inserted first, so the snapshot is of a file that already holds data.
        f.prepare("INSERT INTO units (name) VALUES ('m3')");
        const QByteArray before = readFile(f.path);
        const QString file =
            f.book(R"([{"name": "S", "rows": [["A.1", "Uji 1 m3"], ["A.1", "Bahan", "Pasir", "m3", )" + efg + "]]}]");
        QCOMPARE(f.run(file), error);
        QCOMPARE(readFile(f.path), before);
    }

    void refusedFilesChangeNothing_data() {
        // An empty content writes no file, which gives the missing-file case.
        QTest::addColumn<QByteArray>("content");  // empty: no file at all
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QByteArray() << "File not found";
        QTest::newRow("text named .xlsx") << QByteArray("Kode;Uraian\nA.1;Galian\n") << "File workbook rusak: ";
        QTest::newRow("old password file") << QByteArray::fromHex("D0A0C8FFC86A8C89A67C") << "File workbook rusak: ";
    }
    void refusedFilesChangeNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        Fixture f;
        f.prepare("INSERT INTO units (name) VALUES ('m3')");
        const QString file = f.dir.filePath("data.xlsx");
        if (!content.isEmpty()) QVERIFY(writeFile(file, content));
        const QByteArray before = readFile(f.path);
        const QString got = f.run(file);
        // Only the start of the message is compared; the text after the prefix may carry details.
        QVERIFY2(got.startsWith(error), qPrintable(got));
        QCOMPARE(readFile(f.path), before);
    }

    // 60 analyses of one line each, written 25 to a transaction (50 rows); the store refuses the
    // 56th. The two batches before it stay whole, the third is undone whole, and the same
    // workbook once the store accepts it completes the rest without a second copy of anything.
    void failureKeepsCommittedBatches() {
        Fixture f;
        f.prepare(
            "CREATE TRIGGER refuse BEFORE INSERT ON analyses WHEN NEW.code = 'A.56' "
            "BEGIN SELECT RAISE(ABORT, 'analisa ditolak'); END");
        QJsonArray rows;
        for (int i = 1; i <= 60; ++i) {
            const QString code = QStringLiteral("A.%1").arg(i);
            rows.append(QJsonArray{code, QStringLiteral("Pekerjaan ke-%1, 1 m2").arg(i)});
            // i % 7 names the material, so only 7 distinct materials, Bahan 0 to Bahan 6, exist
            // across the 60 lines.
            rows.append(QJsonArray{code, "Bahan", QStringLiteral("Bahan %1").arg(i % 7), "kg", "0,5", "1000"});
        }
        const QString file = f.book(QJsonArray{QJsonObject{{"name", "S"}, {"rows", rows}}});
        const QString error = f.run(file);
        QVERIFY2(error.contains(QStringLiteral("analisa ditolak")), qPrintable(error));
        // COUNT 50, MIN(id) 1 and A.50 present mean both batches 1-25 and 26-50 were committed
        // whole, while A.51 to A.55 of the failed batch were rolled back with it.
        QCOMPARE(f.rows("SELECT COUNT(*), MIN(id), MAX(code = 'A.50') FROM analyses"), QStringList{"50|1|1"});
        QCOMPARE(f.rows("SELECT COUNT(*) FROM analysis_items"), QStringList{"50"});
        // All 7 materials first appear within the first 7 analyses, so they were all committed in
        // the first batch.
        QCOMPARE(f.rows("SELECT COUNT(*) FROM materials"), QStringList{"7"});

        QVERIFY(RawDb(f.path).exec("DROP TRIGGER refuse"));
        QCOMPARE(f.run(file), QString());
        // After the trigger is dropped the rerun adds only A.51 to A.60: 60 analyses with one line
        // each, under 3 units and 1 category.
        QCOMPARE(f.counts(), QStringLiteral("3 1 7 60 60"));  // Ls, kg, m2; Material
        // 60 distinct analysis-material pairs across 60 rows: the rerun stored no line twice.
        QCOMPARE(f.rows("SELECT COUNT(DISTINCT analysis_id || '-' || material_id) FROM analysis_items"),
                 QStringList{"60"});
        // A third run changes nothing.
        QCOMPARE(f.run(file), QString());
        QCOMPARE(f.counts(), QStringLiteral("3 1 7 60 60"));
    }

    // A workbook of sixteen sheets whose empty rows run to the last row imports the analyses
    // it holds; one with a cell past the format's size is refused before anything is written.
    void hostileWorkbooks() {
        Fixture f;
        f.prepare();
        // One analysis, A.1, with a labour line whose coefficient "0,75" is read with a decimal
        // comma.
        const QString rows = QStringLiteral("<row r=\"1\">%1%2</row><row r=\"2\">%3%4%5%6%7</row>")
                                 .arg(QString::fromUtf8(xlsx_fixtures::textCell("A1", "A.1")),
                                      QString::fromUtf8(xlsx_fixtures::textCell("B1", "Galian 1 m3")),
                                      QString::fromUtf8(xlsx_fixtures::textCell("A2", "A.1")),
                                      QString::fromUtf8(xlsx_fixtures::textCell("B2", "Upah")),
                                      QString::fromUtf8(xlsx_fixtures::textCell("C2", "Pekerja")),
                                      QString::fromUtf8(xlsx_fixtures::textCell("D2", "OH")),
                                      QString::fromUtf8(xlsx_fixtures::textCell("E2", "0,75")));
        const QString empty = f.dir.filePath("empty_rows.xlsx");
        QVERIFY(writeFile(empty, xlsx_fixtures::emptyRowsWorkbook(rows.toUtf8())));
        QCOMPARE(f.run(empty), QString());
        // Z.9 is expected alongside A.1, so the sheets emptyRowsWorkbook builds around these rows
        // must supply it. The long runs of empty rows are read through without failing.
        QCOMPARE(f.rows("SELECT a.code, u.name FROM analyses a JOIN units u ON u.id = a.unit_id ORDER BY a.id"),
                 (QStringList{"A.1|m3", "Z.9|m2"}));
        QCOMPARE(f.rows("SELECT m.name, i.coefficient FROM analysis_items i JOIN materials m ON m.id = i.material_id"),
                 QStringList{"Pekerja|0.75"});

        // A second fixture with its own directory and database, so nothing from the first import
        // is in this snapshot.
        Fixture g;
        g.prepare();
        const QString huge = g.dir.filePath("huge_cell.xlsx");
        QVERIFY(writeFile(huge, xlsx_fixtures::package(
                                    {{"S", "<row r=\"1\">" + xlsx_fixtures::textCell("A1", "A.1") +
                                               xlsx_fixtures::textCell("B1", QByteArray(40000, 'x')) + "</row>"}})));
        const QByteArray before = readFile(g.path);
        QCOMPARE(g.run(huge),
                 QStringLiteral("File workbook rusak: sel B1 di sheet \"S\" berisi lebih dari 32767 karakter"));
        QCOMPARE(readFile(g.path), before);
    }

    void workbookWithoutSheets() {
        Fixture f;
        f.prepare();
        // A workbook with no sheets is refused with its own message, and no table gains a row.
        QCOMPARE(f.run(f.book(QByteArray("[]"))), QStringLiteral("Workbook tidak memiliki sheet"));
        QCOMPARE(f.counts(), QStringLiteral("0 0 0 0 0"));
    }
};

QTEST_GUILESS_MAIN(TestExcelImport)
#include "test_excel_import.moc"
