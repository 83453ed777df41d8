// The cost plan report and its recap, read back from real PDFs.
#include "report_fixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace reports;

namespace {

// The lines of the cost plan table: from the header row to the summary.
QStringList tableLines(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList out;
    bool in = false;
    for (const QString& l : lines) {
        const QString t = l.trimmed();
        if (t.startsWith(QLatin1String("Subtotal"))) break;
        if (in) out << t;
        if (t.startsWith(QLatin1String("No Uraian Pekerjaan"))) in = true;
    }
    return out;
}

}  // namespace

class TestCostPlanReports : public QObject {
    Q_OBJECT
    Store store_;
    qint64 m3_ = 0;

    QByteArray rab(const ReportCostPlan& s, double overhead = 10, double ppn = 11,
                   std::optional<CompanyProfile> p = std::nullopt, const Client& c = client()) {
        return run(PdfReportService::generateRabReport(c, p, project(), s, store_.repo, overhead, ppn));
    }
    QByteArray recap(const ReportCostPlan& s, double overhead = 10, double ppn = 11) {
        return run(PdfReportService::generateRecapReport(client(), std::nullopt, project(), s, overhead, ppn));
    }

private slots:
    void initTestCase() {
        store_.unit(QStringLiteral("m2"));
        m3_ = store_.unit(QStringLiteral("m3"));
    }

    // PPN and overhead are both taken of the subtotal; distinct rates show they are not swapped.
    void summaryAmounts_data() {
        QTest::addColumn<double>("ppn");
        QTest::addColumn<double>("overhead");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("11/10") << 11.0 << 10.0
                               << QStringList{"Subtotal Rp 1.000.000", "PPN (11.0%) Rp 110.000",
                                              "Overhead & Profit (10.0%) Rp 100.000", "GRAND TOTAL Rp 1.210.000"};
        QTest::newRow("12.5/5") << 12.5 << 5.0
                                << QStringList{"Subtotal Rp 1.000.000", "PPN (12.5%) Rp 125.000",
                                               "Overhead & Profit (5.0%) Rp 50.000", "GRAND TOTAL Rp 1.175.000"};
    }
    void summaryAmounts() {
        QFETCH(double, ppn);
        QFETCH(double, overhead);
        QFETCH(QStringList, rows);
        const auto s = state({section(std::nullopt, {item("Pondasi", 4, 250000, m3_)})});
        for (const QByteArray& pdf : {rab(s, overhead, ppn), recap(s, overhead, ppn)}) {
            const QString t = flat(pdf);
            for (const QString& row : rows)
                QVERIFY2(t.contains(row + QLatin1Char('\n')), qPrintable(row + " in\n" + t));
        }
        QVERIFY(flat(recap(s, overhead, ppn))
                    .contains(overhead == 10 ? "SATU JUTA DUA RATUS SEPULUH RIBU RUPIAH"
                                             : "SATU JUTA SERATUS TUJUH PULUH LIMA RIBU RUPIAH"));
    }

    void sectionShapes_data() {
        QTest::addColumn<ReportCostPlan>("plan");
        QTest::addColumn<QStringList>("lines");
        const auto a = item("Galian Tanah", 2.5, 100000, m3_);
        const auto b = item("Urugan Pasir", 1, 5000);
        const auto c = item("Beton K-225", 3, 1000000, m3_, 0, "A.4.1.1.5");
        QTest::newRow("no section") << state({}) << QStringList{};
        QTest::newRow("unsectioned only") << state({section(std::nullopt, {a, b})})
                                          << QStringList{"1 Galian Tanah A.1 2.50 m3 Rp 100.000 Rp 250.000",
                                                         "2 Urugan Pasir A.1 1.00 - Rp 5.000 Rp 5.000"};
        QTest::newRow("one named") << state({section(QStringLiteral("Struktur"), {a, b})})
                                   << QStringList{"I Struktur Rp 255.000",
                                                  "1 Galian Tanah A.1 2.50 m3 Rp 100.000 Rp 250.000",
                                                  "2 Urugan Pasir A.1 1.00 - Rp 5.000 Rp 5.000"};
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
        QCOMPARE(tableLines(flat(rab(plan))), lines);
    }

    void longPlanFlowsOverPagesWithTheSummaryWhole() {
        QList<ReportTaskRow> tasks;
        for (int i = 1; i <= 150; ++i) tasks << item(QStringLiteral("Pekerjaan %1").arg(i), 1, 1000 * i, m3_);
        const QByteArray pdf = rab(state({section(std::nullopt, tasks)}));
        const int pages = pdfprobe::pages(pdf);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        int summaryPage = 0;
        for (int p = 1; p <= pages; ++p) {
            const QString t = flatText(pdfprobe::pageText(pdf, p));
            if (t.contains(QLatin1String("Subtotal Rp"))) {
                summaryPage = p;
                QVERIFY(t.contains(QLatin1String("PPN (11.0%)")));
                QVERIFY(t.contains(QLatin1String("Overhead & Profit (10.0%)")));
                QVERIFY(t.contains(QLatin1String("GRAND TOTAL Rp 13.703.250")));  // 11325000 x 1.21
            }
        }
        QVERIFY(summaryPage > 0);
        const QString all = flat(pdf);
        QVERIFY(all.contains(QLatin1String("150 Pekerjaan 150 A.1 1.00 m3 Rp 150.000 Rp 150.000")));
        QCOMPARE(all.count(QLatin1String("RENCANA ANGGARAN BIAYA (RAB)")), 1);
    }

