// The largest values the imports take survive a backup and its restore: imported from CSV files
// and a workbook, backed up (called good), restored into another database, the same rows.

#include "backup_fixture.h"
#include "core/services/csv_import_service.h"
#include "core/services/excel_import_service.h"
#include "os/file_dialog.h"
#include "xlsx_package.h"

#include <QTest>

using namespace backup_test;
using venkora::testing::waitTask;

namespace {

// Answers the file written last.
class WrittenFileDialog : public os::FileDialog {
public:
    // Ignores the title and filter and returns whatever path was stored last, so each import opens
    // the CSV that csvFile wrote just before it.
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override {
        std::optional<QString> answer = path;
        co_return answer;
    }
    QString path;
};

}  // namespace

class TestBackupRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void largestImportedValuesRestore() {
        Fixture f;
        WrittenFileDialog dialog;
        CsvImportService csv(*f.db, dialog);
        // Every CSV goes to the same import.csv and replaces the previous one, and the dialog is
        // pointed at it before the import runs.
        auto csvFile = [&](const QByteArray& bytes) {
            dialog.path = f.dir.filePath(QStringLiteral("import.csv"));
            writeFile(dialog.path, bytes);
        };
        const QByteArray longest(32767, 'x');
        // Each of the three fields is 32767 bytes long, so the clients row later sums to 3 × 32767
        // = 98301 characters.
        csvFile("Name,Phone,Address\n" + longest + "," + QByteArray(32767, '0') + "," + QByteArray(32767, 'j') + "\n");
        QCOMPARE(waitTask(csv.importClients()), 1);
        // These are two spellings at the same scale. Dots as group separators give
        // 1000000000000000, and commas as groups with a dot decimal give 999999999999999.50, as
        // the materials check below expects.
        csvFile("Name,Unit,Category,Price\n" + longest + "," + QByteArray(32767, 'u') +
                ",Material,\"1.000.000.000.000.000\"\n" + "Paku,kg,Material,\"999,999,999,999,999.50\"\n");
        QCOMPARE(waitTask(csv.importMaterials()), 2);

        // A workbook line at the largest price, one whose coefficient (G over F) is the largest.
        const QString book = f.dir.filePath(QStringLiteral("import.xlsx"));
        writeFile(book, xlsx_fixtures::package(
                            {{"S", "<row r=\"1\">" + xlsx_fixtures::textCell("A1", "B.1") +
                                       xlsx_fixtures::textCell("B1", "Uji batas 1 m3") + "</row><row r=\"2\">" +
                                       xlsx_fixtures::textCell("A2", "B.1") + xlsx_fixtures::textCell("B2", "Bahan") +
                                       xlsx_fixtures::textCell("C2", "Baja") + xlsx_fixtures::textCell("D2", "kg") +
                                       "<c r=\"E2\"><v>1</v></c><c r=\"F2\"><v>1000000000000000</v></c></row>"
                                       "<row r=\"3\">" +
                                       xlsx_fixtures::textCell("A3", "B.1") + xlsx_fixtures::textCell("B3", "Upah") +
                                       xlsx_fixtures::textCell("C3", "Mandor") + xlsx_fixtures::textCell("D3", "OH") +
                                       "<c r=\"F3\"><v>1</v></c><c r=\"G3\"><v>1000000000000000</v></c></row>"}}));
        ExcelImportService excel(*f.db);
        waitTask(excel.importExcel(book));
        // Row 2 gives coefficient E2 = 1 at price F2 = 1e15. Row 3 gives G3 over F3 = 1e15 / 1 as
        // the coefficient at price 1, hence the two pairs in insertion order.
        QCOMPARE(sqliteValue(f.livePath,
                             "SELECT group_concat(coefficient || ' x ' || material_price_snapshot, '; ') "
                             "FROM analysis_items"),
                 QStringLiteral("1.0 x 1.0e+15; 1.0e+15 x 1.0"));
        // The rows are listed as name lengths with prices to two decimals: the 32767-character CSV
        // material, Paku and Baja with four characters each, and Mandor with six.
        QCOMPARE(
            sqliteValue(f.livePath, "SELECT group_concat(printf('%d %.2f', length(name), price), '; ') FROM materials"),
            QStringLiteral("32767 1000000000000000.00; 4 999999999999999.50; 4 1000000000000000.00; 6 1.00"));

        const QString backup = f.dir.filePath(QStringLiteral("out/backup.db"));
        f.desktop.saveAnswer = backup;
        // An empty message means the backup was judged restorable; any text would be a warning
        // instead.
        QCOMPARE(waitTask(f.service()->backupToLocal()), QString());

        Fixture g;
        g.desktop.openAnswer = backup;
        QCOMPARE(waitTask(g.service()->restoreFromLocal()), true);
        // The restored database's content must equal the source's, and then the long client fields
        // are checked by their summed length.
        QCOMPARE(contentOf(g.livePath), contentOf(f.livePath));
        QCOMPARE(sqliteValue(g.livePath, "SELECT length(name) + length(phone) + length(address) FROM clients"),
                 QStringLiteral("98301"));
    }
};

QTEST_GUILESS_MAIN(TestBackupRoundTrip)
#include "test_backup_round_trip.moc"
