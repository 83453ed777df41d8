// Material needs, resource recap and the offer letter over a real store, read back from PDFs.
#include "report_fixture.h"

#include <QtTest>

using namespace reports;

namespace {

// A task named "x" with price 0 and no unit, tied only to an analysis id. The material and
// resource reports take quantities and prices from that analysis, scaled by the volume.
ReportTaskRow taskOn(qint64 analysisId, double volume) { return item(QStringLiteral("x"), volume, 0, {}, analysisId); }

// Fixed letter fields shared by every offer-letter test; the expected letter text quotes them
// back.
OfferLetterData letter() {
    return OfferLetterData{.letterDate = "1 Januari 2026",
                           .letterNumber = "12/SPH/2026",
                           .attachment = "1 (satu) Berkas RAB",
                           .subject = "Penawaran Harga",
                           .validityPeriod = "14 (empat belas) hari kalender",
                           .paymentTerms = "DP 30%, Termin I 30%, Pelunasan 40%",
                           .signerName = "Budi Santoso",
                           .signerPosition = "Direktur",
                           .city = "Bandung"};
}

}  // namespace

// Each test builds its own Store, so ids, prices and categories do not carry over between tests.
class TestProjectReports : public QObject {
    Q_OBJECT

    QByteArray material(Store& s, const QList<ReportTaskRow>& tasks) {
        // Prices reach this report through the repository and the tasks' analyses, not from the
        // tasks themselves.
        return run(PdfReportService::generateMaterialNeedsReport(client(), std::nullopt, project(), s.repo, tasks));
    }
    // s.plan turns the tasks into a cost plan. PPN defaults to 0, which is why most rows read "PPN
    // (0%) Rp 0".
    QByteArray resource(Store& s, const QList<ReportTaskRow>& tasks, double overhead, double ppn = 0) {
        return run(PdfReportService::generateResourceRecapReport(client(), std::nullopt, project(), s.plan(tasks),
                                                                 s.repo, overhead, ppn));
    }

private slots:
    // Two tasks on one item add their quantities; the stored price is printed, not today's.
    void materialNeedsSumsQuantitiesAtTheStoredPrice() {
        Store s;
        const qint64 kg = s.unit("kg");
        // The price is 1.000 when the analysis below is created. setPrice then raises it to 5.000,
        // yet the report still prints 1.000.
        const qint64 semen = s.material("Semen", 1000, kg, s.category("Zeta"));
        const qint64 a = s.analysis("A.1", "Acian", {{semen, 0.5}});
        s.setPrice(semen, 5000);
        // The quantity is 0.5 x 2 + 0.5 x 3 = 2.5 kg, priced 2.5 x 1.000 = 2.500.
        const QString t = flat(material(s, {taskOn(a, 2), taskOn(a, 3)}));
        QVERIFY2(t.contains(QLatin1String("DAFTAR KEBUTUHAN BAHAN (RAB PECAH)\nNama Proyek : Gedung Kantor\n")),
                 qPrintable(t));
        // The category name is printed upper-cased as a heading, followed by its own column header
        // and a subtotal line before the grand total.
        QVERIFY2(t.contains(QLatin1String("ZETA\nNo Nama Bahan Volume Satuan Harga Satuan Jumlah Harga\n"
                                          "1 Semen 2.50 kg Rp 1.000 Rp 2.500\nSubtotal Zeta: Rp 2.500\n"
                                          "GRAND TOTAL: Rp 2.500\n")),
                 qPrintable(t));
    }

