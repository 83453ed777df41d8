// The master-data CSV imports over a real database file: header messages,
// skip rules, find-or-insert of units and categories, the price rule, the
// update of existing materials and the read errors.
#include "common/raw_db.h"
#include "common/task_wait.h"
#include "core/services/csv_import_service.h"
#include "csv/csv_reader.h"
#include "fake_file_dialog.h"
#include "master_fixture.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace venkora;
using venkora::testing::FakeFileDialog;
using venkora::testing::MasterFixture;
using venkora::testing::wait;

namespace {

// Selects which of the four imports a data-driven case runs; the Q_DECLARE_METATYPE below lets it
// be a QTest column.
enum class Kind { Units, Categories, Clients, Materials };

// Waits for an import; its exception is thrown here.
int await(QCoro::Task<int> task) { return venkora::testing::waitTask(std::move(task)); }

// Starts the import for the kind, waits for it and returns the count it reports; the -1 after the
// switch is reached only by a value outside the four enumerators.
int run(CsvImportService& service, Kind kind) {
    switch (kind) {
        case Kind::Units:
            return await(service.importUnits());
        case Kind::Categories:
            return await(service.importCategories());
        case Kind::Clients:
            return await(service.importClients());
        case Kind::Materials:
            return await(service.importMaterials());
    }
    return -1;
}

// The text of what the import throws, or "" when it returns.
QString failure(CsvImportService& service, Kind kind) {
    // Only std::exception is caught, so an error of another type escapes and fails the test
    // instead of reading as an empty message; an empty result means the import returned, whatever
    // its count.
    try {
        run(service, kind);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// One per test: the fixture's database, a fake dialog the service asks for its file, and the
// service over both. The service is declared after f and dialog, so both exist when its
// initializer dereferences f.db and binds the dialog.
struct Import {
    MasterFixture f;
    FakeFileDialog dialog;
    CsvImportService service{*f.db, dialog};

    // Counts through the application's own select, so it sees only what the service committed.
    int rowsOf(Kind kind) {
        switch (kind) {
            case Kind::Units:
                return int(wait(f.db->select(f.db->units())).size());
            case Kind::Categories:
                return int(wait(f.db->select(f.db->categories())).size());
            case Kind::Clients:
                return int(wait(f.db->select(f.db->clients())).size());
            case Kind::Materials:
                return int(wait(f.db->select(f.db->materials())).size());
        }
        return -1;
    }
    // Zero means no table got a row, including units or categories that a material import would
    // have created on its way.
    int total() {
        return rowsOf(Kind::Units) + rowsOf(Kind::Categories) + rowsOf(Kind::Clients) + rowsOf(Kind::Materials);
    }
    // Every row of the four tables, read from the file with SQLite itself.
    QStringList stored() {
        // SQLite opens the file read-only, apart from the application's query layer. The leading
        // '%1' tags each row with its table name, so rows of two tables cannot stand in for each
        // other, and ORDER BY id keeps two reads comparable line for line.
        RawDb raw(f.dir.filePath(QStringLiteral("tarsimo.db")), SQLITE_OPEN_READONLY);
        QStringList out;
        for (const char* table : {"units", "categories", "clients", "materials"})
            out << raw.rows(QStringLiteral("SELECT '%1', * FROM %1 ORDER BY id").arg(QLatin1String(table)));
        return out;
    }
};

}  // namespace

// Needed for QTest::addColumn<Kind> and QFETCH(Kind, ...) to compile.
Q_DECLARE_METATYPE(Kind)

class TestCsvImport : public QObject {
    Q_OBJECT
private slots:
    void header_data();
    void header();
    void cancelledOrEmptyWritesNothing_data();
    void cancelledOrEmptyWritesNothing();
    void unitRowsSkipExactNames();
    void clientRowsKeepMissingCellsAsEmptyText();
    void price_data();
    void price();
    void priceListSavedByASpreadsheet();
    void badPriceStopsBeforeAnyWrite();
    void valuesBeyondTheStoredLimitsAreRefused_data();
    void valuesBeyondTheStoredLimitsAreRefused();
    void priceSplitByAnUnquotedComma();
    void materialsFindOrCreateAndUpdate();
    void materialNamedTwiceInTheStoreStopsTheImport();
    void failureKeepsCommittedBatches_data();
    void failureKeepsCommittedBatches();
    void invalidUtf8IsAReadError();
};

// Header matching ignores case, blanks around a name, a UTF-8 BOM, quotes and extra trailing
// columns. The header must still be the first line and have at least the columns the kind needs;
// the message quotes the offending cell trimmed and lowercased, as in " Keterangan " becoming
// "keterangan".
void TestCsvImport::header_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");  // "" when accepted
    QTest::newRow("indonesian names") << Kind::Units << QByteArray("nama,deskripsi\nm3,x\n")
                                      << "Exception: Header kolom ke-1 salah (\"nama\"). Harusnya: \"name\"";
    QTest::newRow("second column") << Kind::Categories << QByteArray("Name, Keterangan \nBahan,x\n")
                                   << "Exception: Header kolom ke-2 salah (\"keterangan\"). Harusnya: \"description\"";
    QTest::newRow("one column") << Kind::Units << QByteArray("Name\nm3\n")
                                << "Exception: Kolom kurang. Harusnya: Name, Description";
    QTest::newRow("clients short") << Kind::Clients << QByteArray("Name,Phone\nBudi,1\n")
                                   << "Exception: Kolom kurang. Harusnya: Name, Phone, Address";
    QTest::newRow("materials short") << Kind::Materials << QByteArray("Name,Unit,Category\n")
                                     << "Exception: Kolom kurang. Harusnya: Name, Unit, Category, Price";
    QTest::newRow("materials in indonesian") << Kind::Materials << QByteArray("Nama,Satuan,Kategori,Harga\n")
                                             << "Exception: Header kolom ke-1 salah (\"nama\"). Harusnya: \"name\"";
    // A blank first line is not skipped to find the header: the whole file is refused, though a
    // valid header follows.
    QTest::newRow("blank first line") << Kind::Units << QByteArray("\nName,Description\nm3,x\n")
                                      << "Exception: File kosong atau format salah";
    QTest::newRow("capitals, blanks, CRLF")
        << Kind::Units << QByteArray("NAME , Description\r\nm3,Meter Kubik\r\n") << "";
    QTest::newRow("BOM and extra columns")
        << Kind::Clients << QByteArray("\xEF\xBB\xBFName,Phone,Address,Catatan\nBudi,1,2,3\n") << "";
    QTest::newRow("quoted header") << Kind::Materials
                                   << QByteArray("\"Name\",\"Unit\",\"Category\",\"Price\"\nSemen,zak,Material,1\n")
                                   << "";
}

// An accepted header reads exactly one data row into the kind's table; a refused one leaves all
// four tables empty.
void TestCsvImport::header() {
    QFETCH(Kind, kind);
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    Import t;
    t.dialog.answerWith(t.f.dir, file);
    if (error.isEmpty()) {
        QCOMPARE(run(t.service, kind), 1);
        QCOMPARE(t.rowsOf(kind), 1);
    } else {
        QCOMPARE(failure(t.service, kind), error);
        QCOMPARE(t.total(), 0);
    }
    // Checked on both branches: the dialog gets the CSV filter even when the import then fails.
    QCOMPARE(t.dialog.lastFilter, QStringLiteral("CSV (*.csv *.txt)"));
}

// Cancelling the dialog and a file with no data rows both return 0 without writing; "header only"
// uses a CRLF line end.
void TestCsvImport::cancelledOrEmptyWritesNothing_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("cancelled units") << Kind::Units << true << QByteArray();
    QTest::newRow("cancelled materials") << Kind::Materials << true << QByteArray();
    QTest::newRow("empty file") << Kind::Categories << false << QByteArray();
    QTest::newRow("header only") << Kind::Clients << false << QByteArray("Name,Phone,Address\r\n");
}

