// The workbook reader over workbooks written by make_workbook.py, good and hostile.

#include "xlsx/texts.h"
#include "xlsx/workbook.h"
#include "xlsx/xml_scanner.h"
#include "xlsx_fixtures.h"
#include "xlsx_package.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <zip.h>

using namespace xlsx;

namespace {

// Reads the number after `field` in the process status file, the kB figure of a line such as
// "VmHWM:\t  5120 kB". It drops the field name and its colon, trims, and takes the first
// space-separated word: "5120". Returns 0 when the file cannot be opened or no line starts with
// the field, so without /proc every figure is 0 and the memory bounds hold trivially.
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLong();
    return 0;
}

// Starts a new peak-memory measurement: the kernel's high-water mark drops to the memory now
// resident, which is returned (kB).
long resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs makes the kernel reset the peak resident size to the current one. If
    // the file cannot be opened, the old peak stays, and the growth may include memory taken
    // before the reset.
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    return statusKb("VmRSS");
}
// How far the resident memory rose above `start` since resetPeak (kB). Under AddressSanitizer
// freed blocks stay resident in its quarantine, so the figure says nothing about the reader
// there: it reads 0 and the memory bounds are checked by the plain build only.
long peakGrowth(long start) {
#if defined(__SANITIZE_ADDRESS__)
    (void)start;
    return 0;
#else
    // Peak resident size since the reset minus the resident size at the reset. For example, a peak
    // of 20480 kB after a start of 15360 kB gives 5120 kB.
    return statusKb("VmHWM") - start;
#endif
}

// An empty array stands for a file that could not be read.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `f` and returns the message of the xlsx Error it throws, or an empty string when it returns
// normally. Any other exception passes through and fails the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

// "type:text" of a cell, with "=" in front for a formula, to compare rows at a glance.
QString show(const Cell& c) {
    // c.type indexes this table, so the prefixes the tests expect ("num:", "err:" and so on)
    // follow its order.
    static const char* names[] = {"empty", "num", "str", "bool", "err"};
    // For example, a formula cell of type 1 with text "2" shows as "=num:2", and a plain empty
    // cell as "empty:".
    return QString::fromLatin1(c.formula ? "=" : "") + QLatin1String(names[c.type]) + QLatin1Char(':') + c.text;
}
QStringList show(const Row& r) {
    QStringList out;
    for (const Cell& c : r.cells) out << show(c);
    return out;
}

// The view is not terminated, so its size is passed along with its data.
QString fromUtf8(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }

// A document as QXmlStreamReader reads it, with namespaces: "<local q:name=value ...>",
// "</local>", texts (adjacent ones joined), and "dtd" or "refused" where it stops.
QStringList streamTokens(const QByteArray& xml) {
    QStringList out;
    QString text;
    // Emits the gathered text as one quoted token. It runs before each tag and each stop, so text
    // the reader splits over several Characters tokens (entities, CDATA sections) compares as one
    // piece.
    auto flush = [&] {
        if (!text.isEmpty()) out << QLatin1Char('"') + text + QLatin1Char('"');
        text.clear();
    };
    QXmlStreamReader r(xml);
    // With namespaces processed, the reader refuses undeclared or out-of-scope prefixes, which
    // several refused cases depend on.
    r.setNamespaceProcessing(true);
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::Characters) {
            // Outside the root, QXmlStreamReader gives white space; inside, every text.
            text += r.text();
            continue;
        }
        if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::EndElement ||
            t == QXmlStreamReader::Invalid || t == QXmlStreamReader::DTD)
            flush();
        // A refusal or a document type ends the list with a marker as its last token. For refused
        // documents, the test compares only this last token.
        if (t == QXmlStreamReader::Invalid) {
            out << QStringLiteral("refused");
            return out;
        }
        if (t == QXmlStreamReader::DTD) {
            out << QStringLiteral("dtd");
            return out;
        }
        if (t == QXmlStreamReader::StartElement) {
            // The tag carries the local name without its prefix, but attributes keep their
            // qualified name. So "<x:row x:r=\"1\" r=\"2\"/>" gives "<row x:r=1 r=2>" and then
            // "</row>".
            QString tag = QLatin1Char('<') + r.name().toString();
            for (const QXmlStreamAttribute& a : r.attributes())
                tag += QLatin1Char(' ') + a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            out << tag + QLatin1Char('>');
        } else if (t == QXmlStreamReader::EndElement) {
            out << QStringLiteral("</") + r.name().toString() + QLatin1Char('>');
        }
    }
    // Picks up text after the last tag, which outside the root is only white space.
    flush();
    return out;
}

