// How the reference JSON importer turns JSON values of text fields into text.

#include "core/database/app_database.h"
#include "core/services/json_import_service.h"
#include "seeding_util.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace venkora;

// Each row puts the same JSON number into the analysis code, the analysis name and the item name,
// so one expected text covers all three fields.
class TestJsonImportValues : public QObject {
    Q_OBJECT
private slots:
    // A number standing in a text field is stored as the text it reads as.
    void numbersInTextFieldsKeepTheirDigits_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("stored");
        QTest::newRow("small whole number") << QByteArray("101") << "101";
        QTest::newRow("whole number of seven digits") << QByteArray("1000000") << "1000000";
        // Twelve digits must come out in full, with no exponent and no trailing decimals.
        QTest::newRow("whole number of twelve digits") << QByteArray("202400000001") << "202400000001";
        QTest::newRow("negative whole number") << QByteArray("-3") << "-3";
        QTest::newRow("decimal") << QByteArray("2.5") << "2.5";
        // A small decimal keeps its zeros after the point instead of turning into an exponent.
        QTest::newRow("small decimal") << QByteArray("0.0001") << "0.0001";
    }
    void numbersInTextFieldsKeepTheirDigits() {
        QFETCH(QByteArray, json);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath("tarsimo.db");
        auto db = std::make_unique<AppDatabase>(path);
        JsonImportService importer(*db);
        // The item gives the number as a material name, so the stored material row shows the same
        // conversion.
        const QByteArray text = "{\"analyses\": [{\"code\": " + json + ", \"name\": " + json +
                                ", \"unit\": \"m3\", \"items\": [{\"name\": " + json +
                                ", \"unit\": \"kg\", \"coefficient\": 1, \"price\": 10}]}]}";
        // An empty callback, since progress is not checked here.
        QCOMPARE(QCoro::waitFor(errorOf(importer.importFromJson(QString::fromUtf8(text), {}))), QString());
        RawDb raw(path);
        // sni_code holds the copy of the code, so it must show the same text too.
        QCOMPARE(raw.rows("SELECT code, sni_code, name FROM analyses"),
                 QStringList{stored + "|" + stored + "|" + stored});
        QCOMPARE(raw.rows("SELECT name FROM materials"), QStringList{stored});
    }
};

QTEST_GUILESS_MAIN(TestJsonImportValues)
#include "test_json_import_values.moc"