void TestCsvImport::cancelledOrEmptyWritesNothing() {
    QFETCH(Kind, kind);
    QFETCH(bool, cancel);
    QFETCH(QByteArray, file);
    Import t;
    // Leaving the fake dialog unanswered is the cancelled case.
    if (!cancel) t.dialog.answerWith(t.f.dir, file);
    QCOMPARE(run(t.service, kind), 0);
    // The dialog is opened exactly once, whether the import is cancelled, empty or header-only.
    QCOMPARE(t.dialog.opened, 1);
    QCOMPARE(t.total(), 0);
}

// The count of 3 is KG, ls and m2. Stored "kg" skips its row, the second "ls" is skipped because
// this file inserted it a line earlier, and a blank name or empty line is skipped. Names compare
// exactly, so "KG" is new.
void TestCsvImport::unitRowsSkipExactNames() {
    Import t;
    t.f.unit(QStringLiteral("kg"));
    t.dialog.answerWith(t.f.dir, QByteArray("Name,Description\n"
                                            "kg,Kilogram\n"        // exists: skipped
                                            "KG,Kilogram Besar\n"  // case counts: inserted
                                            " ,Tanpa nama\n"       // empty name: skipped
                                            "\n"                   // no cells: skipped
                                            "ls\n"                 // one cell: empty description
                                            "ls,Lump Sum\n"        // inserted above: skipped
                                            "\"m2\",\" Meter, persegi \"\n"));
    QCOMPARE(await(t.service.importUnits()), 3);
    const auto units = wait(t.f.db->select(t.f.db->units()));
    QCOMPARE(units.size(), 4);
    // units[0] is the fixture's kg: its null description is left alone by the skipped row.
    QCOMPARE(units[0].description, std::optional<QString>());
    QCOMPARE(units[1].name, QStringLiteral("KG"));
    QCOMPARE(units[2].name, QStringLiteral("ls"));
    // A row with only a name stores an empty description, not null.
    QCOMPARE(units[2].description, std::optional<QString>(QString("")));
    // The quoted cell keeps its comma and loses the blanks inside its quotes.
    QCOMPARE(units[3].description, std::optional<QString>(QStringLiteral("Meter, persegi")));
}

