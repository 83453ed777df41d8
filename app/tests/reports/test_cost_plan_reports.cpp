// The cost plan report and its recap, read back from real PDFs.
#include "report_fixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace reports;

namespace {

// The lines of the cost plan table: from the header row to the summary.
QStringList tableLines(const QString& text) {
    // Empty lines are dropped before scanning. A line holding only spaces survives the split and
    // comes through as an empty string after trimming.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList out;
    // Set once the header row has passed. It is tested after the append below, so the header row
    // itself is never collected. With no header row the result is empty, and with no "Subtotal"
    // line the scan runs to the end of the text.
    bool in = false;
    for (const QString& l : lines) {
        const QString t = l.trimmed();
        // The first summary line ends the table, so the summary rows and everything after them are
        // left out.
        if (t.startsWith(QLatin1String("Subtotal"))) break;
        if (in) out << t;
        if (t.startsWith(QLatin1String("No Uraian Pekerjaan"))) in = true;
    }
    return out;
}

}  // namespace

// Each test builds a PDF through PdfReportService, flattens it to newline-separated text or reads
// it page by page, and matches exact lines. A change in spacing, number format or word order
// therefore fails the test.
class TestCostPlanReports : public QObject {
    Q_OBJECT
    Store store_;
    // Id of the "m3" unit, set in initTestCase and 0 before it. Tasks built without it carry no
    // unit and print "-" in the unit column.
    qint64 m3_ = 0;

    // The argument order is overhead then PPN, as in generateRabReport, so callers passing rates
    // by position must keep it. The defaults are overhead 10 %, PPN 11 %, no company profile and
    // the fixture client.
    QByteArray rab(const ReportCostPlan& s, double overhead = 10, double ppn = 11,
                   std::optional<CompanyProfile> p = std::nullopt, const Client& c = client()) {
        return run(PdfReportService::generateRabReport(c, p, project(), s, store_.repo, overhead, ppn));
    }
    // The recap takes no repository and always uses the fixture client and no profile, so only the
    // plan and the two rates vary.
    QByteArray recap(const ReportCostPlan& s, double overhead = 10, double ppn = 11) {
        return run(PdfReportService::generateRecapReport(client(), std::nullopt, project(), s, overhead, ppn));
    }

private slots:
    // Runs once before every test, and all tests share store_, so units added here are visible to
    // each of them.
    void initTestCase() {
        store_.unit(QStringLiteral("m2"));
        m3_ = store_.unit(QStringLiteral("m3"));
    }

    // PPN and overhead are both taken of the subtotal; distinct rates show they are not swapped.
    void summaryAmounts_data() {
        QTest::addColumn<double>("ppn");
        QTest::addColumn<double>("overhead");
        QTest::addColumn<QStringList>("rows");
        // Every amount comes from one task of 4 x 250.000 = 1.000.000. Rates of 11 % and 10 % give
        // 110.000 and 100.000, so the grand total is 1.000.000 x 1.21 = 1.210.000.
        QTest::newRow("11/10") << 11.0 << 10.0
                               << QStringList{"Subtotal Rp 1.000.000", "PPN (11%) Rp 110.000",
                                              "Overhead & Profit (10%) Rp 100.000", "GRAND TOTAL Rp 1.210.000"};
        // 12.5 % and 5 % of 1.000.000 are 125.000 and 50.000, and a rate with decimals prints as
        // 12.5 inside the brackets.
        QTest::newRow("12.5/5") << 12.5 << 5.0
                                << QStringList{"Subtotal Rp 1.000.000", "PPN (12.5%) Rp 125.000",
                                               "Overhead & Profit (5%) Rp 50.000", "GRAND TOTAL Rp 1.175.000"};
    }
    void summaryAmounts() {
        QFETCH(double, ppn);
        QFETCH(double, overhead);
        QFETCH(QStringList, rows);
        // A single unsectioned section holding one task, so the subtotal equals that task's
        // 1.000.000.
        const auto s = state({section(std::nullopt, {item("Pondasi", 4, 250000, m3_)})});
        // The RAB and the recap must both show the same four summary rows. Each row is matched
        // with its trailing newline, so "Rp 1.210.000" cannot pass on a longer number that merely
        // starts with it.
        for (const QByteArray& pdf : {rab(s, overhead, ppn), recap(s, overhead, ppn)}) {
            const QString t = flat(pdf);
            for (const QString& row : rows)
                QVERIFY2(t.contains(row + QLatin1Char('\n')), qPrintable(row + " in\n" + t));
        }
        // Only the recap words its total. The ternary picks the words for 1.210.000 or 1.175.000
        // by the row's overhead, and both totals are already whole hundreds.
        QVERIFY(flat(recap(s, overhead, ppn))
                    .contains(overhead == 10 ? "SATU JUTA DUA RATUS SEPULUH RIBU RUPIAH"
                                             : "SATU JUTA SERATUS TUJUH PULUH LIMA RIBU RUPIAH"));
    }