    void letterhead_data() {
        QTest::addColumn<std::optional<CompanyProfile>>("company");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("no profile") << std::optional<CompanyProfile>() << QStringList{"Nama Perusahaan\n"}
                                    << QStringList{"Telp:", "Email:", "Jl. Merdeka"};
        QTest::newRow("empty phone") << std::optional<CompanyProfile>(profile(QString()))
                                     << QStringList{"CV Bangun Jaya\nJl. Merdeka 1\nTelp:\n"}
                                     << QStringList{"Email:", "Nama Perusahaan"};
        QTest::newRow("phone and e-mail")
            << std::optional<CompanyProfile>(profile(QStringLiteral("021-555"), QStringLiteral("info@bj.id")))
            << QStringList{"Telp: 021-555 | Email: info@bj.id\n"} << QStringList{};
        QTest::newRow("e-mail only") << std::optional<CompanyProfile>(
                                            profile(std::nullopt, QStringLiteral("info@bj.id")))
                                     << QStringList{"\nEmail: info@bj.id\n"} << QStringList{"Telp:", "|"};
    }
    void letterhead() {
        QFETCH(std::optional<CompanyProfile>, company);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString t = flat(rab(state({}), 10, 11, company));
        for (const QString& p : present) QVERIFY2(t.contains(p), qPrintable(p + " in\n" + t));
        for (const QString& a : absent) QVERIFY2(!t.contains(a), qPrintable(a + " in\n" + t));
    }

    void projectBoxAndCharacters() {
        const QString t = flat(rab(state({}), 10, 11, std::nullopt, client(QStringLiteral("PT Ñandú 漢字"))));
        QVERIFY2(t.contains(QStringLiteral("Nama Proyek : Gedung Kantor\nKlien : PT Ñandú ??\nTanggal : 05/03/2026\n")),
                 qPrintable(t));
    }

    void emptyPlan() {
        const auto s = state({});
        const QString r = flat(rab(s));
        QVERIFY(r.contains(
            QLatin1String("No Uraian Pekerjaan Analisa Volume Satuan Harga Satuan Jumlah Harga\nSubtotal Rp 0\n")));
        QVERIFY(r.contains(QLatin1String("GRAND TOTAL Rp 0\n")));
        QVERIFY(!r.contains(QLatin1String("TERBILANG")));
        const QString c = flat(recap(s));
        QVERIFY2(c.contains(QLatin1String("TERBILANG:\nRUPIAH\n")), qPrintable(c));
    }

    // The recap numbers every task through the whole plan, without section rows, and words the
    // grand total raised to the next hundred.
    void recapTableAndWords() {
        const auto s = state({section(std::nullopt, {item("Urugan", 1, 201)}),
                              section(QStringLiteral("Struktur"), {item("Bekisting", 1, 500)})});
        const QString t = flat(recap(s, 0, 0));
        QVERIFY2(t.contains(QLatin1String("No Uraian Pekerjaan Jumlah Harga\n1 Urugan Rp 201\n2 Bekisting Rp 500\n")),
                 qPrintable(t));
        QVERIFY(!t.contains(QLatin1String("Struktur")));
        QVERIFY(t.contains(QLatin1String("GRAND TOTAL Rp 701\n")));
        QVERIFY(t.contains(QLatin1String("TERBILANG:\nDELAPAN RATUS RUPIAH\n")));

        // 1.1 x 100000 is 110000.00000000001 in doubles: worded as printed, not a hundred higher.
        const QString noise = flat(recap(state({section(std::nullopt, {item("Urugan", 1, 100000)})}), 0, 10));
        QVERIFY(noise.contains(QLatin1String("GRAND TOTAL Rp 110.000\n")));
        QVERIFY2(noise.contains(QLatin1String("TERBILANG:\nSERATUS SEPULUH RIBU RUPIAH\n")), qPrintable(noise));
    }

    void pageFontsAndStableBytes() {
        const auto s = state({section(QStringLiteral("Struktur"), {item("Beton", 3, 1000000, m3_)})});
        const QByteArray a = rab(s), b = rab(s);
        QCOMPARE(a, b);
        QVERIFY(pdfprobe::squeezed(pdfprobe::info(a)).contains(QLatin1String("Page size: 595.28 x 841.89 pts (A4)")));
        const QStringList fonts = pdfprobe::fonts(a).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& f : fonts)
            QVERIFY2(
                QRegularExpression(QStringLiteral("^Helvetica(-Bold|-Oblique|-BoldOblique)? +Type 1 +WinAnsi +no "))
                    .match(f)
                    .hasMatch(),
                qPrintable(f));
        QCOMPARE(run(PdfReportService::generateRecapReport(client(), std::nullopt, project(), s, 10, 11)),
                 run(PdfReportService::generateRecapReport(client(), std::nullopt, project(), s, 10, 11)));
    }
};

QTEST_MAIN(TestCostPlanReports)
#include "test_cost_plan_reports.moc"