// Rows whose name is already stored are skipped; missing phone or address cells are stored as
// empty text, not null.
void TestCsvImport::clientRowsKeepMissingCellsAsEmptyText() {
    Import t;
    t.f.client(QStringLiteral("PT Lama"));
    t.f.client(QStringLiteral("PT Lama"));  // two stored clients of one name: still just skipped
    t.dialog.answerWith(t.f.dir, QByteArray("Name,Phone,Address\n"
                                            "CV Baru\n"
                                            "PT Lama,0812,Bandung\n"
                                            "PT. Karya, 0210000000 ,\"Jl. Merdeka 1,\nBandung\"\n"));
    // 2 is CV Baru and PT. Karya; PT Lama is skipped, with no error for the name being stored
    // twice.
    QCOMPARE(await(t.service.importClients()), 2);
    const auto clients = wait(t.f.db->select(t.f.db->clients()));
    QCOMPARE(clients.size(), 4);
    QCOMPARE(clients[2].name, QStringLiteral("CV Baru"));
    QCOMPARE(clients[2].phone, std::optional<QString>(QString("")));
    QCOMPARE(clients[2].address, std::optional<QString>(QString("")));
    // Blanks around an unquoted cell are trimmed.
    QCOMPARE(clients[3].phone, std::optional<QString>(QStringLiteral("0210000000")));
    // A quoted cell may span a line break, which is kept in the stored text.
    QCOMPARE(clients[3].address, std::optional<QString>(QStringLiteral("Jl. Merdeka 1,\nBandung")));
}