    void sectionShapes_data() {
        QTest::addColumn<ReportCostPlan>("plan");
        QTest::addColumn<QStringList>("lines");
        const auto a = item("Galian Tanah", 2.5, 100000, m3_);
        // No unit is passed, so the unit column prints "-", and with no code of its own the row
        // shows "A.1".
        const auto b = item("Urugan Pasir", 1, 5000);
        // This task carries its own code, so its row shows that code instead of A.1.
        const auto c = item("Beton K-225", 3, 1000000, m3_, 0, "A.4.1.1.5");
        // With no sections the table has no lines between the header and the summary.
        QTest::newRow("no section") << state({}) << QStringList{};
        // A plan of only unsectioned tasks prints no section row. Tasks are numbered 1 and 2, and
        // 2.5 x 100.000 = 250.000.
        QTest::newRow("unsectioned only") << state({section(std::nullopt, {a, b})})
                                          << QStringList{"1 Galian Tanah A.1 2.50 m3 Rp 100.000 Rp 250.000",
                                                         "2 Urugan Pasir A.1 1.00 - Rp 5.000 Rp 5.000"};
        // A named section gets a Roman-numbered row carrying the sum of its tasks: 250.000 + 5.000
        // = 255.000.
        QTest::newRow("one named") << state({section(QStringLiteral("Struktur"), {a, b})})
                                   << QStringList{"I Struktur Rp 255.000",
                                                  "1 Galian Tanah A.1 2.50 m3 Rp 100.000 Rp 250.000",
                                                  "2 Urugan Pasir A.1 1.00 - Rp 5.000 Rp 5.000"};
        // When named sections are present, the unsectioned tasks get their own row under a generic
        // label. Task numbering restarts at 1 in each section, and an empty section still prints
        // with Rp 0.
        QTest::newRow("mixed") << state({section(std::nullopt, {b}), section(QStringLiteral("Tanah"), {a}),
                                         section(QStringLiteral("Kosong"), {}), section(QStringLiteral("Beton"), {c})})
                               << QStringList{
                                      "I Pekerjaan Lain-lain Rp 5.000", "1 Urugan Pasir A.1 1.00 - Rp 5.000 Rp 5.000",
                                      "II Tanah Rp 250.000", "1 Galian Tanah A.1 2.50 m3 Rp 100.000 Rp 250.000",
                                      "III Kosong Rp 0",
                                      // the 12-pt bold total is set smaller rather than broken in its 80-pt column
                                      "IV Beton Rp 3.000.000",
                                      "1 Beton K-225 A.4.1.1.5 3.00 m3 Rp 1.000.000 Rp 3.000.000"};
    }
    void sectionShapes() {
        QFETCH(ReportCostPlan, plan);
        QFETCH(QStringList, lines);
        // Only the table body is compared, so the letterhead and the summary do not affect these
        // cases.
        QCOMPARE(tableLines(flat(rab(plan))), lines);
    }

    // Decimal halves (1.005 x 1100 = 1105.5, 318.90 x 94625 = 30175912.5) lie below the half in
    // doubles; they print rounded up, volumes print with the decimals they hold, and the rates as
    // they are.
    void halvesRoundUpAndRatesPrintAsTheyAre() {
        // The volumes have three decimals or a trailing zero, chosen so that the line amounts end
        // in exactly one half or in a whole number.
        const auto s =
            state({section(std::nullopt, {item("Pasangan", 1.005, 1100, m3_), item("Galian", 318.90, 94625, m3_),
                                          item("Urugan", 2.675, 1000, m3_)})});
        // Overhead 12.5 % and PPN 11 % keep the two summary rates distinct.
        const QString t = flat(rab(s, 12.5, 11));
        // The printed line amounts add up to 1.106 + 30.175.913 + 2.675 = 30.179.694, one more
        // than the printed subtotal 30.179.693. The subtotal is therefore summed from the
        // unrounded amounts and rounded once.
        QCOMPARE(tableLines(t), (QStringList{"1 Pasangan A.1 1.005 m3 Rp 1.100 Rp 1.106",
                                             "2 Galian A.1 318.90 m3 Rp 94.625 Rp 30.175.913",
                                             "3 Urugan A.1 2.675 m3 Rp 1.000 Rp 2.675"}));
        // Subtotal 30179693; PPN 11 % 3319766.23; overhead 12.5 % 3772461.625; 37271920.855 in all.
        QVERIFY2(t.contains(QLatin1String("Subtotal Rp 30.179.693\nPPN (11%) Rp 3.319.766\n"
                                          "Overhead & Profit (12.5%) Rp 3.772.462\nGRAND TOTAL Rp 37.271.921\n")),
                 qPrintable(t));
    }

