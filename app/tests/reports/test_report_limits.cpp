// Reports at the edges of size: amounts of trillions of rupiah, fifty sections, names of ten
// thousand characters, invisible characters, totals that are not numbers; read back from PDFs.
#include "report_fixture.h"

#include "pdf/document.h"

#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using namespace reports;

namespace {

// How often `text` stands in `all` as a whole number: not touching another digit or a point.
int wholeCount(const QString& all, const QString& text) {
    const QRegularExpression re(QStringLiteral("(?<![\\d.])") + QRegularExpression::escape(text) +
                                QStringLiteral("(?![\\d.])"));
    int n = 0;
    for (auto it = re.globalMatch(all); it.hasNext(); it.next()) ++n;
    return n;
}

// Every "Rp" followed by a complete grouped amount, and how many there are.
int moneyTexts(const QString& all) {
    int n = 0;
    static const QRegularExpression re(QStringLiteral("Rp \\d{1,3}(\\.\\d{3})*(?![\\d.])"));
    for (auto it = re.globalMatch(all); it.hasNext(); it.next()) ++n;
    return n;
}

// Ten thousand characters of words, "AWAL" first and "AKHIR" last.
QString longName() {
    QString name = QStringLiteral("AWAL");
    for (int i = 1; name.size() < 9980; ++i) name += QStringLiteral(" Gedung%1").arg(i);
    name += QStringLiteral(" ") + QString(9993 - name.size(), QLatin1Char('x')) + QStringLiteral(" AKHIR");
    return name;
}

QString oneLine(const QString& flatText) { return QString(flatText).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

// Every word of `name` stands in `text`, whole and in order (other cells' texts may stand
// between them where they share a line).
bool wordsInOrder(const QString& text, const QString& name) {
    qsizetype at = 0;
    for (const QString& w : name.split(QLatin1Char(' '))) {
        const qsizetype found = text.indexOf(QLatin1Char(' ') + w + QLatin1Char(' '), std::max<qsizetype>(0, at - 1));
        if (found < 0) return false;
        at = found + w.size() + 1;
    }
    return true;
}

}  // namespace

class TestReportLimits : public QObject {
    Q_OBJECT
    Store store_;
    qint64 m3_ = 0;

    QByteArray rab(const ReportCostPlan& s, const Project& p = project(), const Client& c = client()) {
        return run(PdfReportService::generateRabReport(c, std::nullopt, p, s, store_.repo, 10, 11));
    }
    QByteArray recap(const ReportCostPlan& s, const Project& p = project()) {
        return run(PdfReportService::generateRecapReport(client(), std::nullopt, p, s, 10, 11));
    }

private slots:
    void initTestCase() { m3_ = store_.unit(QStringLiteral("m3")); }

    // Fifteen sections of three tasks reaching ten trillion rupiah a task: every amount, volume
    // and section numeral reads back whole, none split between its digits.
    void trillionPlanReadsBackWhole() {
        QList<ReportSection> sections;
        for (int k = 1; k <= 15; ++k)
            sections << section(QStringLiteral("Bagian %1").arg(k),
                                {item(QStringLiteral("Galian %1").arg(k), 152340.50, 20669, m3_),
                                 item(QStringLiteral("Struktur %1").arg(k), 1, 9999999999999.0, m3_),
                                 item(QStringLiteral("Finishing %1").arg(k), 2, 1234567890, m3_)});
        const ReportCostPlan plan = state(sections);
        const QByteArray pdf = rab(plan);
        const QString t = flat(pdf);
        // 152340.5 x 20669 = 3,148,725,794.5; a section: 10,005,617,861,573.5; the plan fifteen of
        // them, 150,084,267,923,602.5; PPN 11% 16,509,269,471,596.275, overhead 10%
        // 15,008,426,792,360.25, grand total 181,601,964,187,559.025.
        const QList<std::pair<QString, int>> expected = {
            {"Rp 20.669", 15},
            {"Rp 3.148.725.795", 15},
            {"Rp 9.999.999.999.999", 30},
            {"Rp 1.234.567.890", 15},
            {"Rp 2.469.135.780", 15},
            {"Rp 10.005.617.861.574", 15},
            {"Rp 150.084.267.923.603", 1},
            {"Rp 16.509.269.471.596", 1},
            {"Rp 15.008.426.792.360", 1},
            {"Rp 181.601.964.187.559", 1},
            {"152340.50", 15},
        };
        int money = 0;
        for (const auto& [text, count] : expected) {
            QVERIFY2(wholeCount(t, text) == count, qPrintable(text + QStringLiteral(" in\n") + t));
            if (text.startsWith(QLatin1String("Rp"))) money += count;
        }
        QCOMPARE(moneyTexts(t), money);
        QCOMPARE(t.count(QLatin1String("Rp")), money);
        for (const char* numeral : {"I", "IV", "VIII", "XIV", "XV"})
            QVERIFY2(t.contains(QRegularExpression(QStringLiteral("(^|\\n)%1 Bagian").arg(QLatin1String(numeral)))),
                     numeral);

        const QString r = flat(recap(plan));
        QCOMPARE(wholeCount(r, QStringLiteral("Rp 3.148.725.795")), 15);
        QCOMPARE(wholeCount(r, QStringLiteral("Rp 181.601.964.187.559")), 1);
        // 45 task amounts and the summary's subtotal, PPN, overhead, grand total and its next hundred.
        QCOMPARE(moneyTexts(r), 45 + 5);
        QCOMPARE(r.count(QLatin1String("Rp")), 45 + 5);

        QCOMPARE(rab(plan), pdf);  // the same plan gives the same bytes
    }