    void materialNeedsGroupsAndSorts() {
        Store s;
        const qint64 kg = s.unit("kg"), zak = s.unit("zak");
        const qint64 zeta = s.category("Zeta"), alat = s.category("alat");
        const qint64 semenZeta = s.material("Semen", 100, kg, zeta);
        const qint64 semenAlat = s.material("Semen", 200, zak, alat);
        const qint64 semenZeta2 = s.material("Semen", 300, zak, zeta);  // same name, same category: merged
        // 99 is not an id returned by s.unit, so this line's unit prints "-".
        const qint64 bata = s.material("Bata", 10, 99, zeta);           // unit not among the units
        // Category 0 and the unknown category 77 both land in the "Lain-lain" group.
        const qint64 pasir = s.material("pasir", 50, kg, 0);            // no category
        const qint64 kayu = s.material("Kayu", 70, kg, 77);             // unknown category
        // The two Zeta "Semen" materials become one line of quantity 1 + 1 = 2 in kg at Rp 300,
        // amount 600. The "Semen" under alat stays separate, in zak.
        const qint64 a = s.analysis(
            "A.1", "Campur", {{semenZeta, 1}, {semenAlat, 1}, {semenZeta2, 1}, {bata, 2}, {pasir, 1}, {kayu, 1}});
        // One task of volume 1, so each quantity equals its coefficient in the analysis.
        const QString t = flat(material(s, {taskOn(a, 1)}));
        // Category names in code-point order: "Lain-lain" < "Zeta" < "alat"; materials likewise.
        QVERIFY2(
            t.contains(QLatin1String("LAIN-LAIN\nNo Nama Bahan Volume Satuan Harga Satuan Jumlah Harga\n"
                                     "1 Kayu 1.00 kg Rp 70 Rp 70\n2 pasir 1.00 kg Rp 50 Rp 50\n"
                                     "Subtotal\nRp 120\nLain-lain:\n"  // the label wraps in its 80-pt column
                                     "ZETA\nNo Nama Bahan Volume Satuan Harga Satuan Jumlah Harga\n"
                                     "1 Bata 2.00 - Rp 10 Rp 20\n2 Semen 2.00 kg Rp 300 Rp 600\nSubtotal Zeta: Rp 620\n"
                                     "ALAT\nNo Nama Bahan Volume Satuan Harga Satuan Jumlah Harga\n"
                                     "1 Semen 1.00 zak Rp 200 Rp 200\nSubtotal alat: Rp 200\nGRAND TOTAL: Rp 940\n")),
            qPrintable(t));
    }

    void materialNeedsOfAnEmptyPlan() {
        Store s;
        // The whole text is compared. With no tasks there are no category blocks, and the
        // placeholder company line heads the page.
        QCOMPARE(flat(material(s, {})), QStringLiteral("Nama Perusahaan\nDAFTAR KEBUTUHAN BAHAN (RAB PECAH)\n"
                                                       "Nama Proyek : Gedung Kantor\nKlien : PT Klien\n"
                                                       "Tanggal : 05/03/2026\nGRAND TOTAL: Rp 0\n"));
    }

    void aDeletedAnalysisFailsTheReport() {
        Store s;
        // Analysis 42 was never created in this fresh store, so the task points at nothing.
        // failureOf returns the error text, which must not be empty.
        const QString error = failureOf([&] { material(s, {taskOn(42, 1)}); });
        QVERIFY(!error.isEmpty());
        // The resource recap must fail with the very same message.
        QCOMPARE(failureOf([&] { resource(s, {taskOn(42, 1)}, 10); }), error);
    }

    void resourceRecapSplitsAndAddsOverhead() {
        Store s;
        const qint64 oh = s.unit("OH");
        // Each material gets a category with its own name, so the split into material, labour and
        // equipment follows those category names.
        const auto mat = [&](const char* category, double price) {
            return s.material(QString::fromLatin1(category), price, oh, s.category(QString::fromLatin1(category)));
        };
        // Labour: Upah Tukang, Mandor, Tukang Batu; equipment: Alat Berat, Sewa Truk; material: Semen
        // and no category.
        const qint64 a = s.analysis("A.1", "Campur",
                                    {{mat("Upah Tukang", 100000), 1},
                                     {mat("Mandor", 50000), 1},
                                     {mat("Tukang Batu", 50000), 1},
                                     {mat("Alat Berat", 60000), 1},
                                     {mat("Sewa Truk", 40000), 1},
                                     {mat("Semen", 500000), 1},
                                     {s.material("Pasir", 200000, oh, 0), 1}});
        // Overhead 10 % and PPN 11 % are both taken of the 1.000.000 subtotal.
        const QString t = flat(resource(s, {taskOn(a, 1)}, 10, 11));
        // Shares are of the subtotal to one decimal: 700.000, 200.000 and 100.000 give 70.0, 20.0
        // and 10.0 %. The recap lists overhead before PPN, with "-" in the share column, while the
        // RAB puts PPN first.
        QVERIFY2(
            t.contains(QLatin1String("REKAPITULASI SUMBER DAYA PROYEK\nNama Proyek : Gedung Kantor\nKlien : PT Klien\n"
                                     "Tanggal : 05/03/2026\nKOMPONEN BIAYA TOTAL BIAYA (%)\n"
                                     "1. MATERIAL / BAHAN Rp 700.000 70.0%\n2. UPAH TENAGA KERJA Rp 200.000 20.0%\n"
                                     "3. PERALATAN Rp 100.000 10.0%\nSUBTOTAL REAL COST Rp 1.000.000 100%\n"
                                     "OVERHEAD & PROFIT (10%) Rp 100.000 -\nPPN (11%) Rp 110.000 -\n"
                                     "GRAND TOTAL PENAWARAN Rp 1.210.000\n"
                                     "TERBILANG:\nSATU JUTA DUA RATUS SEPULUH RIBU RUPIAH\n")),
            qPrintable(t));
    }