    // The recap's grand total, its next hundred up (DIBULATKAN) and the words of that hundred,
    // for grand totals (G x 1.21) with a fraction below, at and above one half.
    void recapRoundsTheGrandTotalAsPrinted_data() {
        // Each row passes one task without a unit, the summary block from Subtotal to DIBULATKAN,
        // and the words that follow TERBILANG.
        QTest::addColumn<ReportTaskRow>("task");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("words");
        // 13.84 x 48500 = 671240; + 73836.4 + 67124 = 812200.4: already a hundred as printed.
        QTest::newRow("below a half") << item("Pasangan Bata", 13.84, 48500)
                                      << "Subtotal Rp 671.240\nPPN (11%) Rp 73.836\nOverhead & Profit (10%) Rp 67.124\n"
                                         "GRAND TOTAL Rp 812.200\nDIBULATKAN Rp 812.200\n"
                                      << "DELAPAN RATUS DUA BELAS RIBU DUA RATUS RUPIAH";
        // 133.20 x 94625 = 12604050; + 1386445.5 + 1260405 = 15250900.5.
        QTest::newRow("at a half") << item("Beton", 133.20, 94625)
                                   << "Subtotal Rp 12.604.050\nPPN (11%) Rp 1.386.446\n"
                                      "Overhead & Profit (10%) Rp 1.260.405\nGRAND TOTAL Rp 15.250.901\n"
                                      "DIBULATKAN Rp 15.251.000\n"
                                   << "LIMA BELAS JUTA DUA RATUS LIMA PULUH SATU RIBU RUPIAH";
        // 3.92 x 1750 = 6860; + 754.6 + 686 = 8300.6.
        QTest::newRow("above a half") << item("Plester", 3.92, 1750)
                                      << "Subtotal Rp 6.860\nPPN (11%) Rp 755\nOverhead & Profit (10%) Rp 686\n"
                                         "GRAND TOTAL Rp 8.301\nDIBULATKAN Rp 8.400\n"
                                      << "DELAPAN RIBU EMPAT RATUS RUPIAH";
    }
    // The rounded-up DIBULATKAN line and its words belong to the recap only, which is the report
    // generated here.
    void recapRoundsTheGrandTotalAsPrinted() {
        QFETCH(ReportTaskRow, task);
        QFETCH(QString, summary);
        QFETCH(QString, words);
        // PPN 11 % and overhead 10 % give G x 1.21, as worked in the data comments.
        const QString t = flat(recap(state({section(std::nullopt, {task})}), 10, 11));
        // The summary, the TERBILANG label and the words must follow one another directly, with no
        // line between them.
        const QString expected = summary + QStringLiteral("TERBILANG:\n") + words + QLatin1Char('\n');
        QVERIFY2(t.contains(expected), qPrintable(expected + " in\n" + t));
    }

    // A section row that would stand last on a page goes over with its first task: the section
    // starts after a first section of 15 to 40 tasks, so that it meets the page foot.
    void sectionRowKeepsWithItsFirstTask() {
        // Set only when the carried-over case actually occurs in some run. Without this flag the
        // loop could pass without ever testing a page break.
        bool carriedOver = false;
        // Each run rebuilds the plan with one more task in the first section. This moves the
        // second section's row down one line at a time until it reaches the page foot.
        for (int before = 15; before <= 40; ++before) {
            QList<ReportTaskRow> first;
            for (int i = 1; i <= before; ++i) first << item(QStringLiteral("Pekerjaan %1").arg(i), 1, 1000, m3_);
            const QByteArray pdf =
                rab(state({section(QStringLiteral("Struktur"), first),
                           section(QStringLiteral("Atap"), {item("Genteng Keramik", 1, 1000, m3_)})}));
            for (int p = 1; p <= pdfprobe::pages(pdf); ++p) {
                const QString page = flatText(pdfprobe::pageText(pdf, p));
                // Only the page holding the second section's row is examined. Its trailing newline
                // keeps longer amounts from matching.
                if (!page.contains(QLatin1String("II Atap Rp 1.000\n"))) continue;
                // In every run, the row must be followed directly by the first task line on the
                // same page.
                QVERIFY2(page.contains(QLatin1String("II Atap Rp 1.000\n1 Genteng Keramik ")),
                         qPrintable(QString::number(before) + ":\n" + page));
                // A later page whose text starts with the section row shows that the row moved to
                // the new page. It also shows that continuation pages carry nothing above the
                // table.
                if (p > 1 && page.startsWith(QLatin1String("II Atap"))) carriedOver = true;
            }
        }
        QVERIFY(carriedOver);
    }

