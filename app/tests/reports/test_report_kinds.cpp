// The report table: one row per kind, found by its command-line name and by its sheet key, each
// generator printing its own report from the parts of the input it needs, with the input's rates.
#include "core/services/report_kinds.h"
#include "report_fixture.h"

#include "pdf/document.h"

#include <QtTest>

using namespace reports;

// Every slot shares one store and one report input: initTestCase fills them once, each data row of
// eachKindPrintsItsReport reads them, and the cancellation check works on a copy so the shared
// input stays usable for the rows that follow.
class TestReportKinds : public QObject {
    Q_OBJECT
    Store store_;
    // Holds the client, project, plan, analyses and letter number that every kind's generator
    // takes its parts from.
    ReportInput input_;

private slots:
    // One analysis of 2 x Semen at 125 000 (unit price 250 000), on one task of volume 4 under
    // "Struktur": G = 1 000 000; PPN 12 % = 120 000, overhead 5 % = 50 000.
    void initTestCase() {
        const qint64 zak = store_.unit(QStringLiteral("zak"));
        const qint64 semen = store_.material(QStringLiteral("Semen"), 125000, zak, store_.category("Material"));
        const qint64 analysis = store_.analysis(QStringLiteral("A.1"), QStringLiteral("Beton Kolom"), {{semen, 2}});
        input_.client = client(QStringLiteral("PT Maju"), QStringLiteral("Jl. Sudirman 5"));
        input_.project = project();
        // PPN first, then overhead, as the expected texts read "PPN (12%)" and "Overhead & Profit
        // (5%)".
        input_.rates = {12, 5};
        input_.plan = state(
            {section(QStringLiteral("Struktur"), {item(QStringLiteral("Beton Kolom"), 4, 250000, zak, analysis)})});
        // The analysis reports print from this list, so the check below confirms the one analysis
        // was read back before any row runs.
        input_.analyses = await(store_.repo->getAllAnalysisDetails());
        input_.letter.letterNumber = QStringLiteral("12/SPH/2026");
        QCOMPARE(input_.analyses.size(), 1);
    }

    // Each row gives a kind's id, its command-line name, its sheet key and texts its report must
    // contain; name and key can differ, as with "resource" and "resource_recap".
    void eachKindPrintsItsReport_data() {
        QTest::addColumn<ReportKindId>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("texts");
        // Grand total 1,000,000 + 120,000 + 50,000 = 1,170,000.
        QTest::newRow("rab") << ReportKindId::Rab << "rab"
                             << "detail"
                             << QStringList{"RENCANA ANGGARAN BIAYA (RAB)", "PPN (12%) Rp 120.000",
                                            "Overhead & Profit (5%) Rp 50.000", "GRAND TOTAL Rp 1.170.000"};
        QTest::newRow("recap") << ReportKindId::Recap << "recap"
                               << "recap"
                               << QStringList{"REKAPITULASI RENCANA ANGGARAN BIAYA", "PPN (12%) Rp 120.000",
                                              "GRAND TOTAL Rp 1.170.000", "SATU JUTA SERATUS TUJUH PULUH RIBU RUPIAH"};
        // Semen needed: 2 per unit of work x volume 4 = 8.00 zak; this report's total carries no
        // rates, so it is G alone.
        QTest::newRow("material") << ReportKindId::MaterialNeeds << "material"
                                  << "material"
                                  << QStringList{"DAFTAR KEBUTUHAN BAHAN (RAB PECAH)", "Semen 8.00 zak",
                                                 "GRAND TOTAL: Rp 1.000.000"};
        QTest::newRow("resource") << ReportKindId::ResourceRecap << "resource"
                                  << "resource_recap"
                                  << QStringList{"REKAPITULASI SUMBER DAYA PROYEK", "OVERHEAD & PROFIT (5%) Rp 50.000",
                                                 "PPN (12%) Rp 120.000", "GRAND TOTAL PENAWARAN Rp 1.170.000"};
        QTest::newRow("offer") << ReportKindId::OfferLetter << "offer"
                               << "offer_letter" << QStringList{": 12/SPH/2026", "PT Maju", "Rp 1.170.000"};
        // The analysis unit price with overhead: 250,000 + 5 % = 262,500.
        QTest::newRow("analysis detailed")
            << ReportKindId::AnalysisDetailed << "analysis-detailed"
            << "detailed"
            << QStringList{"DAFTAR RINCIAN ANALISA SATUAN PEKERJAAN", "(Termasuk Overhead & Profit 5%)",
                           "Harga Satuan Pekerjaan Rp 262.500"};
        QTest::newRow("analysis recap") << ReportKindId::AnalysisPriceRecap << "analysis-recap"
                                        << "recap_base"
                                        << QStringList{"DAFTAR REKAPITULASI HARGA ANALISA", "Rp 250.000"};
        // The base, its 5 % overhead and their sum stand side by side in one row.
        QTest::newRow("analysis overhead")
            << ReportKindId::AnalysisListWithOverhead << "analysis-overhead"
            << "recap_overhead"
            << QStringList{"DAFTAR ANALISA HARGA SATUAN", "(Termasuk Overhead & Profit 5%)",
                           "Rp 250.000 Rp 12.500 Rp 262.500"};
    }
    void eachKindPrintsItsReport() {
        QFETCH(ReportKindId, id);
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QStringList, texts);
        // Lookups by id, name and key are compared by address, so all three must hand back the
        // same row of the table, not a copy.
        const ReportKind& kind = reportKind(id);
        QVERIFY(kind.id == id);
        QCOMPARE(kind.name, name);
        QCOMPARE(kind.key, key);
        QCOMPARE(reportKindByName(name), &kind);
        QCOMPARE(reportKindByKey(key), &kind);
        // The failure message shows the missing text above the whole flattened report.
        const QString text = flat(run(kind.generate(input_, store_.repo)));
        for (const QString& t : texts) QVERIFY2(text.contains(t), qPrintable(t + "\n" + text));

        // The asker's cancellation reaches the writer of every kind: cancelled, it gives no bytes.
        ReportInput cancelled = input_;
        // A fresh Cancellation replaces the one carried over from input_, so cancelling it must
        // leave input_'s own uncancelled, as the check after the throw confirms.
        cancelled.cancel = pdf::Cancellation();
        cancelled.cancel.cancel();
        QVERIFY_THROWS_EXCEPTION(pdf::Cancelled, run(kind.generate(cancelled, store_.repo)));
        QVERIFY(!input_.cancel.isCancelled());
    }

    // Every row has an id of its own, and the command line and the sheets know no other text.
    void theTableHasOneRowPerKind() {
        // Eight rows, one for each data row of eachKindPrintsItsReport.
        QCOMPARE(allReportKinds().size(), 8);
        for (const ReportKind& k : allReportKinds()) QCOMPARE(&reportKind(k.id), &k);
        // Names and keys are looked up exactly: a key given as a name, an upper-case name, a name
        // given as a key and the empty key all find nothing.
        QCOMPARE(reportKindByName(u"resource_recap"), nullptr);
        QCOMPARE(reportKindByName(u"RAB"), nullptr);
        QCOMPARE(reportKindByKey(u"rab"), nullptr);
        QCOMPARE(reportKindByKey(u""), nullptr);
    }
};

QTEST_MAIN(TestReportKinds)
#include "test_report_kinds.moc"