    // After a price changed, the resource recap prices the lines at today's prices as the RAB
    // does, and closes with the RAB's grand total: the offer.
    void resourceRecapAgreesWithTheCostPlanAfterAPriceChange() {
        Store s;
        const qint64 oh = s.unit("OH");
        const qint64 semen = s.material("Semen", 50000, oh, s.category("Semen"));
        const qint64 tukang = s.material("Tukang", 150000, oh, s.category("Upah Tukang"));
        const qint64 a = s.analysis("A.1", "Pasang", {{semen, 2}, {tukang, 0.5}});
        s.setPrice(semen, 62500);    // the analysis stored 50.000
        s.setPrice(tukang, 162000);  // and 150.000
        // One task of volume 3; the RAB below and the recap must agree on it.
        const ReportCostPlan plan = s.plan({taskOn(a, 3)});
        // 3 x (2 x 62.500 + 0,5 x 162.000) = 375.000 + 243.000 = 618.000; PPN 67.980, overhead 61.800.
        const QString rab =
            flat(run(PdfReportService::generateRabReport(client(), std::nullopt, project(), plan, s.repo, 10, 11)));
        QVERIFY2(rab.contains(QLatin1String("Subtotal Rp 618.000\nPPN (11%) Rp 67.980\n"
                                            "Overhead & Profit (10%) Rp 61.800\nGRAND TOTAL Rp 747.780\n")),
                 qPrintable(rab));
        // Same task and rates, this time through resource().
        const QString t = flat(resource(s, {taskOn(a, 3)}, 10, 11));
        // The shares are 375.000 / 618.000 = 60.68 % and 243.000 / 618.000 = 39.32 %, shown as
        // 60.7 and 39.3. The empty equipment component shows 0.0 %.
        QVERIFY2(
            t.contains(QLatin1String("1. MATERIAL / BAHAN Rp 375.000 60.7%\n2. UPAH TENAGA KERJA Rp 243.000 39.3%\n"
                                     "3. PERALATAN Rp 0 0.0%\nSUBTOTAL REAL COST Rp 618.000 100%\n"
                                     "OVERHEAD & PROFIT (10%) Rp 61.800 -\nPPN (11%) Rp 67.980 -\n"
                                     "GRAND TOTAL PENAWARAN Rp 747.780\n")),
            qPrintable(t));
    }