    void longPlanFlowsOverPagesWithTheSummaryWhole() {
        QList<ReportTaskRow> tasks;
        // 150 tasks of volume 1 priced 1.000 x i, so the subtotal is 1.000 x (150 x 151 / 2) =
        // 11.325.000.
        for (int i = 1; i <= 150; ++i) tasks << item(QStringLiteral("Pekerjaan %1").arg(i), 1, 1000 * i, m3_);
        const QByteArray pdf = rab(state({section(std::nullopt, tasks)}));
        const int pages = pdfprobe::pages(pdf);
        // 150 rows do not fit on two A4 pages.
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // Any page with a Subtotal line must also hold the PPN, overhead and grand total lines, so
        // the summary is never split across pages.
        int summaryPage = 0;
        for (int p = 1; p <= pages; ++p) {
            const QString t = flatText(pdfprobe::pageText(pdf, p));
            if (t.contains(QLatin1String("Subtotal Rp"))) {
                summaryPage = p;
                QVERIFY(t.contains(QLatin1String("PPN (11%)")));
                QVERIFY(t.contains(QLatin1String("Overhead & Profit (10%)")));
                QVERIFY(t.contains(QLatin1String("GRAND TOTAL Rp 13.703.250")));  // 11325000 x 1.21
            }
        }
        // The summary must appear on at least one page.
        QVERIFY(summaryPage > 0);
        const QString all = flat(pdf);
        // The last task is present, with its own price as its amount.
        QVERIFY(all.contains(QLatin1String("150 Pekerjaan 150 A.1 1.00 m3 Rp 150.000 Rp 150.000")));
        // The report title is printed once, on the first page only, and is not repeated on
        // continuation pages.
        QCOMPARE(all.count(QLatin1String("RENCANA ANGGARAN BIAYA (RAB)")), 1);
    }

    // Each row passes an optional company profile, the texts that must appear in the letterhead
    // and the texts that must not.
    void letterhead_data() {
        QTest::addColumn<std::optional<CompanyProfile>>("company");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Without a profile, a placeholder company name stands alone on its line and no contact
        // line or street address is printed.
        QTest::newRow("no profile") << std::optional<CompanyProfile>() << QStringList{"Nama Perusahaan\n"}
                                    << QStringList{"Telp:", "Email:", "Jl. Merdeka"};
        // An empty phone still prints the "Telp:" label with nothing after it and no e-mail part.
        // The placeholder name is not used.
        QTest::newRow("empty phone") << std::optional<CompanyProfile>(profile(QString()))
                                     << QStringList{"CV Bangun Jaya\nJl. Merdeka 1\nTelp:\n"}
                                     << QStringList{"Email:", "Nama Perusahaan"};
        // Phone and e-mail share one line, joined by " | ".
        QTest::newRow("phone and e-mail")
            << std::optional<CompanyProfile>(profile(QStringLiteral("021-555"), QStringLiteral("info@bj.id")))
            << QStringList{"Telp: 021-555 | Email: info@bj.id\n"} << QStringList{};
        // An e-mail alone starts its own line, with neither the phone label nor the separator.
        QTest::newRow("e-mail only") << std::optional<CompanyProfile>(
                                            profile(std::nullopt, QStringLiteral("info@bj.id")))
                                     << QStringList{"\nEmail: info@bj.id\n"} << QStringList{"Telp:", "|"};
    }
    void letterhead() {
        QFETCH(std::optional<CompanyProfile>, company);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // An empty plan is used because only the letterhead is examined.
        const QString t = flat(rab(state({}), 10, 11, company));
        for (const QString& p : present) QVERIFY2(t.contains(p), qPrintable(p + " in\n" + t));
        for (const QString& a : absent) QVERIFY2(!t.contains(a), qPrintable(a + " in\n" + t));
    }