// A point or comma before groups of exactly three digits groups thousands, and the last mark
// followed by one or two digits is the decimal mark. A leading "Rp" or "Rp." with any blank is
// dropped; an empty or blank cell is 0. A minus, letters, a bare mark or currency, and a mix the
// two notations cannot read are refused.
void TestCsvImport::price_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("price");
    QTest::newRow("plain") << "65000" << true << 65000.0;
    QTest::newRow("point groups") << "55.000" << true << 55000.0;
    QTest::newRow("currency, point groups") << "Rp 65.000" << true << 65000.0;
    QTest::newRow("currency with point") << "Rp. 21.250" << true << 21250.0;
    QTest::newRow("two point groups") << "1.234.567" << true << 1234567.0;
    QTest::newRow("comma groups") << "65,000" << true << 65000.0;
    QTest::newRow("two comma groups") << "1,234,567" << true << 1234567.0;
    QTest::newRow("groups and decimal comma") << "Rp 1.234,50" << true << 1234.5;
    QTest::newRow("no-break space after Rp") << QStringLiteral("Rp\u00a055.000,00") << true << 55000.0;
    QTest::newRow("decimal comma") << "12,5" << true << 12.5;
    QTest::newRow("decimal point") << "65.5" << true << 65.5;
    QTest::newRow("two decimals") << "1250.75" << true << 1250.75;
    QTest::newRow("empty") << "" << true << 0.0;
    QTest::newRow("blanks") << "   " << true << 0.0;
    QTest::newRow("minus") << "-5" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("digits and letters") << "55rb" << false << 0.0;
    // After point groups, a comma with three digits is neither a further group of the same mark
    // nor one or two decimals.
    QTest::newRow("mixed group marks") << "1.234,567" << false << 0.0;
    // Both notations of a spreadsheet's locale: the mark after the groups of three marks the decimals.
    QTest::newRow("comma groups, decimal point") << "65,000.50" << true << 65000.5;
    QTest::newRow("English notation, two decimals") << "55,000.00" << true << 55000.0;
    QTest::newRow("Indonesian notation, two decimals") << "55.000,00" << true << 55000.0;
    QTest::newRow("English notation, two groups, one decimal") << "1,234,567.5" << true << 1234567.5;
    QTest::newRow("English notation with currency") << "Rp 12,500.50" << true << 12500.5;
    // 1e15 is the largest price taken; one more is refused in
    // valuesBeyondTheStoredLimitsAreRefused.
    QTest::newRow("largest price") << "1.000.000.000.000.000" << true << 1e15;
    // Point groups followed by a point and one digit: the same mark cannot both group and mark
    // decimals.
    QTest::newRow("decimal point after point groups") << "1.234.5" << false << 0.0;
    QTest::newRow("two marks before the decimals") << "1,234.567.5" << false << 0.0;
    QTest::newRow("three decimals after the other mark") << "1,234.567" << false << 0.0;
    QTest::newRow("decimal comma after comma groups") << "1,234,5" << false << 0.0;
    QTest::newRow("group of two") << "1.23.456" << false << 0.0;
    // A first group has at most three digits, so "1234.567" is neither grouped nor a two-decimal
    // number.
    QTest::newRow("first group of four") << "1234.567" << false << 0.0;
    // Three digits after a lone 0 are not taken as a thousands group.
    QTest::newRow("three decimals after a zero") << "0,125" << false << 0.0;
    QTest::newRow("three decimals") << "12,3456" << false << 0.0;
    QTest::newRow("lone point") << "." << false << 0.0;
    QTest::newRow("currency only") << "Rp" << false << 0.0;
    // 400 nines, far beyond the largest price.
    QTest::newRow("too large") << QString(400, u'9') << false << 0.0;
}