    // The grand total (subtotal + overhead, no PPN here) printed and worded alike, with a fraction
    // below, at and above one half, and a rate with decimals.
    void resourceRecapWordsItsPrintedTotal_data() {
        // Each row passes a material price, a task volume, an overhead rate and the expected block
        // from the subtotal to the words.
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("overhead");
        QTest::addColumn<QString>("rows");
        // 14124 + 1412.4 = 15536.4
        QTest::newRow("below a half")
            << 14124.0 << 1.0 << 10.0
            << "SUBTOTAL REAL COST Rp 14.124 100%\nOVERHEAD & PROFIT (10%) Rp 1.412 -\nPPN (0%) Rp 0 -\n"
               "GRAND TOTAL PENAWARAN Rp 15.536\nTERBILANG:\n"
               "LIMA BELAS RIBU LIMA RATUS TIGA PULUH ENAM RUPIAH\n";
        // 12500 x 1.13 = 14125; + 1412.5 = 15537.5
        QTest::newRow("at a half")
            << 12500.0 << 1.13 << 10.0
            << "SUBTOTAL REAL COST Rp 14.125 100%\nOVERHEAD & PROFIT (10%) Rp 1.413 -\nPPN (0%) Rp 0 -\n"
               "GRAND TOTAL PENAWARAN Rp 15.538\nTERBILANG:\n"
               "LIMA BELAS RIBU LIMA RATUS TIGA PULUH DELAPAN RUPIAH\n";
        // 14126 + 1412.6 = 15538.6
        QTest::newRow("above a half")
            << 14126.0 << 1.0 << 10.0
            << "SUBTOTAL REAL COST Rp 14.126 100%\nOVERHEAD & PROFIT (10%) Rp 1.413 -\nPPN (0%) Rp 0 -\n"
               "GRAND TOTAL PENAWARAN Rp 15.539\nTERBILANG:\n"
               "LIMA BELAS RIBU LIMA RATUS TIGA PULUH SEMBILAN RUPIAH\n";
        // 10000 + 12.5 % = 11250
        QTest::newRow("overhead 12.5")
            << 10000.0 << 1.0 << 12.5
            << "SUBTOTAL REAL COST Rp 10.000 100%\nOVERHEAD & PROFIT (12.5%) Rp 1.250 -\nPPN (0%) Rp 0 -\n"
               "GRAND TOTAL PENAWARAN Rp 11.250\nTERBILANG:\n"
               "SEBELAS RIBU DUA RATUS LIMA PULUH RUPIAH\n";
    }
    void resourceRecapWordsItsPrintedTotal() {
        QFETCH(double, price);
        QFETCH(double, volume);
        QFETCH(double, overhead);
        QFETCH(QString, rows);
        Store s;
        // A material with no category at the row's price. The analysis uses it with coefficient 1,
        // so the subtotal is price x volume.
        const qint64 semen = s.material("Semen", price, s.unit("zak"), 0);
        const qint64 a = s.analysis("A.1", "Plester", {{semen, 1}});
        // PPN stays at its default of 0, so the grand total is the subtotal plus overhead.
        const QString t = flat(resource(s, {taskOn(a, volume)}, overhead));
        // These words state the printed total itself. In "at a half", overhead 1412.5 prints as
        // 1.413, and 14.125 + 1.413 = 15.538 is worded as is, not raised to 15.600.
        QVERIFY2(t.contains(rows), qPrintable(rows + " in\n" + t));
    }

    void resourceRecapOfAnEmptyPlan() {
        Store s;
        const QString t = flat(resource(s, {}, 10));
        // Each of the three component shares is 0.0 % when the subtotal is 0, while the subtotal
        // row still reads 100 %.
        QCOMPARE(t.count(QLatin1String(" 0.0%\n")), 3);
        QVERIFY(
            t.contains(QLatin1String("SUBTOTAL REAL COST Rp 0 100%\nOVERHEAD & PROFIT (10%) Rp 0 -\nPPN (0%) Rp 0 "
                                     "-\nGRAND TOTAL PENAWARAN Rp 0\n"
                                     "TERBILANG:\nRUPIAH\n")));
    }

    void offerLetterBlocksInOrder() {
        // The client has a name and an address, and a full company profile is given. The total
        // 1.210.000,4 has a fraction below one half, so 1.210.000 is printed and worded.
        const QByteArray pdf = run(PdfReportService::generateOfferLetter(client("PT Maju", "Jl. Sudirman 5"), profile(),
                                                                         letter(), project(), 1210000.4));
        const QString t = flat(pdf);
        // The whole letter must appear in order: letterhead, city and date, number, attachment and
        // subject, recipient with the client's address, and a body naming the project and that
        // address as its location. Then come the amount and its words, both conditions as bullets,
        // and a closing with company, signer and position.
        QVERIFY2(t.contains(QString::fromUtf8(
                     "CV Bangun Jaya\nJl. Merdeka 1\nBandung, 1 Januari 2026\n"
                     "Nomor : 12/SPH/2026\nLampiran : 1 (satu) Berkas RAB\nPerihal : Penawaran Harga\n"
                     "Kepada Yth,\nPT Maju\nJl. Sudirman 5\nDi Tempat\nDengan hormat,\n"
                     "Sehubungan dengan rencana pekerjaan Gedung Kantor yang berlokasi di Jl. Sudirman 5,\n"
                     "bersama ini kami mengajukan penawaran harga untuk pelaksanaan pekerjaan tersebut sebesar:\n"
                     "Rp 1.210.000\nTERBILANG:\nSATU JUTA DUA RATUS SEPULUH RIBU RUPIAH\n"
                     "Kondisi penawaran:\n• Masa berlaku penawaran: 14 (empat belas) hari kalender\n"
                     "• Syarat pembayaran: DP 30%, Termin I 30%, Pelunasan 40%\n"
                     "Demikian penawaran ini kami ajukan. Atas perhatian dan kerjasamanya kami ucapkan terima\nkasih.\n"
                     "Hormat Kami,\nCV Bangun Jaya\nBudi Santoso\nDirektur\n")),
                 qPrintable(t));
        // The offer letter carries no project box.
        QVERIFY(!t.contains(QLatin1String("Nama Proyek")));
    }