    void projectBoxAndCharacters() {
        // The client name mixes accented Latin letters with CJK characters. The accented letters
        // print as given, while each CJK character comes out as one "?" in the project box.
        const QString t = flat(rab(state({}), 10, 11, std::nullopt, client(QStringLiteral("PT Ñandú 漢字"))));
        QVERIFY2(t.contains(QStringLiteral("Nama Proyek : Gedung Kantor\nKlien : PT Ñandú ??\nTanggal : 05/03/2026\n")),
                 qPrintable(t));
    }

    void emptyPlan() {
        const auto s = state({});
        // The header and "Subtotal Rp 0" must be adjacent: no task rows and no section rows.
        const QString r = flat(rab(s));
        QVERIFY(r.contains(
            QLatin1String("No Uraian Pekerjaan Analisa Volume Satuan Harga Satuan Jumlah Harga\nSubtotal Rp 0\n")));
        QVERIFY(r.contains(QLatin1String("GRAND TOTAL Rp 0\n")));
        // The RAB does not word its total, even when it is zero.
        QVERIFY(!r.contains(QLatin1String("TERBILANG")));
        const QString c = flat(recap(s));
        // In the recap, the words for a zero total are only the currency word, with no number
        // words before it.
        QVERIFY2(c.contains(QLatin1String("TERBILANG:\nRUPIAH\n")), qPrintable(c));
    }

    // The recap numbers every task through the whole plan, without section rows, and words the
    // grand total raised to the next hundred.
    void recapTableAndWords() {
        // One unsectioned and one named section, with totals of 201 and 500.
        const auto s = state({section(std::nullopt, {item("Urugan", 1, 201)}),
                              section(QStringLiteral("Struktur"), {item("Bekisting", 1, 500)})});
        // Rates of 0 and 0 make the grand total equal the subtotal: 201 + 500 = 701.
        const QString t = flat(recap(s, 0, 0));
        QVERIFY2(t.contains(QLatin1String("No Uraian Pekerjaan Jumlah Harga\n1 Urugan Rp 201\n2 Bekisting Rp 500\n")),
                 qPrintable(t));
        // The section name must not appear anywhere, which proves the recap has no section rows.
        QVERIFY(!t.contains(QLatin1String("Struktur")));
        QVERIFY(t.contains(QLatin1String("GRAND TOTAL Rp 701\n")));
        // 701 raised to the next hundred is 800, and that is the amount worded.
        QVERIFY(t.contains(QLatin1String("TERBILANG:\nDELAPAN RATUS RUPIAH\n")));

        // 1.1 x 100000 is 110000.00000000001 in doubles: worded as printed, not a hundred higher.
        const QString noise = flat(recap(state({section(std::nullopt, {item("Urugan", 1, 100000)})}), 0, 10));
        // Overhead 0 and PPN 10 % give a printed total of 110.000.
        QVERIFY(noise.contains(QLatin1String("GRAND TOTAL Rp 110.000\n")));
        QVERIFY2(noise.contains(QLatin1String("TERBILANG:\nSERATUS SEPULUH RIBU RUPIAH\n")), qPrintable(noise));
    }

    // Checks that generating the same plan twice gives byte-identical PDFs, for the RAB and the
    // recap alike.
    void pageFontsAndStableBytes() {
        const auto s = state({section(QStringLiteral("Struktur"), {item("Beton", 3, 1000000, m3_)})});
        // Two separate runs over the same store and plan.
        const QByteArray a = rab(s), b = rab(s);
        QCOMPARE(a, b);
        // The page size is read from the probe's info output after squeezing, and must be A4 in
        // points.
        QVERIFY(pdfprobe::squeezed(pdfprobe::info(a)).contains(QLatin1String("Page size: 595.28 x 841.89 pts (A4)")));
        // The first two lines of the font listing are headings, so they are skipped and only font
        // rows are checked.
        const QStringList fonts = pdfprobe::fonts(a).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        // Each font row must name one of the four variants in the pattern, Type 1 and WinAnsi
        // encoded, and the column after the encoding must read "no".
        for (const QString& f : fonts)
            QVERIFY2(
                QRegularExpression(QStringLiteral("^Helvetica(-Bold|-Oblique|-BoldOblique)? +Type 1 +WinAnsi +no "))
                    .match(f)
                    .hasMatch(),
                qPrintable(f));
        // The recap is also checked for identical bytes, called directly rather than through
        // recap().
        QCOMPARE(run(PdfReportService::generateRecapReport(client(), std::nullopt, project(), s, 10, 11)),
                 run(PdfReportService::generateRecapReport(client(), std::nullopt, project(), s, 10, 11)));
    }
};

QTEST_MAIN(TestCostPlanReports)
#include "test_cost_plan_reports.moc"