// Through the import of a file whose second row prices "Besi", stored before at 21.250: a price
// read is stored; a refused one names the row and the cell, and nothing of the file is written.
void TestCsvImport::price() {
    QFETCH(QString, cell);
    QFETCH(bool, valid);
    QFETCH(double, price);
    Import t;
    const qint64 kg = t.f.unit(QStringLiteral("kg"));
    const qint64 cat = t.f.category(QStringLiteral("Material"));
    t.f.material(QStringLiteral("Besi"), 21250, kg, cat);
    // Doubling each quote keeps the cell one quoted CSV field, so any case, even one holding a
    // comma, lands whole in Price.
    QString escaped = cell;
    escaped.replace(u'"', QStringLiteral("\"\""));
    t.dialog.answerWith(t.f.dir, QStringLiteral("Name,Unit,Category,Price\n"
                                                "Semen,zak,Material,55000\n"
                                                "Besi,kg,Material,\"%1\"\n")
                                     .arg(escaped)
                                     .toUtf8());
    const QString error = failure(t.service, Kind::Materials);
    const auto rows = wait(t.f.db->select(t.f.db->materials()));
    if (valid) {
        QCOMPARE(error, QString());
        QCOMPARE(rows.size(), 2);
        // rows[0] is the stored Besi, updated in place; Semen is inserted after it, so it comes
        // second by id.
        QCOMPARE(rows[0].price, price);
        QCOMPARE(rows[1].name, QStringLiteral("Semen"));
        QCOMPARE(rows[1].price, 55000.0);
    } else {
        QCOMPARE(error, QStringLiteral("Exception: Harga tidak valid di baris 3: \"%1\". Harga dibaca dalam bentuk "
                                       "55000, 55.000, 55,000, 55.000,50 atau 55,000.50 (tanda terakhir dengan satu "
                                       "atau dua angka di belakangnya adalah desimal).")
                            .arg(cell.trimmed()));
        // Semen, valid and earlier in the file, is not stored either, and its unit zak is not
        // created: every price is checked before the first write.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].price, 21250.0);
        QCOMPARE(t.rowsOf(Kind::Units), 1);
    }
}

// A price list saved as CSV by LibreOffice from a sheet in an Indonesian document: each cell
// written as shown (points grouping thousands, a decimal comma, the currency format), cells
// holding the field separator quoted, CRLF line ends.
void TestCsvImport::priceListSavedByASpreadsheet() {
    Import t;
    t.dialog.answerWith(t.f.dir, QByteArray("Name,Unit,Category,Price\r\n"
                                            "Semen Portland 50 kg,zak,Material,55.000\r\n"
                                            "Besi Beton Polos 10 mm,kg,Material,\"12.500,50\"\r\n"
                                            "Pasir Pasang,m3,Material,Rp275.000\r\n"
                                            "Mandor,OH,Upah,\"Rp 185.000,00\"\r\n"
                                            "Kawat Beton,kg,Material,\"21,5\"\r\n"
                                            "Molen,hari,Alat,1.234.567\r\n"
                                            "Paku,kg,Material,\r\n"));
    // All seven rows are new; Paku's empty price cell is stored as 0.
    QCOMPARE(await(t.service.importMaterials()), 7);
    const auto rows = wait(t.f.db->select(t.f.db->materials()));
    QList<double> prices;
    for (const auto& m : rows) prices << m.price;
    // Traced: "12.500,50" is point groups and a decimal comma, giving 12500.5; "\"21,5\"" is one
    // decimal, giving 21.5.
    QCOMPARE(prices, (QList<double>{55000.0, 12500.5, 275000.0, 185000.0, 21.5, 1234567.0, 0.0}));
}

// Nothing at all is written: not Semen, nor the zak unit or Material category it would have
// created.
void TestCsvImport::badPriceStopsBeforeAnyWrite() {
    Import t;
    t.dialog.answerWith(t.f.dir, QByteArray("Name,Unit,Category,Price\n"
                                            "Semen,zak,Material,55000\n"
                                            "Besi,kg,Material,-5\n"));
    QVERIFY(failure(t.service, Kind::Materials)
                .startsWith(QStringLiteral("Exception: Harga tidak valid di baris 3: \"-5\". ")));
    QCOMPARE(t.total(), 0);
}