    // Section numbers up to L stay on one line in the "No" column.
    void fiftySectionNumerals() {
        QList<ReportSection> sections;
        for (int k = 1; k <= 50; ++k) sections << section(QStringLiteral("Seksi"), {});
        const QString t = flat(rab(state(sections)));
        for (const char* numeral : {"VIII", "XI", "XXXVIII", "XXXXVIII", "XXXXIX", "XXXXX"})
            QVERIFY2(t.contains(QStringLiteral("\n%1 Seksi Rp 0\n").arg(QLatin1String(numeral))),
                     qPrintable(QLatin1String(numeral) + QStringLiteral(" in\n") + t));
    }

    // A ten-thousand-character project name prints whole in every project report, over as many
    // pages as it needs; the analysis reports take a name as long, and each rerun gives the same bytes.
    void longNamesInEveryReport() {
        const QString name = longName();
        QCOMPARE(name.size(), 10000);
        Project p = project(name);
        Store s;
        const qint64 kg = s.unit("kg");
        const qint64 semen = s.material(QStringLiteral("Semen"), 1000, kg, s.category(QStringLiteral("Bahan")));
        const qint64 a = s.analysis(QStringLiteral("A.1"), name, {{semen, 2}});
        const QList<ReportTaskRow> tasks{item(name, 3, 2000, kg, a)};
        const ReportCostPlan plan = state({section(name, tasks)});
        OfferLetterData letter;
        letter.letterNumber = QStringLiteral("1/SPH");
        letter.subject = name;
        letter.signerName = QStringLiteral("Budi");
        const QList<AnalysisDetailWithItems> details = await(s.repo->getAllAnalysisDetails());

        const QList<std::pair<const char*, std::function<QByteArray()>>> reports = {
            {"rab", [&] { return run(PdfReportService::generateRabReport(client(), {}, p, plan, s.repo, 10, 11)); }},
            {"recap", [&] { return run(PdfReportService::generateRecapReport(client(), {}, p, plan, 10, 11)); }},
            {"material",
             [&] { return run(PdfReportService::generateMaterialNeedsReport(client(), {}, p, s.repo, tasks)); }},
            {"resource",
             [&] { return run(PdfReportService::generateResourceRecapReport(client(), {}, p, plan, s.repo, 10, 11)); }},
            {"offer", [&] { return run(PdfReportService::generateOfferLetter(client(), {}, letter, p, 7260)); }},
            {"detailed analysis",
             [&] { return run(PdfReportService::generateDetailedAnalysisReport(details, {}, s.repo, 10)); }},
            {"analysis list",
             [&] { return run(PdfReportService::generateAnalysisListWithOverheadReport(details, {}, 10)); }},
            {"analysis recap", [&] { return run(PdfReportService::generateAnalysisPriceRecapReport(details, {})); }},
        };
        for (const auto& [kind, make] : reports) {
            QByteArray pdf;
            const QString error = failureOf([&] { pdf = make(); });
            QVERIFY2(error.isEmpty(), qPrintable(QLatin1String(kind) + QStringLiteral(": ") + error));
            QVERIFY2(pdfprobe::pages(pdf) >= 2, kind);
            const QString t = QLatin1Char(' ') + oneLine(flat(pdf));
            QVERIFY2(wordsInOrder(t, name) || wordsInOrder(t, name.toUpper()), kind);
            QCOMPARE(make(), pdf);
        }
    }

    // A name as long as the page's text width wraps under the subject, not under "Perihal".
    void wrappedSubjectIndentsUnderItself() {
        OfferLetterData letter;
        letter.letterNumber = QStringLiteral("1/SPH");
        letter.subject = QStringLiteral("Penawaran Harga ");
        letter.signerName = QStringLiteral("B");
        for (int i = 0; i < 12; ++i) letter.subject += QStringLiteral("Pekerjaan%1 ").arg(i);
        const QByteArray pdf = run(PdfReportService::generateOfferLetter(client(), {}, letter, project(), 0));
        const QList<Word> ws = words(pdf);
        const Word* first = findWord(ws, QStringLiteral("Penawaran"));
        const Word* perihal = findWord(ws, QStringLiteral("Perihal"));
        const Word* last = findWord(ws, QStringLiteral("Pekerjaan11"));
        QVERIFY(first && perihal && last);
        QVERIFY(last->y > first->y + 5);  // wrapped
        const Word* lineStart = nullptr;
        for (const Word& w : ws)
            if (std::abs(w.y - last->y) < 1 && (!lineStart || w.x < lineStart->x)) lineStart = &w;
        QVERIFY(lineStart);
        QCOMPARE(qRound(lineStart->x * 10), qRound(first->x * 10));
        QVERIFY(first->x > perihal->x + 80);
        QVERIFY2(flat(pdf).contains(QLatin1String("Nomor : 1/SPH\n")), qPrintable(flat(pdf)));
    }

