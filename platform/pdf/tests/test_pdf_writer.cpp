/*
 * Tests the PDF writer end to end. Documents are built from text, paragraphs, tables and boxes and
 * written with toPdf, and the bytes are inspected through pdfprobe: page counts, page text, font
 * lists, document info and pdftotext word boxes. The checks cover byte-for-byte repeatability,
 * WinAnsi conversion, font widths and wrapping. They also cover how tables, kept blocks and
 * over-tall blocks break across pages, whole-cell fitting, keep-with-next headings, items made
 * lazily through addEach, and cancellation on another thread. Tests that install their own texts
 * with setTexts restore the defaults before asserting.
 */
#include "common/pdf_probe.h"
#include "common/test_support.h"
#include "pdf/document.h"
#include "pdf/texts.h"

#include <QRegularExpression>
#include <QtTest>

#include <thread>

using namespace pdf;

namespace {

// Joins the run bytes of a laid-out line; for the ASCII text used here, fromLatin1 reads them back
// unchanged.
QString lineText(const Paragraph::Line& l) {
    QByteArray b;
    for (const auto& r : l.runs) b += r.text;
    return QString::fromLatin1(b);
}

// A cell with one span at the given size and otherwise the default style.
Cell cell(const QString& t, double size) {
    Cell c;
    c.spans = {Span{t, TextStyle{size}}};
    return c;
}

// A 40-pt number column beside the flexible one, as wholeCellsNeverBreak also builds. Each row
// reads "N" then "baris-N", the words the paging checks search for.
std::shared_ptr<Table> numberedTable(int rows, double textSize = 9) {
    auto t = std::make_shared<Table>();
    t->columns = {Column{40, 0}, Column{0, 1}};
    for (int i = 1; i <= rows; ++i)
        t->rows.append(
            Row{{cell(QString::number(i), textSize), cell(QStringLiteral("baris-%1").arg(i), textSize)}, {}});
    return t;
}

// A block that counts how many of its kind are alive, and the most at once.
struct Census {
    // made counts constructions, alive the instances now living, and most the peak of alive. All
    // CountedBlocks of one test share a census, which is read after toPdf.
    int alive = 0, most = 0, made = 0;
};
class CountedBlock : public Block {
public:
    // Forwards layout to the wrapped block unchanged, so a document of CountedBlocks writes the
    // same bytes as one of the inner blocks.
    CountedBlock(BlockPtr inner, std::shared_ptr<Census> census)
        : inner_(std::move(inner)), census_(std::move(census)) {
        ++census_->made;
        census_->most = std::max(census_->most, ++census_->alive);
    }
    ~CountedBlock() override { --census_->alive; }
    QList<Slice> layout(double width) const override { return inner_->layout(width); }

private:
    BlockPtr inner_;
    std::shared_ptr<Census> census_;
};

}  // namespace