// Bounds: a price up to 1e15, a text cell up to 32,767 characters. Messages give the file line,
// the column and the count or bound written with point-grouped thousands.
void TestCsvImport::valuesBeyondTheStoredLimitsAreRefused_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("price with a mistyped extra group")
        << Kind::Materials
        << QByteArray(
               "Name,Unit,Category,Price\nSemen,zak,Material,55000\nBesi,kg,Material,\"12.500.000.000.000.000\"\n")
        << "Exception: Harga di baris 3 (kolom Price) melebihi batas 1.000.000.000.000.000: \"12.500.000.000.000.000\"";
    QTest::newRow("price just over the bound")
        << Kind::Materials << QByteArray("Name,Unit,Category,Price\nBesi,kg,Material,1000000000000001\n")
        << "Exception: Harga di baris 2 (kolom Price) melebihi batas 1.000.000.000.000.000: \"1000000000000001\"";
    QTest::newRow("client address of 40,012 characters")
        << Kind::Clients << "Name,Phone,Address\nPT Satu,0811,Jl. Satu\nPT Dua,0812," + QByteArray(40012, 'x') + "\n"
        << "Exception: Teks di baris 3, kolom Address terlalu panjang: 40.012 karakter, paling banyak 32.767. "
           "Periksa apakah ada tanda kutip yang tidak ditutup.";
    // A quote left open: the name runs to the end of the file, "PT Kutip" and 3,000 lines of
    // 25 characters with their line ends, the last one trimmed: 8 + 1 + 3000 x 26 - 1.
    QTest::newRow("client name run on by a stray quote")
        << Kind::Clients
        << "Name,Phone,Address\n\"PT Kutip\n" + QByteArray("CV Lain,0812,Jl. B No. 10\n").repeated(3000)
        << "Exception: Teks di baris 2, kolom Name terlalu panjang: 78.008 karakter, paling banyak 32.767. "
           "Periksa apakah ada tanda kutip yang tidak ditutup.";
    // 32,768 is one over the limit; the row before it is valid but is still not stored.
    QTest::newRow("unit description of 32,768 characters")
        << Kind::Units << "Name,Description\nm2,Meter persegi\nm3," + QByteArray(32768, 'k') + "\n"
        << "Exception: Teks di baris 3, kolom Description terlalu panjang: 32.768 karakter, paling banyak 32.767. "
           "Periksa apakah ada tanda kutip yang tidak ditutup.";
    QTest::newRow("material name of 32,768 characters")
        << Kind::Materials
        << "Name,Unit,Category,Price\nSemen,zak,Material,1\n" + QByteArray(32768, 'n') + ",kg,Material,1\n"
        << "Exception: Teks di baris 3, kolom Name terlalu panjang: 32.768 karakter, paling banyak 32.767. "
           "Periksa apakah ada tanda kutip yang tidak ditutup.";
}

// A value beyond what a restore of the database takes is refused with the file's line, the
// column and the bound, before anything is written: the stored rows stay as they were.
void TestCsvImport::valuesBeyondTheStoredLimitsAreRefused() {
    // The fixture stores a unit, a category, a material and a client first, so refusal is shown to
    // leave existing rows, not just an empty file.
    QFETCH(Kind, kind);
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    Import t;
    const qint64 kg = t.f.unit(QStringLiteral("kg"));
    t.f.material(QStringLiteral("Besi"), 21250, kg, t.f.category(QStringLiteral("Material")));
    t.f.client(QStringLiteral("PT Lama"), QStringLiteral("021"), QStringLiteral("Jl. Lama"));
    // The full contents of all four tables before the import, compared after it row for row.
    const QStringList before = t.stored();
    t.dialog.answerWith(t.f.dir, file);
    QCOMPARE(failure(t.service, kind), error);
    QCOMPARE(t.stored(), before);
}