    // Zero-width and direction marks leave no "?"; a character outside WinAnsi still does.
    void formatCharactersAreDropped() {
        const QString name = QStringLiteral("PT\u200B Maju\u200E Jaya\u202B\u202C\uFEFF \u6F22");
        const QString t = flat(rab(state({}), project(), client(name)));
        QVERIFY2(t.contains(QStringLiteral("Klien : PT Maju Jaya ?\n")), qPrintable(t));
    }

    // The offer letter and the resource recap word billions as they print them.
    void lettersWordTheirPrintedBillions() {
        const QString letter =
            flat(run(PdfReportService::generateOfferLetter(client(), {}, OfferLetterData{}, project(), 3000000000.4)));
        QVERIFY2(letter.contains(QLatin1String("Rp 3.000.000.000\nTERBILANG:\nTIGA MILYAR RUPIAH\n")),
                 qPrintable(letter));
        Store s;
        const qint64 oh = s.unit("OH");
        const qint64 beton = s.material(QStringLiteral("Beton"), 600000000.5, oh, 0);
        const qint64 a = s.analysis(QStringLiteral("A.1"), QStringLiteral("Cor"), {{beton, 1}});
        const QString recap = flat(run(PdfReportService::generateResourceRecapReport(
            client(), {}, project(), s.plan({item(QStringLiteral("Cor"), 1, 0, {}, a)}), s.repo, 0, 0)));
        // 600,000,000.5 with no overhead and no PPN: printed Rp 600.000.001, worded 600,000,001.
        QVERIFY2(recap.contains(QLatin1String("GRAND TOTAL PENAWARAN Rp 600.000.001\nTERBILANG:\n"
                                              "ENAM RATUS JUTA SATU RUPIAH\n")),
                 qPrintable(recap));
    }

    // From Rp 1.000.000.000.000 the amount has no words; the box says so rather than reading
    // " RUPIAH" alone. Just below, the words stand as before.
    void wordsBoxBeyondTheWordsSaysWhy_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("box");
        const QString none = QStringLiteral(
            "TERBILANG:\nJumlah satu triliun rupiah atau lebih tidak dieja dengan huruf; lihat angkanya di atas.\n");
        QTest::newRow("a trillion") << 1e12 << "Rp 1.000.000.000.000\n" + none;
        QTest::newRow("half a rupiah below, printed as a trillion")
            << 999999999999.5 << "Rp 1.000.000.000.000\n" + none;
        QTest::newRow("far beyond") << 2.5e14 << "Rp 250.000.000.000.000\n" + none;
        QTest::newRow("below")
            << 999999999999.0
            << "Rp 999.999.999.999\nTERBILANG:\nSEMBILAN RATUS SEMBILAN PULUH SEMBILAN MILYAR SEMBILAN "
               "RATUS SEMBILAN PULUH SEMBILAN JUTA SEMBILAN RATUS SEMBILAN PULUH SEMBILAN RIBU "
               "SEMBILAN RATUS SEMBILAN PULUH SEMBILAN RUPIAH\n";
    }
    void wordsBoxBeyondTheWordsSaysWhy() {
        QFETCH(double, amount);
        QFETCH(QString, box);
        const QString letter =
            flat(run(PdfReportService::generateOfferLetter(client(), {}, OfferLetterData{}, project(), amount)));
        // The words may wrap; compared as one line.
        const auto line = [](QString t) { return t.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
        QVERIFY2(line(letter).contains(line(box)), qPrintable(letter));
    }

    // A total that is not a number is refused with a message, not printed as "Rp 0".
    void totalsThatAreNotNumbersAreRefused() {
        const auto huge = state({section(std::nullopt, {item(QStringLiteral("Urugan"), 1e308, 1e10)})});
        QVERIFY(std::isinf(huge.grandTotal));
        const QString expected = QStringLiteral(
            "Exception: Laporan tidak dapat dibuat: ada jumlah yang terlalu besar atau bukan angka. Periksa volume "
            "dan harga pekerjaan.");
        QCOMPARE(failureOf([&] { rab(huge); }), expected);
        QCOMPARE(failureOf([&] { recap(huge); }), expected);
        QCOMPARE(failureOf([&] {
                     run(PdfReportService::generateOfferLetter(client(), {}, OfferLetterData{}, project(), NAN));
                 }),
                 expected);
    }

    // The writer's own failure reaches the user in Indonesian: one line taller than a page.
    void writerErrorsAreIndonesian() {
        pdf::Document doc;
        doc.add(pdf::text(QStringLiteral("X"), pdf::TextStyle{700}));
        QCOMPARE(failureOf([&] { doc.toPdf(); }), QStringLiteral("Sebagian dokumen terlalu tinggi untuk satu halaman"));
    }
};

QTEST_MAIN(TestReportLimits)
#include "test_report_limits.moc"