class TestPdfWriter : public QObject {
    Q_OBJECT
private slots:
    // Two toPdf calls on one Document, and a second Document with the same blocks, must give
    // identical bytes: no time stamps or random IDs.
    void pageFontsMetadataAndStableBytes() {
        Document doc;
        doc.add(text(QStringLiteral("Biasa"), TextStyle{12}));
        doc.add(text(QStringLiteral("Tebal"), TextStyle{12, true}));
        doc.add(text(QStringLiteral("Miring"), TextStyle{12, false, true}));
        doc.add(text(QStringLiteral("Tebal miring"), TextStyle{12, true, true}));
        const QByteArray a = doc.toPdf();
        const QByteArray b = doc.toPdf();
        QCOMPARE(a, b);
        Document again;
        again.add(text(QStringLiteral("Biasa"), TextStyle{12}));
        again.add(text(QStringLiteral("Tebal"), TextStyle{12, true}));
        again.add(text(QStringLiteral("Miring"), TextStyle{12, false, true}));
        again.add(text(QStringLiteral("Tebal miring"), TextStyle{12, true, true}));
        QCOMPARE(again.toPdf(), a);

        const QString info = pdfprobe::squeezed(pdfprobe::info(a));
        QVERIFY2(info.contains(QLatin1String("Page size: 595.28 x 841.89 pts (A4)")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("Producer: PDF writer")), qPrintable(info));
        pdf::Texts own;
        own.producer = QStringLiteral("Own Program");
        // The defaults are restored right after the one write that needs the custom producer. A
        // failing check returns early and would otherwise leave the texts set for later tests.
        pdf::setTexts(own);
        const QByteArray owned = again.toPdf();
        pdf::setTexts(pdf::Texts{});
        const QString ownedInfo = pdfprobe::squeezed(pdfprobe::info(owned));
        QVERIFY2(ownedInfo.contains(QLatin1String("Producer: Own Program")), qPrintable(ownedInfo));
        QVERIFY(!info.contains(QLatin1String("CreationDate")));
        QVERIFY(!info.contains(QLatin1String("Title:")));
        QVERIFY(!info.contains(QLatin1String("Author:")));

        // mid(2) skips the two header lines of the font listing. Each remaining line's columns are
        // the name, the two-word type, the encoding and the embedded flag.
        const QStringList fontLines = pdfprobe::fonts(a).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QStringList names;
        for (const QString& line : fontLines) {
            const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            names << cols[0];
            QCOMPARE(cols[1], QStringLiteral("Type"));
            QCOMPARE(cols[2], QStringLiteral("1"));
            QCOMPARE(cols[3], QStringLiteral("WinAnsi"));
            QCOMPARE(cols[4], QStringLiteral("no"));  // not embedded
        }
        // Sorted because the listing order is not under test. Comparing whole lists also rejects a
        // face listed twice.
        names.sort();
        QCOMPARE(names, (QStringList{"Helvetica", "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique"}));
    }

    // Widths of the standard Helvetica metrics (H 722, e 556, l 222, o 556; bold l 278, o 611).
    void textMetrics() {
        const FontMetrics& m = FontMetrics::instance();
        // (722 + 556 + 222 + 222 + 556) x 10 / 1000 = 22.78. Bold gives (722 + 556 + 278 + 278 +
        // 611) x 10 / 1000 = 24.45. The space at 12 pt implies 278 units.
        QCOMPARE(m.width(Face::Regular, "Hello", 10), 22.78);
        QCOMPARE(m.width(Face::Bold, "Hello", 10), 24.45);
        QCOMPARE(m.width(Face::Regular, " ", 12), 3.336);
    }

