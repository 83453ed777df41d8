// The three analysis reports over a real store, read back from real PDFs and renders.
#include "report_fixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace reports;

namespace {

// The colour runs down the page at x (in points, 72 dpi render), from the first orange band on.
QList<QRgb> rowFills(const QImage& page, int x) {
    // Scans the column top to bottom with alpha masked off, skipping everything above the first
    // orange pixel. A colour is recorded once it runs 6 pixels, and only if it differs from the
    // last recorded one. Thin lines under 6 pixels therefore vanish, and a band cut by such a line
    // stays one entry: 20 orange, 1 grey, 15 cyan, 1 grey, 15 white gives orange, cyan, white.
    QList<QRgb> runs;
    bool started = false;
    int length = 0;
    QRgb current = 0;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb c = page.pixel(x, y) & 0xFFFFFF;
        if (!started && c != 0xFF9800) continue;
        started = true;
        if (c == current) {
            if (++length == 6 && (runs.isEmpty() || runs.back() != c)) runs.append(c);
            continue;
        }
        current = c;
        length = 1;
    }
    return runs;
}

}  // namespace

class TestAnalysisReports : public QObject {
    Q_OBJECT
    Store store_;
    QList<AnalysisDetailWithItems> details_;
    qint64 semen_ = 0, pekerja_ = 0;

private slots:
    void initTestCase() {
        const qint64 kg = store_.unit("kg"), oh = store_.unit("OH"), hari = store_.unit("hari"), m3 = store_.unit("m3");
        const qint64 bangunan = store_.category("Bahan Bangunan"), upah = store_.category("Upah"),
                     tukangBatu = store_.category("Tukang Batu"), sewa = store_.category("Sewa Alat");
        const qint64 molen = store_.material("Molen", 50000, hari, sewa);
        pekerja_ = store_.material("Pekerja", 120000, oh, upah);
        semen_ = store_.material("Semen", 1600, kg, bangunan);
        const qint64 tukang = store_.material("Tukang", 150000, oh, tukangBatu);
        // Category 0 leaves Pasir in no category; the detailed report still prints it under Bahan.
        const qint64 pasir = store_.material("Pasir", 300000, m3, 0);
        // With Semen at 2000, the base is 10×2000 + 0.25×150000 + 0×300000 + 0.5×120000 +
        // 0.1×50000 = 122500. Adding 10% gives 12250, for a total of 134750. The zero-coefficient
        // Pasir row still prints, at Rp 0.
        store_.analysis("A.1", "Analisa Campur",
                        {{molen, 0.1}, {pekerja_, 0.5}, {semen_, 10}, {tukang, 0.25}, {pasir, 0}});
        store_.analysis("B.1", "Upah Saja", {{pekerja_, 1.25}});
        // With no items, every total is zero.
        store_.analysis("C.1", "Kosong", {});
        // The price changes after the analysis was saved: the rows print the current 2000 that
        // their amounts are computed with.
        store_.setPrice(semen_, 2000);
        details_ = await(store_.repo->getAllAnalysisDetails());
        // The order A.1, B.1, C.1 is relied on below: details_[1] is the labour-only analysis.
        QCOMPARE(details_.size(), 3);
    }