// The same document through XmlScanner, handed over in blocks of `piece` bytes.
QStringList scannedTokens(const QByteArray& xml, qsizetype piece) {
    QStringList out;
    QString text;
    auto flush = [&] {
        // White space before the first token is dropped, matching the reader, which gives none
        // before the root. After that, any text, white space included, is kept, so the two lists
        // line up token for token.
        if (!text.trimmed().isEmpty() || (!text.isEmpty() && !out.isEmpty()))
            out << QLatin1Char('"') + text + QLatin1Char('"');
        text.clear();
    };
    XmlScanner scanner(1 << 20);
    qsizetype fed = 0;
    try {
        for (;;) {
            const XmlScanner::Token t = scanner.next();
            // On NeedMore, the next block of at most `piece` bytes is fed, or finish() once all
            // are fed. For example, 12 bytes in pieces of 5 are fed as 5, 5 and 2, followed by one
            // finish().
            if (t == XmlScanner::NeedMore) {
                if (fed < xml.size()) {
                    const qsizetype n = std::min(piece, xml.size() - fed);
                    scanner.addData(std::string_view(xml.constData() + fed, std::size_t(n)));
                    fed += n;
                } else {
                    scanner.finish();
                }
                continue;
            }
            if (t == XmlScanner::Characters) {
                text += scanner.text();
                continue;
            }
            // Any token other than text closes the text gathered before it.
            flush();
            if (t == XmlScanner::EndDocument) break;
            if (t == XmlScanner::StartElement) {
                QString tag = QLatin1Char('<') + fromUtf8(scanner.name());
                for (const auto& [name, value] : scanner.attributes())
                    tag += QLatin1Char(' ') + fromUtf8(name) + QLatin1Char('=') + fromUtf8(value);
                out << tag + QLatin1Char('>');
            } else {
                out << QStringLiteral("</") + fromUtf8(scanner.name()) + QLatin1Char('>');
            }
        }
    } catch (const XmlScanner::Failure& f) {
        flush();
        // A Failure ends the list just as the reader's stops do: "dtd" for a document type,
        // "refused" for every other kind.
        out << (f.kind == XmlScanner::Failure::Dtd ? QStringLiteral("dtd") : QStringLiteral("refused"));
    }
    return out;
}

}  // namespace

