// The CSV dialect: quoting, line ends, blank lines, the byte-order mark,
// lenient stray quotes, and strict UTF-8 decoding of files.
#include "csv/csv_reader.h"
#include "csv/texts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using csv::Rows;

Q_DECLARE_METATYPE(Rows)

class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void dialect_data();
    void dialect();
    void decoding_data();
    void decoding();
    void unreadableFile();
};

void TestCsv::dialect_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("empty text") << QString() << Rows{};
    QTest::newRow("plain cells") << "a,b,c" << Rows{{"a", "b", "c"}};
    QTest::newRow("trailing newline gives no row") << "a,b\n" << Rows{{"a", "b"}};
    QTest::newRow("CRLF ends rows") << "Name,Desc\r\nm3,Meter\r\n" << Rows{{"Name", "Desc"}, {"m3", "Meter"}};
    QTest::newRow("lone CR stays in the cell") << "a\rb" << Rows{{"a\rb"}};
    QTest::newRow("blank first line has no cells") << "\nName" << Rows{{}, {"Name"}};
    QTest::newRow("blank line between rows") << "a\n\nb" << Rows{{"a"}, {}, {"b"}};
    QTest::newRow("empty cells kept") << ",x," << Rows{{"", "x", ""}};
    QTest::newRow("blanks kept") << " a , b " << Rows{{" a ", " b "}};
    QTest::newRow("quoted comma") << "\"Jl. A, No 1\",x" << Rows{{"Jl. A, No 1", "x"}};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << Rows{{"say \"hi\""}};
    QTest::newRow("newline inside quotes") << "\"a\nb\",c\nd" << Rows{{"a\nb", "c"}, {"d"}};
    QTest::newRow("CRLF inside quotes kept") << "\"a\r\nb\"\r\n" << Rows{{"a\r\nb"}};
    QTest::newRow("empty quoted cell") << "\"\",b" << Rows{{"", "b"}};
    QTest::newRow("BOM dropped") << QString(QChar(0xFEFF)) + "Name,Description" << Rows{{"Name", "Description"}};
    QTest::newRow("BOM before quoted cell") << QString(QChar(0xFEFF)) + "\"Name\",x" << Rows{{"Name", "x"}};
    QTest::newRow("later BOM kept") << QString("a,") + QChar(0xFEFF) << Rows{{"a", QString(QChar(0xFEFF))}};
    QTest::newRow("stray quote inside cell") << "5\" pipe,x" << Rows{{"5\" pipe", "x"}};
    QTest::newRow("text after closing quote") << "\"ab\"cd,e" << Rows{{"abcd", "e"}};
    QTest::newRow("quote after blank is text") << " \"a\",b" << Rows{{" \"a\"", "b"}};
    QTest::newRow("unterminated quote runs to the end") << "\"a,b\nc" << Rows{{"a,b\nc"}};
}

void TestCsv::dialect() {
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QCOMPARE(csv::parse(text), rows);
}

void TestCsv::decoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("Name\nSemen") << true;
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBFName,Ket\nBesi \xC3\x98 10,x") << true;
    QTest::newRow("windows-1252") << QByteArray("Name\nBesi \xD8 10") << false;
    QTest::newRow("truncated sequence at end") << QByteArray("Name\n\xE2\x82") << false;
    QTest::newRow("overlong encoding") << QByteArray("\xC0\xAF") << false;
}

void TestCsv::decoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    const QString path = dir.filePath("data.csv");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (valid) {
        const Rows rows = csv::readFile(path);
        QCOMPARE(rows.first().first(), QStringLiteral("Name"));
        if (bytes.contains("Besi")) QCOMPARE(rows[1][0], QString::fromUtf8("Besi \xC3\x98 10"));
    } else {
        try {
            csv::readFile(path);
            QFAIL("an invalid file was read");
        } catch (const csv::ReadError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("UTF-8")), e.what());
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("data.csv")));
        }
    }
}

void TestCsv::unreadableFile() {
    QTemporaryDir dir;
    try {
        csv::readFile(dir.filePath("missing.csv"));
        QFAIL("a missing file was read");
    } catch (const csv::ReadError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot read file missing.csv: ")), e.what());
    }
    // The application's own text, with the file's name and the reason filled in.
    csv::Texts own;
    own.cannotRead = QStringLiteral("unreadable %1 (%2)");
    csv::setTexts(own);
    QString message;
    try {
        csv::readFile(dir.filePath("missing.csv"));
    } catch (const csv::ReadError& e) {
        message = QString::fromUtf8(e.what());
    }
    csv::setTexts(csv::Texts{});
    QVERIFY2(message.startsWith(QStringLiteral("unreadable missing.csv (")) && message.endsWith(u')'),
             qPrintable(message));
}

QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