// "Uji Koma Dua, zak, Material, 75,000" unquoted is five cells; the price is not read as 75.
// A fifth cell the header names, or one that is not three digits, is an extra column.
void TestCsvImport::priceSplitByAnUnquotedComma() {
    // Unquoted, "75,000" becomes the cells " 75" and "000"; the service names the split instead of
    // storing 75, and writes nothing.
    Import t;
    t.dialog.answerWith(t.f.dir, QByteArray("Name,Unit,Category,Price\n"
                                            "Semen,zak,Material,55000\n"
                                            "Uji Koma Dua, zak, Material, 75,000\n"));
    QCOMPARE(failure(t.service, Kind::Materials),
             QStringLiteral("Exception: Harga di baris 3 terpotong oleh koma: \"75,000\" terbaca sebagai dua kolom. "
                            "Tulis harga itu di antara tanda kutip (\"75,000\") atau tanpa koma."));
    QCOMPARE(t.total(), 0);

    // With a fifth header column "Kode", "123" is just that column; the quoted "75,000" is read as
    // 75000 and Bata's extra "12" and "catatan" are ignored.
    t.dialog.answerWith(t.f.dir, QByteArray("Name,Unit,Category,Price,Kode\n"
                                            "Semen,zak,Material,55000,123\n"
                                            "Uji Koma Dua,zak,Material,\"75,000\"\n"
                                            "Bata,bh,Material,800,12,catatan\n"));
    QCOMPARE(await(t.service.importMaterials()), 3);
    // Read through SQLite directly; prices are REAL and print with ".0".
    QCOMPARE(RawDb(t.f.dir.filePath(QStringLiteral("tarsimo.db")), SQLITE_OPEN_READONLY)
                 .rows(QStringLiteral("SELECT name, price FROM materials ORDER BY id")),
             (QStringList{"Semen|55000.0", "Uji Koma Dua|75000.0", "Bata|800.0"}));
}

// The count of 2 is Pasir and Kerikil. Updating Semen is not counted, nor is the last line, which
// updates the Pasir inserted two lines up. Rows with fewer than four cells or an empty category
// are skipped.
void TestCsvImport::materialsFindOrCreateAndUpdate() {
    Import t;
    const qint64 zak = t.f.unit(QStringLiteral("zak"));
    const qint64 material = t.f.category(QStringLiteral("Material"));
    const qint64 semen = t.f.material(QStringLiteral("Semen"), 50000, zak, material);
    t.dialog.answerWith(t.f.dir, QByteArray("Name,Unit,Category,Price\n"
                                            "Semen,zak,Material,\"65,000\"\n"  // update: not counted
                                            "Pasir,Zak,Material,175000\n"      // new unit Zak
                                            "Bata,bh,Material\n"               // three cells: skipped
                                            "Cat,kg,,100\n"                    // no category: skipped
                                            "Kerikil,m3,Bahan,Rp 65.000\n"     // new category
                                            "Pasir,m3,Bahan,180000\r\n"));     // updates the row above
    QCOMPARE(await(t.service.importMaterials()), 2);

    const auto units = wait(t.f.db->select(t.f.db->units()));
    QStringList unitNames;
    for (const auto& u : units) unitNames << u.name;
    // Units compare exactly, so Pasir's "Zak" is a new unit beside "zak"; "m3" is created by
    // Kerikil's row and reused by the second Pasir.
    QCOMPARE(unitNames, (QStringList{"zak", "Zak", "m3"}));
    // A unit created by a material import has a null description.
    QCOMPARE(units[1].description, std::optional<QString>());
    const auto categories = wait(t.f.db->select(t.f.db->categories()));
    QCOMPARE(categories.size(), 2);
    QCOMPARE(categories[1].name, QStringLiteral("Bahan"));

    const auto rows = wait(t.f.db->select(t.f.db->materials()));
    QCOMPARE(rows.size(), 3);
    // Semen keeps its id, unit and category; only the price changes.
    QCOMPARE(rows[0], (RabMaterial{semen, "Semen", 65000.0, zak, material}));
    QCOMPARE(rows[1].name, QStringLiteral("Pasir"));
    QCOMPARE(rows[1].price, 180000.0);
    // The update also moves Pasir from Zak to m3 and into Bahan, so unit and category are replaced
    // with the price.
    QCOMPARE(rows[1].unitId, units[2].id);
    QCOMPARE(rows[1].categoryId, categories[1].id);
    QCOMPARE(rows[2].name, QStringLiteral("Kerikil"));
    QCOMPARE(rows[2].price, 65000.0);

    // The same file again adds nothing.
    QCOMPARE(await(t.service.importMaterials()), 0);
    QCOMPARE(t.rowsOf(Kind::Materials), 3);
}