// Tests read their fixtures from a temporary directory filled by initTestCase. Tests that build
// their own workbooks write them there too, and QTemporaryDir removes the directory with the
// object.
class TestXlsxReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // An empty result means the fixture script ran; any other text is its error. A failure
        // here stops the whole test case, since the hostile rows and several other tests read
        // files from that directory.
        const QString error = xlsx_fixtures::runScript({QStringLiteral("hostile"), dir_.path()});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Every hostile workbook is refused (or read) within
    // a few MB of memory, whatever sizes it claims.
    void hostileWorkbooks_data() {
        // Each expected error is checked as a prefix with startsWith, so the reader may append
        // details after it.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("zip bomb") << "bomb.xlsx"
                                  << "The workbook file is damaged: part xl/worksheets/sheet1.xml is too large";
        QTest::newRow("three million shared strings")
            << "huge_sst.xlsx"
            << "The workbook file is damaged: the shared string table is too large";
        QTest::newRow("column past XFD") << "beyond_ref.xlsx"
                                         << "The workbook file is damaged: invalid cell reference \"XFE1048576\"";
        QTest::newRow("row past 1048576") << "beyond_row.xlsx"
                                          << "The workbook file is damaged: invalid cell reference \"1048577\"";
        QTest::newRow("text named .xlsx") << "text.xlsx"
                                          << "The workbook file is damaged: not a valid .xlsx archive";
        QTest::newRow("cut off") << "truncated.xlsx"
                                 << "The workbook file is damaged: not a valid .xlsx archive";
        QTest::newRow("password") << "password.xlsx"
                                  << "The workbook file is damaged: the file is password-protected";
        QTest::newRow("no sheets") << "no_sheets.xlsx"
                                   << "The workbook has no sheet";
    }
    void hostileWorkbooks() {
        QFETCH(QString, file);
        QFETCH(QString, error);
        const QByteArray bytes = readAll(path(file));
        // A missing fixture is reported here, not read as an empty workbook.
        QVERIFY(!bytes.isEmpty());
        // The peak is reset right before the reader runs, so only the memory it takes is measured.
        const long before = resetPeak();
        const QString got = errorOf([&] {
            Workbook wb = Workbook::fromBytes(bytes);
            // Every sheet is read with 7 columns, so a refusal raised while a sheet is read is
            // reached as well as one raised on opening.
            for (int i = 0; i < wb.sheetNames().size(); ++i) wb.readSheet(i, 7);
        });
        const long grownKb = peakGrowth(before);
        QVERIFY2(got.startsWith(error), qPrintable(got));
        // 12 * 1024 kB allows 12 MiB of growth, whatever size the hostile file claims for its
        // parts.
        QVERIFY2(grownKb < 12 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 kB").arg(grownKb)));
    }

    // The application's own texts replace the defaults, the details filled in.
    void ownTextsReplaceTheDefaults() {
        xlsx::Texts own;
        own.damaged = QStringLiteral("Broken: ");
        own.notXlsxArchive = QStringLiteral("no archive (%1)");
        own.noSheets = QStringLiteral("Empty book");
        xlsx::setTexts(own);
        const QString text = errorOf([&] { Workbook::fromBytes(readAll(path("text.xlsx"))); });
        const QString empty = errorOf([&] { Workbook::fromBytes(readAll(path("no_sheets.xlsx"))); });
        // setTexts changes state shared by the whole process. The defaults are put back before any
        // check, because a failing check returns from the test and would leave these texts in
        // force for the tests after it.
        xlsx::setTexts(xlsx::Texts{});
        // The %1 of notXlsxArchive is filled with a detail of the failure, so only the start and
        // the closing parenthesis are fixed. The damaged text comes first as a prefix: "Broken: no
        // archive (...)".
        QVERIFY2(text.startsWith(QStringLiteral("Broken: no archive (")) && text.endsWith(u')'), qPrintable(text));
        // The no-sheet text is not prefixed with the damaged text, as in the default "The workbook
        // has no sheet" row above.
        QCOMPARE(empty, QStringLiteral("Empty book"));
    }

    // A single cell at the last row must not make the reader allocate the rows before it. Growth
    // stays under 4 MiB, one row comes back numbered 1048576, and it still has 7 cells, the number
    // of columns asked for.
    void farCornerAllocatesNothing() {
        const long before = resetPeak();
        Workbook wb = Workbook::fromFile(path("far_ref.xlsx"));
        const Sheet s = wb.readSheet(0, 7);
        QVERIFY(peakGrowth(before) < 4 * 1024);
        QCOMPARE(s.rows.size(), 1);
        QCOMPARE(s.rows[0].number, 1048576);
        QCOMPARE(show(s.rows[0]).first(), QStringLiteral("str:ujung"));
        QCOMPARE(s.rows[0].cells.size(), 7);
    }

    // Sixteen sheets of empty rows numbered up to the last row: only the two rows that hold a
    // value are ever handed over, and the memory stays flat.
    void emptyRowsToTheLastRowAllocateNothing() {
        // Only the row passed here gives the first sheet a value; the expected list below also
        // takes one row from sheet 16, at row 1048576.
        const QByteArray bytes =
            xlsx_fixtures::emptyRowsWorkbook("<row r=\"1\">" + xlsx_fixtures::textCell("A1", "A.1") + "</row>");
        const long before = resetPeak();
        Workbook wb = Workbook::fromBytes(bytes);
        QCOMPARE(wb.sheetNames().size(), 16);
        QStringList given;
        for (int i = 0; i < 16; ++i) {
            // The callback form hands rows over one by one. A row with other than 7 cells adds a
            // "cells n" entry, which makes the comparison below fail.
            wb.readSheet(i, 7, [&](const Row& r) {
                given << QStringLiteral("%1:%2:%3").arg(i + 1).arg(r.number).arg(r.cells.value(0).text);
                if (r.cells.size() != 7) given << QStringLiteral("cells %1").arg(r.cells.size());
            });
        }
        const long grownKb = peakGrowth(before);
        QCOMPARE(given, (QStringList{"1:1:A.1", "16:1048576:Z.9"}));
        QVERIFY2(grownKb < 8 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 kB").arg(grownKb)));
    }

    // Rows without a number count on from the empty rows before them, however many there were.
    void emptyRowRunsKeepTheNumbering() {
        // Rows 3, 4 and 5 are empty, and the quoted ">" in the attribute must not end the tag. The
        // unnumbered row after them is row 6, and after the empty rows 9 and 10, the next
        // unnumbered row is 11. Its cells carry no reference, so they take columns A and B in
        // turn.
        const QByteArray rows =
            "<row r=\"3\"/><row r=\"4\" spans=\"1:7\"></row>\n<row r=\"5\" x=\"a>b\"/>"
            "<row><c t=\"inlineStr\"><is><t>a</t></is></c></row><row r=\"9\"/> <row r=\"10\"></row>"
            "<row><c><v>2</v></c><c><v>3</v></c></row>";
        Workbook wb = Workbook::fromBytes(xlsx_fixtures::package({{"S", rows}}));
        QStringList given;
        wb.readSheet(0, 2,
                     [&](const Row& r) { given << QString::number(r.number) + QLatin1Char(':') + show(r).join(' '); });
        // Rows without a value are not handed over. Row 6, with one cell, is padded to the 2
        // columns asked for.
        QCOMPARE(given, (QStringList{"6:str:a empty:", "11:num:2 num:3"}));
    }

    // One cell's text is bounded by the format's 32,767 characters, however it is stored.
    void oversizedCellsAreRefused_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("shared");
        QTest::addColumn<QString>("error");  // "" when read; then A1 holds 32,767 characters
        // 32767 characters are accepted and 32768 refused, whichever way the text is stored.
        const QByteArray limit(32767, 'x');
        const QByteArray over(32768, 'x');
        QTest::newRow("inline at the limit")
            << "<row r=\"1\">" + xlsx_fixtures::textCell("A1", limit) + "</row>" << QByteArray() << "";
        QTest::newRow("inline over it") << "<row r=\"1\">" + xlsx_fixtures::textCell("A1", over) + "</row>"
                                        << QByteArray()
                                        << "The workbook file is damaged: cell A1 in sheet \"S\" holds more than "
                                           "32767 characters";
        QTest::newRow("formula text over it")
            << "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>B4</f><v>" + over + "</v></c></row>" << QByteArray()
            << "The workbook file is damaged: cell A4 in sheet \"S\" holds more than 32767 characters";
        // 16384 copies of two entities decode to 16384 * 2 = 32768 characters, one over the limit,
        // although the source text is far longer. The limit counts decoded characters.
        QTest::newRow("entities count as characters")
            << "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>" + QByteArray(16384, 'x').replace("x", "&amp;&lt;") +
                   "</t></is></c></row>"
            << QByteArray() << "The workbook file is damaged: cell B2 in sheet \"S\" holds more than 32767 characters";
        // A shared string is refused by its index in the table, here 0.
        QTest::newRow("shared string over it")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>") << "<si><t>" + over + "</t></si>"
            << "The workbook file is damaged: shared string 0 holds more than 32767 characters";
        // A text over the limit in column H, the eighth, lies past the 7 columns read (A to G). It
        // is passed over without error, and A1 still gives 32767 characters.
        QTest::newRow("past the columns read")
            << "<row r=\"1\">" + xlsx_fixtures::textCell("A1", limit) + xlsx_fixtures::textCell("H1", over) + "</row>"
            << QByteArray() << "";
        // A text far beyond any cell is stopped before the XML reader gathers it.
        QTest::newRow("sixteen MiB") << "<row r=\"1\">" + xlsx_fixtures::textCell("A1", QByteArray(16 << 20, 'x')) +
                                            "</row>"
                                     << QByteArray()
                                     << "The workbook file is damaged: a text in xl/worksheets/sheet1.xml is longer";
    }
    void oversizedCellsAreRefused() {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, shared);
        QFETCH(QString, error);
        // One sheet named "S" holding these rows, with the shared strings of the row, if any.
        const QByteArray bytes = xlsx_fixtures::package({{"S", rows}}, shared);
        const long before = resetPeak();
        QList<Row> got;
        const QString message = errorOf([&] {
            Workbook wb = Workbook::fromBytes(bytes);
            wb.readSheet(0, 7, [&](const Row& r) { got << r; });
        });
        const long grownKb = peakGrowth(before);
        // An empty error means the row is read: exactly one row, whose A1 holds 32767 characters.
        if (error.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(got.size(), 1);
            QCOMPARE(got[0].cells[0].text.size(), 32767);
        } else {
            QVERIFY2(message.startsWith(error), qPrintable(message));
        }
        // The 8 MiB bound holds whether the row is read or refused, so the 16 MiB text has to be
        // refused before it is held whole.
        QVERIFY2(grownKb < 8 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 kB").arg(grownKb)));
    }

    // The cells that hold a value are counted over every sheet; empty ones and the ones past
    // the columns read are not.
    void decodedCellsAreCapped() {
        // Each row has a number in A, an empty B and a number in H. With 7 columns read, only A
        // counts, so each sheet gives 3 cells and the two sheets 6.
        QByteArray rows;
        for (int r = 1; r <= 3; ++r) {
            const QByteArray n = QByteArray::number(r);
            rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>1</v></c><c r=\"B" + n + "\"/><c r=\"H" + n +
                    "\"><v>9</v></c></row>";
        }
        const QByteArray bytes = xlsx_fixtures::package({{"S1", rows}, {"S2", rows}});
        Limits six;
        // A limit of 6 lets both sheets through. A limit of 5 is passed at the sixth cell, in the
        // second sheet, so the count runs across sheets and across readSheet calls.
        six.maxCells = 6;
        QCOMPARE(errorOf([&] {
                     Workbook wb = Workbook::fromBytes(bytes, six);
                     wb.readSheet(0, 7);
                     wb.readSheet(1, 7);
                 }),
                 QString());
        Limits five;
        five.maxCells = 5;
        QCOMPARE(errorOf([&] {
                     Workbook wb = Workbook::fromBytes(bytes, five);
                     wb.readSheet(0, 7);
                     wb.readSheet(1, 7);
                 }),
                 QStringLiteral("The workbook file is damaged: the workbook holds more than 5 cells"));
    }

    void declaredCountIsNotTrusted() {
        Workbook wb = Workbook::fromFile(path("declared_sst.xlsx"));
        // The sheet's one cell is shared string 0; the second entry is two rich-text runs.
        QCOMPARE(show(wb.readSheet(0, 1).rows[0]), QStringList{"str:pertama"});
    }

    // The package is stored in ZIP64 form, judging by its name; the test checks only that it
    // reads.
    void zip64PackageReads() {
        Workbook wb = Workbook::fromFile(path("zip64.xlsx"));
        QCOMPARE(wb.sheetNames(), QStringList{"Besar"});
        // Five columns are read, so C and D, which hold nothing, come back as "empty:" between B
        // and E.
        QCOMPARE(show(wb.readSheet(0, 5).rows[0]),
                 (QStringList{"str:A.1", "str:Pekerjaan", "empty:", "empty:", "num:1.5"}));
    }

    // Row 1 is plain values, row 5 formulas of each kind, and row 9 a value in G and one past it.
    // Reading 7 columns drops "past G".
    void cellsOfEveryKind() {
        // Sheet "Kedua" is stored as sheet1.xml but listed second: the workbook's order counts.
        const QByteArray spec = R"({"sheets": [
      {"name": "Pertama", "part": "sheet2.xml", "rows": [
        ["A.1", {"inline": "  Galian 1 m3 "}, null, null, 1e-05, 12500, 0.0135],
        {"r": 5, "cells": [{"f": "A1", "v": "A.1", "t": "str"}, true, false, -2.5E+3, {"f": "E1*F1", "v": "0.125"}, {"f": "X9"}, {"f": "H1", "v": "", "t": "str"}]},
        {"r": 9, "cells": [null, null, null, null, null, null, 7, "past G"]}]},
      {"name": "Kedua", "part": "sheet1.xml", "rows": [["x"]]}]})";
        const QString file = path("kinds.xlsx");
        const QString error = xlsx_fixtures::makeWorkbook(spec, file);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Workbook wb = Workbook::fromFile(file);
        QCOMPARE(wb.sheetNames(), (QStringList{"Pertama", "Kedua"}));
        const Sheet s = wb.readSheet(0, 7);
        QCOMPARE(s.name, QStringLiteral("Pertama"));
        QCOMPARE(s.rows.size(), 3);
        // Spaces around an inline string are kept, and 1e-05 comes back as the plain decimal
        // 0.00001.
        QCOMPARE(show(s.rows[0]), (QStringList{"str:A.1", "str:  Galian 1 m3 ", "empty:", "empty:", "num:0.00001",
                                               "num:12500", "num:0.0135"}));
        QCOMPARE(s.rows[1].number, 5);
        // true and false read as TRUE and FALSE, and -2.5E+3 as -2500. A formula of type str keeps
        // its text result "A.1", and one without a value shows as "=empty:".
        QCOMPARE(show(s.rows[1]),
                 (QStringList{"=str:A.1", "bool:TRUE", "bool:FALSE", "num:-2500", "=num:0.125", "=empty:", "=empty:"}));
        // A formula without a result in the file is told apart from one whose result is empty.
        QList<bool> cached;
        for (const Cell& c : s.rows[1].cells) cached << c.cached;
        // Only the formula with no value in the file has cached false. The one whose stored result
        // is an empty string of type str still counts as a result.
        QCOMPARE(cached, (QList<bool>{true, true, true, true, true, false, true}));
        QCOMPARE(s.rows[2].number, 9);
        QCOMPARE(show(s.rows[2]).last(), QStringLiteral("num:7"));
        // The second sheet, stored as sheet1.xml, holds one value, padded to the 2 columns asked
        // for.
        QCOMPARE(show(wb.readSheet(1, 2).rows[0]), (QStringList{"str:x", "empty:"}));
    }

    // A workbook written by openpyxl. Its second row has 6 values and is padded to 7, and
    // 0.0000123 stays a plain decimal. A sheet whose only row is empty gives no rows.
    void openpyxlWorkbookReads() {
        const QByteArray spec = R"({"writer": "openpyxl", "sheets": [
      {"name": "Analisa", "rows": [["A.2.3.1", "Pemasangan 1 m2 dinding bata"], ["A.2.3.1", "Bahan", "Semen", "kg", 0.0000123, 1500]]},
      {"name": "Lain", "rows": [[]]}]})";
        const QString file = path("openpyxl.xlsx");
        const QString error = xlsx_fixtures::makeWorkbook(spec, file);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Workbook wb = Workbook::fromFile(file);
        QCOMPARE(wb.sheetNames(), (QStringList{"Analisa", "Lain"}));
        const Sheet s = wb.readSheet(0, 7);
        QCOMPARE(s.rows.size(), 2);
        QCOMPARE(show(s.rows[1]), (QStringList{"str:A.2.3.1", "str:Bahan", "str:Semen", "str:kg", "num:0.0000123",
                                               "num:1500", "empty:"}));
        QVERIFY(wb.readSheet(1, 7).rows.isEmpty());
    }

    // Which formulas carry a result: a number cell's <v> holding a number, unless the workbook
    // asks for a full calculation on load; an error result is a result, of its own type.
    void formulaResults_data() {
        // Column A's "2" is a number and so a result. B's empty value and C's text in a number
        // cell are not results. D's error is one, of type err, and E's empty string of type str is
        // one too.
        QTest::addColumn<QByteArray>("spec");
        QTest::addColumn<QStringList>("cells");  // show() of A to E
        QTest::addColumn<QList<bool>>("cached");
        const QByteArray row = R"([{"f": "1+1", "v": "2"}, {"f": "B9", "v": ""}, {"f": "C9", "v": "teks"},
                                   {"f": "1/0", "v": "#DIV/0!", "t": "e"}, {"f": "E9", "v": "", "t": "str"}])";
        QTest::newRow("results as stored") << QByteArray(R"({"sheets": [{"name": "S", "rows": [)" + row + "]}]}")
                                           << QStringList{"=num:2", "=empty:", "=num:teks", "=err:#DIV/0!", "=empty:"}
                                           << QList<bool>{true, false, false, true, true};
        // Same cells, but a full calculation on load makes every stored result stale, so nothing
        // counts as cached while the shown texts stay the same.
        QTest::newRow("full calculation on load")
            << QByteArray(R"({"fullCalcOnLoad": true, "sheets": [{"name": "S", "rows": [)" + row + "]}]}")
            << QStringList{"=num:2", "=empty:", "=num:teks", "=err:#DIV/0!", "=empty:"}
            << QList<bool>{false, false, false, false, false};
        // These formulas carry no value, so they show as "=empty:" with cached false. The plain 5
        // is cached, and the missing D and E are padded as empty, uncached.
        QTest::newRow("openpyxl")
            << QByteArray(R"({"writer": "openpyxl", "sheets": [{"name": "S", "rows": [["=1+1", "=B9", 5]]}]})")
            << QStringList{"=empty:", "=empty:", "num:5", "empty:", "empty:"}
            << QList<bool>{false, false, true, false, false};
    }
    void formulaResults() {
        QFETCH(QByteArray, spec);
        QFETCH(QStringList, cells);
        QFETCH(QList<bool>, cached);
        const QString file = path("formulas.xlsx");
        // Every row writes to the same file name, so the previous row's file is removed first.
        QFile::remove(file);
        const QString error = xlsx_fixtures::makeWorkbook(spec, file);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Five columns are read, for A to E.
        const Sheet s = Workbook::fromFile(file).readSheet(0, 5);
        QCOMPARE(s.rows.size(), 1);
        QCOMPARE(show(s.rows[0]), cells);
        QList<bool> got;
        for (const Cell& c : s.rows[0].cells) got << c.cached;
        QCOMPARE(got, cached);
    }

    void limitsAreCounted() {
        // The bytes read are counted across parts, whatever each part's size says.
        Limits total;
        total.maxTotalBytes = 400;
        // The sheet is read as well, so a limit reached only while its part is read is met too.
        const QString got = errorOf([&] { Workbook::fromFile(path("zip64.xlsx"), total).readSheet(0, 7); });
        QVERIFY2(got.contains("too large"), qPrintable(got));
        Limits strings;
        // declared_sst.xlsx holds two shared strings, so a maximum of 1 refuses it on opening.
        strings.maxSharedStrings = 1;
        QVERIFY(
            errorOf([&] { Workbook::fromFile(path("declared_sst.xlsx"), strings); }).contains("shared string table"));
        Limits entries;
        // The package holds more than three files, so opening alone is refused.
        entries.maxEntries = 3;
        QVERIFY(errorOf([&] { Workbook::fromFile(path("zip64.xlsx"), entries); }).contains("too many files"));
    }

    // Copies every entry of zip64.xlsx into a new archive and sets AES-256 on each. The reader
    // must refuse it with the locked-content message, which differs from the password.xlsx row's
    // message.
    void encryptedEntryIsRefused() {
        // A package whose parts are AES-encrypted with a password.
        const QString file = path("aes.xlsx");
        int err = 0;
        zip_t* z = zip_open(file.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        QVERIFY(z);
        const QByteArray source = readAll(path("zip64.xlsx"));
        zip_error_t e;
        zip_error_init(&e);
        zip_t* src =
            zip_open_from_source(zip_source_buffer_create(source.constData(), source.size(), 0, &e), ZIP_RDONLY, &e);
        QVERIFY(src);
        // keep holds each entry's bytes until zip_close, since libzip reads a buffer source, added
        // here without freeing, only when the archive is written.
        QList<QByteArray> keep;
        for (zip_int64_t i = 0; i < zip_get_num_entries(src, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(src, i, 0, &st);
            QByteArray data(qsizetype(st.size), Qt::Uninitialized);
            zip_file_t* f = zip_fopen_index(src, i, 0);
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
            keep << data;
            const zip_int64_t at =
                zip_file_add(z, st.name, zip_source_buffer(z, keep.last().constData(), keep.last().size(), 0), 0);
            // A libzip without AES support cannot set the encryption. Both archives are then
            // discarded and the test is skipped instead of failing.
            if (zip_file_set_encryption(z, at, ZIP_EM_AES_256, "rahasia") != 0) {
                zip_discard(z);
                zip_discard(src);
                QSKIP("this libzip has no AES support");
            }
        }
        // zip_close writes the archive; 0 means it was written.
        QCOMPARE(zip_close(z), 0);
        zip_discard(src);
        QCOMPARE(errorOf([&] { Workbook::fromFile(file); }),
                 QStringLiteral("The workbook file is damaged: the file's content is locked with a password"));
    }

    // The worksheet scanner reads every document as QXmlStreamReader does, whole or handed
    // over a byte at a time: the same elements, attributes and texts, and a refusal where
    // that reader refuses.
    void scannerAgreesWithQXmlStreamReader_data() {
        // wellFormed is what QXmlStreamReader does with the document; the test checks that flag
        // against that reader before comparing the scanner.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("wellFormed");
        auto valid = [](const char* name, const QByteArray& xml) { QTest::newRow(name) << xml << true; };
        auto refused = [](const char* name, const QByteArray& xml) { QTest::newRow(name) << xml << false; };
        valid("entities", "<a>&lt;&gt;&amp;&apos;&quot; &#65;&#x42;&#x1F600;</a>");
        // The first section ends at the last three characters of "]]]]>", so its content ends in
        // "]]", and the second section adds ">". The text is "x<b>&amp;]]>y", with the ampersand
        // literal.
        valid("CDATA", "<a>x<![CDATA[<b>&amp;]]]]><![CDATA[>]]>y</a>");
        // x:r and r are different attributes, in different namespaces, so this is not an attribute
        // given twice.
        valid("prefixed names", "<x:ws xmlns:x=\"u\" xmlns=\"v\"><x:row x:r=\"1\" r=\"2\"/><c/></x:ws>");
        valid("declaration, comments, instructions",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!-- c --><a><!-- <b> -->"
              "<?pi data?>t<?xml-stylesheet x?></a><!-- after -->\n");
        valid("quotes holding > and the other quote", "<a x='1>2' y=\"it's\" z='say \"hi\"'></a>");
        valid("white space in attribute values", "<a x=\"a\tb\r\nc&#10;d&#9;e\" y=\"&lt;&amp;\"/>");
        valid("line ends in text", "<a>1\r\n2\r3\n</a>");
        valid("byte-order mark", "\xEF\xBB\xBF<a/>");
        valid("UTF-8 names and text", "<a \xC3\xA9='\xC3\xBC'>\xC3\xBC\xE2\x82\xAC\xF0\x9D\x84\x9E\x7F\xC2\x80</a>");
        valid("spaces inside tags", "<a  x = \"1\"\n></a >");
        valid("brackets without their end", "<a>a]]b]</a>");
        // Here xmlns appears twice, yet the row is listed as valid, so QXmlStreamReader has to
        // accept it and the scanner must too. Compare "attribute twice" below.
        valid("repeated default namespace", "<a xmlns='u' xmlns='v'><b xml:space='preserve'/></a>");
        valid("worksheet",
              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
              "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\"><sheetData>"
              "<row r=\"1\" spans=\"1:7\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
              "<c r=\"B1\" t=\"inlineStr\"><is><r><t xml:space=\"preserve\"> a </t></r><rPh><t>x</t></rPh></is></c>"
              "</row></sheetData></worksheet>");
        refused("mismatched end", "<a></b>");
        refused("crossed elements", "<a><b></a></b>");
        refused("unclosed", "<a><b/>");
        refused("empty", "");
        refused("second root", "<a/><b/>");
        refused("text after the root", "<a/>x");
        refused("text before the root", "x<a/>");
        refused("undeclared element prefix", "<p:a/>");
        refused("undeclared attribute prefix", "<a p:x='1'/>");
        refused("prefix out of scope", "<a><b xmlns:p='u'/><p:c/></a>");
        refused("attribute twice", "<a x='1' x='2'/>");
        refused("< in a value", "<a x='<'/>");
        refused("value without quotes", "<a x=1/>");
        refused("attributes without space", "<a x='1'y='2'/>");
        refused("unknown entity", "<a>&nbsp;</a>");
        refused("entity without ;", "<a>&amp</a>");
        refused("reference to NUL", "<a>&#0;</a>");
        refused("reference to a surrogate", "<a>&#xD800;</a>");
        refused("reference past Unicode", "<a>&#x110000;</a>");
        refused("empty reference", "<a>&#x;</a>");
        refused("]]> in text", "<a>]]></a>");
        refused("control character", "<a>\x01</a>");
        refused("control character in a name", "<a\x01/>");
        refused("overlong UTF-8", "<a>\xC0\xAF</a>");
        refused("UTF-8 surrogate", "<a>\xED\xA0\x80</a>");
        refused("UTF-8 past Unicode", "<a>\xF4\x90\x80\x80</a>");
        refused("U+FFFE", "<a>\xEF\xBF\xBE</a>");
        refused("cut-off UTF-8", "<a>\xC3</a>");
        refused("-- in a comment", "<!-- a -- b --><a/>");
        // A declaration is allowed only as the very first bytes, so one after white space is
        // refused.
        refused("declaration after white space", " <?xml version='1.0'?><a/>");
        refused("declaration inside", "<a><?xml version='1.0'?></a>");
        refused("CDATA outside the root", "<![CDATA[x]]><a/>");
        refused("name starting with a digit", "<1a/>");
        refused("two colons", "<a:b:c xmlns:a='u'/>");
        refused("prefix bound to nothing", "<a xmlns:p=''/>");
        refused("space before />", "<a/ >");
        refused("space after <", "< a/>");
        // These rows go in as refusals, but both readers stop with "dtd", and the final token
        // compared is that marker.
        QTest::newRow("document type first") << QByteArray("<!DOCTYPE a><a/>") << false;
        QTest::newRow("document type inside") << QByteArray("<a><!DOCTYPE x></a>") << false;
    }
    void scannerAgreesWithQXmlStreamReader() {
        QFETCH(QByteArray, xml);
        QFETCH(bool, wellFormed);
        const QStringList expected = streamTokens(xml);
        // A row listed under the wrong heading fails here, before the scanner is judged against a
        // wrong expectation.
        QCOMPARE(expected.isEmpty() || (expected.last() != "refused" && expected.last() != "dtd"), wellFormed);
        // Three feeds: everything in one block, one byte at a time, and blocks of 5 bytes that cut
        // names, entities and multi-byte sequences at varying points.
        for (const qsizetype piece : {xml.size() + 1, qsizetype(1), qsizetype(5)}) {
            const QStringList got = scannedTokens(xml, piece);
            // A refusal may come a few tokens earlier or later (bytes are checked as they come),
            // but it comes, and for the same reason (a document type, or not well-formed).
            if (wellFormed)
                QCOMPARE(got, expected);
            else
                QCOMPARE(got.last(), expected.last());
        }
    }

    // A worksheet the scanner refuses is refused with the reader's texts; one in another
    // encoding is read by QXmlStreamReader, which decodes it.
    void worksheetXml_data() {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<QString>("result");  // the first cell, or the error
        const QByteArray ns = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        const QByteArray cell = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>";
        const QByteArray end = "</t></is></c></row></sheetData></worksheet>";
        // After this prefix comes the reason for the refusal, in QXmlStreamReader's wording, or
        // the reader's own text for a document type.
        const QString damaged = "The workbook file is damaged: invalid XML in xl/worksheets/sheet1.xml: ";
        QTest::newRow("read") << ns + cell + "Gal&#x69;an &amp; urugan" + end << "Galian & urugan";
        QTest::newRow("mismatched") << ns + cell + "x</c>" + end << damaged + "Opening and ending tag mismatch.";
        QTest::newRow("cut off") << ns + cell + "x" << damaged + "Premature end of document.";
        QTest::newRow("bad UTF-8") << ns + cell + "\xC3(" + end << damaged + "Encountered incorrectly encoded content.";
        // The document type is refused before its entity can be defined and expanded in the cell.
        QTest::newRow("document type") << "<!DOCTYPE w [<!ENTITY e \"x\">]>" + ns + cell + "&e;" + end
                                       << damaged + "a DTD is not allowed";
        // A declared encoding other than UTF-8 is decoded by QXmlStreamReader, and the cell reads
        // the same as in UTF-8.
        QTest::newRow("Latin-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + ns + cell + "Caf\xE9" + end
                                 << QString::fromUtf8("Caf\xC3\xA9");
        const QString utf16 = QString::fromUtf8(ns + cell + "Caf\xC3\xA9" + end);
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") +
                                       QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)
                                << QString::fromUtf8("Caf\xC3\xA9");
        // A comment is held whole while it is read, so one larger than a text may be is
        // refused as one.
        QTest::newRow("comment over the text limit")
            << ns + "<!--" + QByteArray(3000, '<') + "-->" + cell + "x" + end
            << "The workbook file is damaged: a text in xl/worksheets/sheet1.xml is longer than a cell can hold";
    }
    void worksheetXml() {
        QFETCH(QByteArray, part);
        QFETCH(QString, result);
        Limits limits;
        // 2048 bytes keeps the 3000-byte comment row over the limit, while the texts of the other
        // rows stay far below it.
        limits.maxTextBytes = 2048;
        QString got;
        const QString error = errorOf([&] {
            Workbook wb = Workbook::fromBytes(xlsx_fixtures::package({{"S", {}, part}}), limits);
            const Sheet s = wb.readSheet(0, 1);
            got = s.rows.isEmpty() ? QStringLiteral("no rows") : s.rows[0].cells[0].text;
        });
        // One column holds either outcome: the error when one is thrown, otherwise the first
        // cell's text, or "no rows", which matches no expected result.
        QCOMPARE(error.isEmpty() ? got : error, result);
    }

    // plainDecimal writes an exponent as plain digits: "1.2345E2" moves the point two places,
    // giving "123.45". Text that is not a number and an exponent too large to write out come back
    // unchanged, as does a plain number with its trailing zero.
    void plainDecimals_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("small exponent") << "1E-05"
                                        << "0.00001";
        QTest::newRow("lower case") << "1.25e-3"
                                    << "0.00125";
        QTest::newRow("large") << "1.5E+20"
                               << "150000000000000000000";
        QTest::newRow("negative") << "-2.5E-3"
                                  << "-0.0025";
        QTest::newRow("inside digits") << "1.2345E2"
                                       << "123.45";
        QTest::newRow("zero") << "0E+10"
                              << "0";
        QTest::newRow("plain stays") << "12.50"
                                     << "12.50";
        QTest::newRow("not a number") << "abcE5"
                                      << "abcE5";
        QTest::newRow("absurd exponent") << "1E+99999"
                                         << "1E+99999";
    }
    void plainDecimals() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(plainDecimal(in), out);
    }

    // The column is 0-based and the row 1-based. "AB12" gives (1 * 26 + 2) - 1 = 27 and row 12.
    // "XFD" gives 24 * 676 + 6 * 26 + 4 = 16384, index 16383, the last column, just as 1048576 is
    // the last row.
    void references_data() {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<int>("column");  // -1: refused
        QTest::addColumn<int>("row");
        QTest::newRow("A1") << "A1" << 0 << 1;
        QTest::newRow("AB12") << "AB12" << 27 << 12;
        QTest::newRow("corner") << "XFD1048576" << 16383 << 1048576;
        QTest::newRow("column too far") << "XFE1" << -1 << 0;
        QTest::newRow("four letters") << "AAAA1" << -1 << 0;
        QTest::newRow("row too far") << "A1048577" << -1 << 0;
        QTest::newRow("row zero") << "A0" << -1 << 0;
        QTest::newRow("no row") << "B" << -1 << 0;
        // A row of twenty digits is refused instead of wrapping round into range.
        QTest::newRow("huge digits") << "A99999999999999999999" << -1 << 0;
    }
    void references() {
        QFETCH(QString, ref);
        QFETCH(int, column);
        QFETCH(int, row);
        // On refusal the outputs are not checked; on success both must hold the expected values.
        int c = -1, r = 0;
        const bool ok = parseReference(ref, &c, &r);
        QCOMPARE(ok, column >= 0);
        if (ok) {
            QCOMPARE(c, column);
            QCOMPARE(r, row);
        }
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestXlsxReader)
#include "test_xlsx_reader.moc"