    void detailedReport() {
        // The last argument is the overhead and profit percent.
        const QByteArray pdf =
            run(PdfReportService::generateDetailedAnalysisReport(details_, std::nullopt, store_.repo, 10));
        const QString t = flat(pdf);
        QVERIFY2(
            t.contains(QLatin1String("DAFTAR RINCIAN ANALISA SATUAN PEKERJAAN\n(Termasuk Overhead & Profit 10%)\n")),
            qPrintable(t));
        // Groups in the fixed order; Tukang Batu is no labour word here, Sewa Alat is equipment.
        QVERIFY2(t.contains(QLatin1String("A.1 ANALISA CAMPUR\nBahan\nSemen kg 10.000 Rp 2.000 Rp 20.000\n"
                                          "Tukang OH 0.250 Rp 150.000 Rp 37.500\nPasir m3 0.000 Rp 300.000 Rp 0\n"
                                          "Tenaga Kerja\nPekerja OH 0.500 Rp 120.000 Rp 60.000\n"
                                          "Peralatan\nMolen hari 0.100 Rp 50.000 Rp 5.000\n"
                                          "Jumlah Harga per Satuan Pekerjaan Rp 122.500\n"
                                          "Overhead & Profit 10% Rp 12.250\nHarga Satuan Pekerjaan Rp 134.750\n")),
                 qPrintable(t));
        // A labour-only analysis has no "Bahan" or "Peralatan" row.
        QVERIFY(
            t.contains(QLatin1String("B.1 UPAH SAJA\nTenaga Kerja\nPekerja OH 1.250 Rp 120.000 Rp 150.000\n"
                                     "Jumlah Harga per Satuan Pekerjaan Rp 150.000\n"
                                     "Overhead & Profit 10% Rp 15.000\nHarga Satuan Pekerjaan Rp 165.000\n")));
        QVERIFY(
            t.contains(QLatin1String("C.1 KOSONG\nJumlah Harga per Satuan Pekerjaan Rp 0\n"
                                     "Overhead & Profit 10% Rp 0\nHarga Satuan Pekerjaan Rp 0\n")));
    }

    // After a price change every row multiplies out at the current price (2.5 x 1750 = 4375,
    // 0.0625 x 300000 = 18750), the base is their sum, and the rate prints with its decimal:
    // 12.5 % of 23125 is 2890.625, the unit price 26015.625.
    void rowsMultiplyOutAtTheCurrentPrice() {
        // A separate Store, so the prices set here leave store_ untouched.
        Store s;
        const qint64 kg = s.unit("kg"), m3 = s.unit("m3");
        const qint64 semen = s.material("Semen Portland", 1600, kg, s.category("Bahan Bangunan"));
        const qint64 pasir = s.material("Pasir", 300000, m3, 0);
        s.analysis("A.2", "Plesteran", {{semen, 2.5}, {pasir, 0.0625}});
        s.setPrice(semen, 1750);
        const QList<AnalysisDetailWithItems> details = await(s.repo->getAllAnalysisDetails());
        const QString t =
            flat(run(PdfReportService::generateDetailedAnalysisReport(details, std::nullopt, s.repo, 12.5)));
        // The coefficient 0.0625 prints with four decimals while 2.5 prints as 2.500. Halves round
        // up on print, so 2890.625 shows as 2.891.
        QVERIFY2(
            t.contains(QLatin1String("(Termasuk Overhead & Profit 12.5%)\nA.2 PLESTERAN\nBahan\n"
                                     "Semen Portland kg 2.500 Rp 1.750 Rp 4.375\nPasir m3 0.0625 Rp 300.000 Rp 18.750\n"
                                     "Jumlah Harga per Satuan Pekerjaan Rp 23.125\n"
                                     "Overhead & Profit 12.5% Rp 2.891\nHarga Satuan Pekerjaan Rp 26.016\n")),
            qPrintable(t));
        // The list report must show the same base, overhead and total as the detailed one.
        const QString list =
            flat(run(PdfReportService::generateAnalysisListWithOverheadReport(details, std::nullopt, 12.5)));
        QVERIFY2(list.contains(QLatin1String("1 A.2 Plesteran Rp 23.125 Rp 2.891 Rp 26.016\n")), qPrintable(list));
    }

    void detailedReportWithoutAnalyses() {
        // Without a profile the header falls back to a placeholder company name. With no analyses,
        // nothing follows the title lines; the whole text is compared.
        const QString t =
            flat(run(PdfReportService::generateDetailedAnalysisReport({}, std::nullopt, store_.repo, 12.5)));
        QCOMPARE(t,
                 QStringLiteral(
                     "Nama Perusahaan\nDAFTAR RINCIAN ANALISA SATUAN PEKERJAAN\n(Termasuk Overhead & Profit 12.5%)\n"));
    }