// Two stored materials named Besi leave the update without one target, and this is found before
// any write.
void TestCsvImport::materialNamedTwiceInTheStoreStopsTheImport() {
    Import t;
    const qint64 kg = t.f.unit(QStringLiteral("kg"));
    const qint64 cat = t.f.category(QStringLiteral("Material"));
    t.f.material(QStringLiteral("Besi"), 1, kg, cat);
    t.f.material(QStringLiteral("Besi"), 2, kg, cat);
    t.dialog.answerWith(t.f.dir, QByteArray("Name,Unit,Category,Price\n"
                                            "Paku,kg,Material,20000\n"
                                            "Besi,kg,Material,15000\n"));
    const QString error = failure(t.service, Kind::Materials);
    QVERIFY2(error.startsWith(QStringLiteral("Exception: Material \"Besi\" (baris 3) tersimpan 2 kali")),
             qPrintable(error));
    // Found before any write: the row before it is not stored either, the two keep their prices.
    const auto rows = wait(t.f.db->select(t.f.db->materials()));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].price, 1.0);
    QCOMPARE(rows[1].price, 2.0);
}

// One kind per table; the trigger in the test is created on the matching table.
void TestCsvImport::failureKeepsCommittedBatches_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("table");
    QTest::newRow("units") << Kind::Units << "units";
    QTest::newRow("clients") << Kind::Clients << "clients";
    QTest::newRow("materials") << Kind::Materials << "materials";
}

// 120 rows written 50 to a transaction; the store refuses row 111. The two batches before it
// stay, the third is undone whole, and the same file once the store accepts it completes the
// rest without writing anything twice.
void TestCsvImport::failureKeepsCommittedBatches() {
    QFETCH(Kind, kind);
    QFETCH(QString, table);
    Import t;
    // Units and clients take the leading cells their header names from each line and ignore the
    // rest; materials use all four.
    QByteArray file = kind == Kind::Units     ? "Name,Description\n"
                      : kind == Kind::Clients ? "Name,Phone,Address\n"
                                              : "Name,Unit,Category,Price\n";
    for (int i = 0; i < 120; ++i)
        file += QStringLiteral("n%1,kg,Material,100\n").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
    t.dialog.answerWith(t.f.dir, file);
    // The trigger runs inside the store's insert, so the refusal comes from the database in the
    // middle of the third batch.
    wait(t.f.db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.name = 'n110' "
                                                "BEGIN SELECT RAISE(ABORT, 'baris ditolak'); END")
                                     .arg(table)));
    const QString error = failure(t.service, kind);
    QVERIFY2(error.contains(QStringLiteral("baris ditolak")), qPrintable(error));
    // 100 is the two committed batches; n100 to n109, written earlier in the third, are rolled
    // back with it.
    QCOMPARE(t.rowsOf(kind), 100);

    wait(t.f.db->customStatement(QStringLiteral("DROP TRIGGER refuse")));
    t.dialog.answerWith(t.f.dir, file);
    // 20 is n100 to n119; the first 100 are skipped or, for materials, updated in place, and
    // neither is counted.
    QCOMPARE(run(t.service, kind), 20);
    QCOMPARE(t.rowsOf(kind), 120);
    if (kind == Kind::Materials) {
        // One kg unit and one Material category: the second run finds the ones the first run
        // committed instead of inserting again.
        QCOMPARE(t.rowsOf(Kind::Units), 1);
        QCOMPARE(t.rowsOf(Kind::Categories), 1);
    }
}

void TestCsvImport::invalidUtf8IsAReadError() {
    Import t;
    // 0xD8 followed by a space is not valid UTF-8; the third argument gives the file a name for
    // the message.
    t.dialog.answerWith(t.f.dir, QByteArray("Name,Unit,Category,Price\nBesi \xD8 10,btg,Material,95000\n"), "besi.csv");
    try {
        // Only csv::ReadError is caught, so any other exception fails the test.
        await(t.service.importMaterials());
        QFAIL("a Windows-1252 file was imported");
    } catch (const csv::ReadError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("besi.csv bukan teks UTF-8")), e.what());
    }
    // The read error comes before any write.
    QCOMPARE(t.total(), 0);
}

// Runs each private slot with a QCoreApplication; no GUI is created.
QTEST_GUILESS_MAIN(TestCsvImport)
#include "test_csv_import.moc"