    // The offered total G x 1.21 (PPN 11 and overhead 10 of the plan's G) and its words state the
    // same whole rupiah, with a fraction below, at and above one half.
    void offerLetterWordsItsPrintedTotal_data() {
        // Each row passes the plan's total before rates and the expected amount with its words.
        QTest::addColumn<double>("planTotal");
        QTest::addColumn<QString>("amount");
        // 671240 x 1.21 = 812200.4
        QTest::newRow("below a half") << 13.84 * 48500
                                      << "Rp 812.200\nTERBILANG:\nDELAPAN RATUS DUA BELAS RIBU DUA RATUS RUPIAH\n";
        // 12604050 x 1.21 = 15250900.5
        QTest::newRow("at a half") << 133.20 * 94625
                                   << "Rp 15.250.901\nTERBILANG:\n"
                                      "LIMA BELAS JUTA DUA RATUS LIMA PULUH RIBU SEMBILAN RATUS SATU RUPIAH\n";
        // 6860 x 1.21 = 8300.6
        QTest::newRow("above a half") << 3.92 * 1750 << "Rp 8.301\nTERBILANG:\nDELAPAN RIBU TIGA RATUS SATU RUPIAH\n";
    }
    void offerLetterWordsItsPrintedTotal() {
        QFETCH(double, planTotal);
        QFETCH(QString, amount);
        // With both rates taken of G as the data comments state, swapping the two numbers in
        // ReportRates would give the same total. This test therefore does not check their order.
        const QString t = flat(run(PdfReportService::generateOfferLetter(
            client(), profile(), letter(), project(), offeredTotal(planTotal, ReportRates{11, 10}))));
        // The words follow the printed whole rupiah, 15.250.901, not the next hundred that the
        // cost plan recap words.
        QVERIFY2(t.contains(amount), qPrintable(amount + " in\n" + t));
    }

    // Without a profile the company line stays as an empty line; without an address the letter
    // names "lokasi proyek".
    void offerLetterWithoutProfileOrAddress() {
        // No company profile and the fixture client, which has no address; the offered total is 0.
        const QByteArray bare =
            run(PdfReportService::generateOfferLetter(client(), std::nullopt, letter(), project(), 0));
        const QString t = flat(bare);
        // Without an address, the recipient block has only the client name before "Di Tempat".
        QVERIFY2(t.contains(QLatin1String("Kepada Yth,\nPT Klien\nDi Tempat\n")), qPrintable(t));
        // Newlines become spaces because the body sentence may wrap between the location and
        // "bersama".
        QVERIFY(QString(t)
                    .replace(QLatin1Char('\n'), QLatin1Char(' '))
                    .contains(QLatin1String("yang berlokasi di lokasi proyek, bersama")));
        // In the text, the closing goes straight from the greeting to the signer, with no company
        // name between them.
        QVERIFY(t.contains(QLatin1String("Hormat Kami,\nBudi Santoso\n")));
        // The same letter with a profile, used to compare the signature spacing.
        const QByteArray full = run(PdfReportService::generateOfferLetter(client(), profile(), letter(), project(), 0));
        // Vertical distance from the closing word to the signer's first name, or -1 when either
        // word is missing, which then fails both checks below.
        const auto gap = [](const QByteArray& pdf) {
            const auto ws = words(pdf);
            const Word* hormat = findWord(ws, QStringLiteral("Hormat"));
            const Word* signer = findWord(ws, QStringLiteral("Budi"));
            return hormat && signer ? signer->y - hormat->y : -1.0;
        };
        // More than 60 points between the closing and the signer leaves room to sign. The equal
        // gap keeps the signer at one height whether a profile is given or not.
        QVERIFY(gap(bare) > 60);
        QCOMPARE(gap(bare), gap(full));
    }
};

QTEST_MAIN(TestProjectReports)
#include "test_project_reports.moc"