    // An analysis table taller than a page runs on between its rows instead of failing the report.
    void tooTallAnalysisRunsOnBetweenRows() {
        // A copy of the labour-only analysis with 40 more copies of its single item, giving 41
        // rows. It gets its own code, Z.9, so its heading can be found.
        AnalysisDetailWithItems big = details_[1];
        big.analysis.sniCode = QStringLiteral("Z.9");
        for (int i = 0; i < 40; ++i) big.items.append(big.items.first());
        const QByteArray pdf =
            run(PdfReportService::generateDetailedAnalysisReport({details_[0], big}, std::nullopt, store_.repo, 10));
        QVERIFY(pdfprobe::pages(pdf) >= 2);
        const QString t = flat(pdf);
        QCOMPARE(t.count(QLatin1String("Pekerja OH 1.250 Rp 120.000 Rp 150.000\n")), 41);
        QVERIFY2(t.contains(QLatin1String("Z.9 UPAH SAJA\n")), qPrintable(t));
        // Only each analysis's closing line contains this phrase, because the base line reads
        // "Harga per Satuan". A count of 2 therefore means both analyses finished, once each,
        // across the page break.
        QCOMPARE(t.count(QLatin1String("Harga Satuan Pekerjaan Rp")), 2);
    }

    void listWithOverhead() {
        // At 10%, row 2's base of 150000 gives 15000 overhead and 165000 in total. The fill check
        // samples x = 42 points, inside the first column.
        const QByteArray pdf =
            run(PdfReportService::generateAnalysisListWithOverheadReport(details_, std::nullopt, 10));
        const QString t = flat(pdf);
        QVERIFY2(t.contains(QLatin1String("DAFTAR ANALISA HARGA SATUAN\n(Termasuk Overhead & Profit 10%)\n"
                                          "NO KODE URAIAN DASAR OVH TOTAL\n"
                                          "1 A.1 Analisa Campur Rp 122.500 Rp 12.250 Rp 134.750\n"
                                          "2 B.1 Upah Saja Rp 150.000 Rp 15.000 Rp 165.000\n"
                                          "3 C.1 Kosong Rp 0 Rp 0 Rp 0\n")),
                 qPrintable(t));
        // Rows 1 and 3 on cyan.
        QCOMPARE(rowFills(pdfprobe::render(pdf), 42), (QList<QRgb>{0xFF9800, 0xB2EBF2, 0xFFFFFF, 0xB2EBF2, 0xFFFFFF}));
    }

    void priceRecap() {
        // The profile supplies the company; the recap prints no overhead column or text.
        const QByteArray pdf = run(PdfReportService::generateAnalysisPriceRecapReport(details_, profile()));
        const QString t = flat(pdf);
        QVERIFY2(
            t.contains(QLatin1String("DAFTAR REKAPITULASI HARGA ANALISA\nANALISA URAIAN PEKERJAAN HARGA SATUAN\n"
                                     "A.1 Analisa Campur Rp 122.500\nB.1 Upah Saja Rp 150.000\nC.1 Kosong Rp 0\n")),
            qPrintable(t));
        QVERIFY(!t.contains(QLatin1String("Overhead")));
        // Only row 2 on cyan.
        QCOMPARE(rowFills(pdfprobe::render(pdf), 42), (QList<QRgb>{0xFF9800, 0xFFFFFF, 0xB2EBF2, 0xFFFFFF}));
        // Without analyses: the header row alone.
        QVERIFY(flat(run(PdfReportService::generateAnalysisPriceRecapReport({}, std::nullopt)))
                    .endsWith(QLatin1String("ANALISA URAIAN PEKERJAAN HARGA SATUAN\n")));
    }
};

QTEST_MAIN(TestAnalysisReports)
#include "test_analysis_reports.moc"
