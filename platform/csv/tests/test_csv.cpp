// The CSV dialect: quoting, line ends, blank lines, the byte-order mark,
// lenient stray quotes, and strict UTF-8 decoding of files.
#include "csv/csv_reader.h"
#include "csv/texts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using csv::Rows;

// Lets Rows be used as a QTest data column.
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
    QTest::addColumn<QList<int>>("lines");  // the line of the text on which each row starts
    // Empty text gives no rows at all, not one empty row.
    QTest::newRow("empty text") << QString() << Rows{} << QList<int>{};
    QTest::newRow("plain cells") << "a,b,c" << Rows{{"a", "b", "c"}} << QList<int>{1};
    QTest::newRow("trailing newline gives no row") << "a,b\n" << Rows{{"a", "b"}} << QList<int>{1};
    QTest::newRow("CRLF ends rows") << "Name,Desc\r\nm3,Meter\r\n"
                                    << Rows{{"Name", "Desc"}, {"m3", "Meter"}} << QList<int>{1, 2};
    QTest::newRow("lone CR stays in the cell") << "a\rb" << Rows{{"a\rb"}} << QList<int>{1};
    // A blank line is a row with no cells, not a row with one empty cell.
    QTest::newRow("blank first line has no cells") << "\nName" << Rows{{}, {"Name"}} << QList<int>{1, 2};
    QTest::newRow("blank line between rows") << "a\n\nb" << Rows{{"a"}, {}, {"b"}} << QList<int>{1, 2, 3};
    QTest::newRow("empty cells kept") << ",x," << Rows{{"", "x", ""}} << QList<int>{1};
    QTest::newRow("blanks kept") << " a , b " << Rows{{" a ", " b "}} << QList<int>{1};
    QTest::newRow("quoted comma") << "\"Jl. A, No 1\",x" << Rows{{"Jl. A, No 1", "x"}} << QList<int>{1};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << Rows{{"say \"hi\""}} << QList<int>{1};
    QTest::newRow("newline inside quotes") << "\"a\nb\",c\nd" << Rows{{"a\nb", "c"}, {"d"}} << QList<int>{1, 3};
    QTest::newRow("rows after a quoted cell of three lines")
        << "a\r\n\"b\nc\r\nd\",e\nf" << Rows{{"a"}, {"b\nc\r\nd", "e"}, {"f"}} << QList<int>{1, 2, 5};
    QTest::newRow("CRLF inside quotes kept") << "\"a\r\nb\"\r\n" << Rows{{"a\r\nb"}} << QList<int>{1};
    QTest::newRow("empty quoted cell") << "\"\",b" << Rows{{"", "b"}} << QList<int>{1};
    QTest::newRow("BOM dropped") << QString(QChar(0xFEFF)) + "Name,Description" << Rows{{"Name", "Description"}}
                                 << QList<int>{1};
    QTest::newRow("BOM before quoted cell")
        << QString(QChar(0xFEFF)) + "\"Name\",x" << Rows{{"Name", "x"}} << QList<int>{1};
    // A mark after the first character is an ordinary cell character.
    QTest::newRow("later BOM kept") << QString("a,") + QChar(0xFEFF) << Rows{{"a", QString(QChar(0xFEFF))}}
                                    << QList<int>{1};
    QTest::newRow("stray quote inside cell") << "5\" pipe,x" << Rows{{"5\" pipe", "x"}} << QList<int>{1};
    QTest::newRow("text after closing quote") << "\"ab\"cd,e" << Rows{{"abcd", "e"}} << QList<int>{1};
    // The blank comes first, so the quote is not at the cell's start and both quotes stay as text.
    QTest::newRow("quote after blank is text") << " \"a\",b" << Rows{{" \"a\"", "b"}} << QList<int>{1};
    QTest::newRow("unterminated quote runs to the end") << "\"a,b\nc" << Rows{{"a,b\nc"}} << QList<int>{1};
}

// Parses each text both with and without startLines. The list starts as {99}, so a match also
// shows that parse clears it before filling it.
void TestCsv::dialect() {
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, lines);
    QCOMPARE(csv::parse(text), rows);
    QList<int> startLines{99};
    QCOMPARE(csv::parse(text, &startLines), rows);
    QCOMPARE(startLines, lines);
}

// Rows marked false must be refused as a whole, whether the invalid bytes come from another
// encoding, a sequence cut off at the end, or an overlong form.
void TestCsv::decoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("Name\nSemen") << true;
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBFName,Ket\nBesi \xC3\x98 10,x") << true;
    QTest::newRow("windows-1252") << QByteArray("Name\nBesi \xD8 10") << false;
    QTest::newRow("truncated sequence at end") << QByteArray("Name\n\xE2\x82") << false;
    QTest::newRow("overlong encoding") << QByteArray("\xC0\xAF") << false;
}

// Goes through readFile, so an invalid row must also name the file. A valid row's first cell must
// be "Name", which shows the byte-order mark was dropped.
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
        // Compares against the same bytes decoded by Qt, so the non-ASCII character survives
        // reading.
        if (bytes.contains("Besi")) QCOMPARE(rows[1][0], QString::fromUtf8("Besi \xC3\x98 10"));
    } else {
        try {
            csv::readFile(path);
            QFAIL("an invalid file was read");
        } catch (const csv::ReadError& e) {
            // Relies on the default texts, whose UTF-8 messages contain "UTF-8".
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("UTF-8")), e.what());
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("data.csv")));
        }
    }
}

// With the default texts the message starts with the fixed English text and the file's name. With
// the application's own texts, %1 and %2 are filled with the name and the system's reason.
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
    // The texts are global, so the defaults are restored before any later test. If readFile had
    // not thrown, message stays empty and the check below fails.
    csv::setTexts(csv::Texts{});
    QVERIFY2(message.startsWith(QStringLiteral("unreadable missing.csv (")) && message.endsWith(u')'),
             qPrintable(message));
}

QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