    void winAnsi_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("ascii") << QStringLiteral("Rp 1.000") << QByteArray("Rp 1.000");
        QTest::newRow("latin-1") << QStringLiteral("Ñé") << QByteArray("\xD1\xE9");
        QTest::newRow("cp1252 extra") << QStringLiteral("€–“”") << QByteArray("\x80\x96\x93\x94");
        // Each CJK character is one code point, so two characters give two '?'.
        QTest::newRow("cjk") << QStringLiteral("漢字") << QByteArray("??");
        // The emoji is a surrogate pair in QString, but toUcs4 yields one code point, hence one
        // '?'.
        QTest::newRow("emoji (one code point)") << QString::fromUtf8("a\xF0\x9F\x98\x80z") << QByteArray("a?z");
        // Tab and other control characters are not format characters, so they become '?' rather
        // than being dropped.
        QTest::newRow("control") << QStringLiteral("a\tb\x01") << QByteArray("a?b?");
        // Every character inserted here is of category Other_Format, the soft hyphen included, so
        // all of them vanish instead of turning into '?'.
        QTest::newRow("format characters dropped")
            << QStringLiteral("a\u200Bb\u200C\u200Dc\u200E\u200Fd\u202A\u202Ee\u2066\u2069f\uFEFF\u00AD\u2060g")
            << QByteArray("abcdefg");
    }
    void winAnsi() {
        QFETCH(QString, in);
        QFETCH(QByteArray, out);
        QCOMPARE(toWinAnsi(in), out);
    }

    void charactersReadBack() {
        Document doc;
        // Characters outside WinAnsi read back as '?', and the mapped ones read back as
        // themselves.
        doc.add(text(QStringLiteral("Klien: PT Ñandú € 漢字 selesai")));
        const QString t = pdfprobe::text(doc.toPdf(), false);
        QVERIFY2(t.contains(QStringLiteral("Klien: PT Ñandú € ?? selesai")), qPrintable(t));
    }

    void wrapping() {
        const FontMetrics& m = FontMetrics::instance();
        Paragraph p;
        p.spans = {Span{QStringLiteral("satu dua tiga"), TextStyle{12}}};
        // The 0.5 pt slack lets "satu dua" fit but not "satu dua tiga". The break falls at the
        // last space, and that space belongs to neither line.
        const double fit = m.width(Face::Regular, "satu dua", 12) + 0.5;
        auto lines = p.lines(fit);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lineText(lines[0]), QStringLiteral("satu dua"));
        QCOMPARE(lineText(lines[1]), QStringLiteral("tiga"));

        // Leading, doubled and trailing spaces are kept on a line that does not wrap.
        p.spans = {Span{QStringLiteral("   dua ratus  ribu "), TextStyle{12}}};
        lines = p.lines(500);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lineText(lines[0]), QStringLiteral("   dua ratus  ribu "));

        // A word wider than the line breaks between characters; "\n" forces a break.
        p.spans = {Span{QStringLiteral("abcdefghij\nx"), TextStyle{12}}};
        // 0.1 pt more than five characters, so the ten-letter word splits into two five-letter
        // pieces, and the newline then starts a third line.
        lines = p.lines(m.width(Face::Regular, "abcde", 12) + 0.1);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lineText(lines[0]), QStringLiteral("abcde"));
        QCOMPARE(lineText(lines[1]), QStringLiteral("fghij"));
        QCOMPARE(lineText(lines[2]), QStringLiteral("x"));

        // Right alignment puts the line's end at the width.
        p.spans = {Span{QStringLiteral("Hello"), TextStyle{10}}};
        p.align = Align::Right;
        lines = p.lines(100);
        // "Hello" at 10 pt is 22.78 wide, so right-aligned in 100 its run starts at 77.22.
        QCOMPARE(lines[0].runs[0].x, 100 - 22.78);
    }

    void tableBreaksBetweenRowsAndParagraphsBetweenLines() {
        Document doc;
        // 150 rows and 80 words at 40 pt need at least four pages. The table may break only
        // between rows, and the paragraph only between lines.
        doc.add(numberedTable(150));
        QString longText;
        for (int i = 1; i <= 80; ++i) longText += QStringLiteral("kalimat%1 ").arg(i);
        doc.add(paragraph({Span{longText, TextStyle{40}}}));
        const QByteArray pdf = doc.toPdf();
        const int pages = pdfprobe::pages(pdf);
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        // pageCount is set by toPdf, so it is read only after writing.
        QCOMPARE(doc.pageCount(), pages);
        // Every row stands whole on one page, in order.
        int found = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString t = pdfprobe::pageText(pdf, page);
            // Rows are scanned in order from the last one found. The pattern needs the number and
            // "baris-N" on one line, so a row split across pages fails the check.
            for (int i = found + 1; i <= 150 && t.contains(QStringLiteral("baris-%1\n").arg(i)); ++i) {
                QVERIFY(QRegularExpression(QStringLiteral("(^|\\n)\\s*%1\\s+baris-%1\\n").arg(i)).match(t).hasMatch());
                found = i;
            }
        }
        QCOMPARE(found, 150);
        const QString all = pdfprobe::text(pdf, false);
        QVERIFY(all.contains(QLatin1String("kalimat1 ")));
        QVERIFY(all.contains(QLatin1String("kalimat80")));
        // The paragraph comes last, so its final word must be on the last page.
        QVERIFY(pdfprobe::pageText(pdf, pages).contains(QLatin1String("kalimat80")));
    }

    void keptBlocksMoveWhole() {
        Document doc;
        doc.add(numberedTable(30));  // 30 rows of 22.8 pt: most of the first page
        auto box = std::make_shared<Box>();
        box->borderWidth = 1;
        box->radius = 4;
        box->padding = {12, 12, 12, 12};
        for (int i = 0; i < 8; ++i) box->children.append(text(QStringLiteral("kotak-%1").arg(i)));
        doc.add(box);
        auto kept = numberedTable(5);
        kept->rows[0].cells[1].spans[0].text = QStringLiteral("utuh-awal");
        kept->keepTogether = true;
        doc.add(kept);
        const QByteArray pdf = doc.toPdf();
        // The box does not fit below the table and moves whole to page two, and the kept five-row
        // table follows it there.
        QCOMPARE(pdfprobe::pages(pdf), 2);
        const QString first = pdfprobe::pageText(pdf, 1), second = pdfprobe::pageText(pdf, 2);
        QVERIFY(first.contains(QLatin1String("baris-30")));
        QVERIFY(!first.contains(QLatin1String("kotak-")));
        for (int i = 0; i < 8; ++i) QVERIFY(second.contains(QStringLiteral("kotak-%1").arg(i)));
        QVERIFY(second.contains(QLatin1String("utuh-awal")));
    }

    // Kept blocks and rows taller than a page run on between their lines, in order, each line on
    // one page; only a single line taller than a page fails, with the writer's text.
    void tallBlocksBreakBetweenLines() {
        Document doc;
        doc.add(text(QStringLiteral("judul")));
        // 200 rows are more than a page holds, so keepTogether cannot move the table whole. It
        // starts on the title's page and runs on between rows.
        auto kept = numberedTable(200);
        kept->keepTogether = true;
        doc.add(kept);
        auto box = std::make_shared<Box>();
        box->borderWidth = 1;
        box->padding = {12, 12, 12, 12};
        for (int i = 1; i <= 60; ++i) box->children.append(text(QStringLiteral("kotak-%1").arg(i), TextStyle{14}));
        doc.add(box);
        auto tallRow = numberedTable(2);
        QString tall;
        // Ninety lines in one cell make a single row taller than a page, which must run on between
        // the cell's lines.
        for (int i = 1; i <= 90; ++i) tall += QStringLiteral("sel-%1\n").arg(i);
        tallRow->rows[1].cells[1].spans[0].text = tall;
        doc.add(tallRow);
        const QByteArray pdf = doc.toPdf();
        const int pages = pdfprobe::pages(pdf);
        QVERIFY2(pages >= 8, qPrintable(QString::number(pages)));
        QString all;
        for (int page = 1; page <= pages; ++page) all += pdfprobe::pageText(pdf, page);
        // The first rows share the first page with the title: the table did not move whole.
        QVERIFY(pdfprobe::pageText(pdf, 1).contains(QLatin1String("baris-1\n")));
        qsizetype at = 0;
        // Each word is searched after the end of the previous match, so this checks the order
        // across all pages, not just presence.
        auto inOrder = [&](const QString& word) {
            const qsizetype next = all.indexOf(word, at);
            if (next < 0) return false;
            at = next + word.size();
            return true;
        };
        for (int i = 1; i <= 200; ++i)
            QVERIFY2(inOrder(QStringLiteral("baris-%1\n").arg(i)), qPrintable(QString::number(i)));
        for (int i = 1; i <= 60; ++i) QVERIFY(inOrder(QStringLiteral("kotak-%1\n").arg(i)));
        for (int i = 1; i <= 90; ++i) QVERIFY(inOrder(QStringLiteral("sel-%1\n").arg(i)));
        // A second write gives the same bytes; nothing from the first run changes the layout.
        QCOMPARE(doc.toPdf(), pdf);

        Document huge;
        // A single 700-pt line is expected to be taller than the page's content height, the one
        // case toPdf refuses with tooTall.
        huge.add(text(QStringLiteral("X"), TextStyle{700}));
        QCOMPARE(failureOf([&] { huge.toPdf(); }), pdf::texts().tooTall);
        pdf::Texts own;
        own.tooTall = QStringLiteral("Terlalu tinggi");
        pdf::setTexts(own);
        // The defaults are restored before the comparison, so a failing check cannot leave the
        // custom texts set.
        const QString message = failureOf([&] { huge.toPdf(); });
        pdf::setTexts(pdf::Texts{});
        QCOMPARE(message, QStringLiteral("Terlalu tinggi"));
    }

    // A whole cell's text stays on one line: set smaller (not below 6 pt) when its column is too
    // narrow, and its column widened from the flexible one when even 6 pt is too wide.
    void wholeCellsNeverBreak_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("column");
        QTest::addColumn<double>("printedSize");  // 0: smaller than given, at least 6
        QTest::addColumn<bool>("widened");
        QTest::newRow("fits") << QStringLiteral("Rp 1.000") << 9.0 << 80.0 << 9.0 << false;
        QTest::newRow("10^15 at 9 pt in 80")
            << QStringLiteral("Rp 1.000.000.000.000.000") << 9.0 << 80.0 << 0.0 << false;
        QTest::newRow("volume in 50") << QStringLiteral("152340.50") << 9.0 << 50.0 << 0.0 << false;
        QTest::newRow("VIII bold 12 in 25") << QStringLiteral("VIII") << 12.0 << 25.0 << 0.0 << false;
        // Even at 6 pt this bold text is wider than 25, so the column is widened from the flexible
        // one and the text prints at exactly 6.
        QTest::newRow("XXXXVIII bold 12 in 25") << QStringLiteral("XXXXVIII") << 12.0 << 25.0 << 6.0 << true;
    }
    void wholeCellsNeverBreak() {
        QFETCH(QString, text);
        QFETCH(double, size);
        QFETCH(double, column);
        QFETCH(double, printedSize);
        QFETCH(bool, widened);
        Table t;
        t.columns = {Column{column, 0}, Column{0, 1}};
        Cell whole = cell(text, size);
        // Every whole-cell case is bold, including the 9-pt ones.
        whole.spans[0].style.bold = true;
        whole.keepWhole = true;
        t.rows = {Row{{whole, cell(QStringLiteral("uraian"), 9)}, {}}};
        // fittedWidths must still share out the full 400, and the first column exceeds its given
        // width only when widened.
        const QList<double> widths = t.fittedWidths(400);
        QCOMPARE(widths[0] + widths[1], 400.0);
        QCOMPARE(widths[0] > column + 1e-6, widened);
        Document doc;
        doc.add(std::make_shared<Table>(t));
        const QByteArray pdf = doc.toPdf();
        const QString back = pdfprobe::text(pdf, false);
        QVERIFY2(back.contains(text), qPrintable(back));
        // The printed size, from the height of the word's box against the 9-pt word beside it.
        const QString html = pdfprobe::run(
            QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("%PDF%"), QStringLiteral("-")}, pdf);
        auto height = [&](const QString& w) {
            const QRegularExpression re(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">%1<")
                                            .arg(QRegularExpression::escape(w)));
            const auto m = re.match(html);
            return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : -1.0;
        };
        const double reference = height(QStringLiteral("uraian"));
        QVERIFY2(reference > 0, qPrintable(html));
        // Size is scaled from box heights: the text's last word against "uraian" at 9 pt. For
        // example, a box two thirds as tall means 6 pt. Only the last word is used because
        // pdftotext gives one box per word.
        const double printed = 9 * height(text.split(QLatin1Char(' ')).last()) / reference;
        // printedSize 0 only asks for something below the given size and not under 6.
        if (printedSize > 0)
            QVERIFY2(std::abs(printed - printedSize) < 0.01, qPrintable(QString::number(printed)));
        else
            QVERIFY2(printed < size - 0.05 && printed > 5.99, qPrintable(QString::number(printed)));
    }

    // A heading that keeps with the next block moves to the next page with the table's header row
    // and first row rather than standing alone at the foot of a page.
    void headingsKeepWithTheirFirstRow() {
        // Without KeepWithNext the heading stays at the foot of page one; with it, the heading
        // moves to page two. In both runs the header row, marked keepWithNext, moves with the
        // first data row.
        for (const bool keep : {false, true}) {
            Document doc;
            doc.add(numberedTable(31));  // 31 rows of 22.8 pt leave less than a heading and two rows
            BlockPtr heading = text(QStringLiteral("KATEGORI"), TextStyle{12, true});
            doc.add(keep ? std::make_shared<KeepWithNext>(heading) : heading);
            auto t = numberedTable(3);
            t->rows[0].keepWithNext = true;
            t->rows[0].cells[1].spans[0].text = QStringLiteral("kepala");
            doc.add(t);
            const QByteArray pdf = doc.toPdf();
            QCOMPARE(pdfprobe::pages(pdf), 2);
            const QString first = pdfprobe::pageText(pdf, 1), second = pdfprobe::pageText(pdf, 2);
            QCOMPARE(first.contains(QLatin1String("KATEGORI")), !keep);
            QVERIFY(second.contains(QLatin1String("kepala")));
            QVERIFY(second.contains(QLatin1String("baris-2")));
        }
    }

    // Items are made only as the writer reaches them and released once drawn: 600 tables over
    // about 150 pages never have more than two alive, and the pages read as the same blocks
    // added whole (a heading kept with the first row of the next item's table included).
    void itemsAreMadeAsReachedAndReleased() {
        auto census = std::make_shared<Census>();
        // Each item is a kept heading, a six-row table and a 12-pt gap. That is three blocks each,
        // hence 1800 for 600 items.
        auto item = [](qsizetype i) {
            BlockPtr heading =
                std::make_shared<KeepWithNext>(text(QStringLiteral("ANALISA %1").arg(i), TextStyle{12, true}));
            auto t = numberedTable(6);
            t->rows[0].cells[1].spans[0].text = QStringLiteral("kepala-%1").arg(i);
            return QList<BlockPtr>{heading, t, gap(12)};
        };
        Document lazy;
        lazy.add(text(QStringLiteral("DAFTAR"), TextStyle{16, true}));
        // Wrapping each made block in a CountedBlock lets the census see when the writer releases
        // it.
        lazy.addEach(600, [&](qsizetype i) {
            QList<BlockPtr> blocks;
            for (const BlockPtr& b : item(i)) blocks.append(std::make_shared<CountedBlock>(b, census));
            return blocks;
        });
        const QByteArray pdf = lazy.toPdf();
        QCOMPARE(census->made, 1800);
        QCOMPARE(census->alive, 0);
        // Six is the three blocks of two items, the most the writer may hold alive at once; alive
        // 0 shows every block was released.
        QVERIFY2(census->most <= 6, qPrintable(QString::number(census->most)));

        Document whole;
        whole.add(text(QStringLiteral("DAFTAR"), TextStyle{16, true}));
        for (qsizetype i = 0; i < 600; ++i)
            for (const BlockPtr& b : item(i)) whole.add(b);
        // The lazy and eager documents must give identical bytes, so making blocks late does not
        // change the layout.
        QCOMPARE(pdf, whole.toPdf());
        QVERIFY(lazy.pageCount() > 100);
        // Every heading stands on the page of its table's first row.
        for (int page : {1, lazy.pageCount() / 2, lazy.pageCount()}) {
            const QString t = pdfprobe::pageText(pdf, page);
            static const QRegularExpression heading(QStringLiteral("ANALISA (\\d+)"));
            for (auto it = heading.globalMatch(t); it.hasNext();)
                QVERIFY2(t.contains(QLatin1String("kepala-") + it.next().captured(1)), qPrintable(t));
        }
    }

    // A cancelled writer stops where it is, on the thread it runs on, with Cancelled.
    void cancellationStopsTheWriter() {
        Cancellation cancel;
        int made = 0;
        Document doc;
        doc.addEach(5000, [&](qsizetype i) {
            ++made;
            // Cancels from inside make, on the writing thread, so the writer must notice the
            // cancellation between items.
            if (i == 40) cancel.cancel();
            return QList<BlockPtr>{numberedTable(4)};
        });
        bool cancelled = false;
        std::thread writer([&] {
            try {
                doc.toPdf(cancel);
            } catch (const Cancelled& e) {
                cancelled = QString::fromStdString(e.what()) == pdf::texts().cancelled;
            }
        });
        writer.join();
        QVERIFY(cancelled);
        // Item 40 is the 41st made, and at most one more may be made before the writer stops.
        QVERIFY2(made <= 42, qPrintable(QString::number(made)));
        // A default Cancellation is never cancelled, so even an empty document writes a complete
        // PDF starting with its header.
        QCOMPARE(Document().toPdf(Cancellation{}).left(5), QByteArray("%PDF-"));
    }
};

QTEST_GUILESS_MAIN(TestPdfWriter)
#include "test_pdf_writer.moc"
