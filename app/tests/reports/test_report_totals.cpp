// Printed totals against decimal arithmetic on the values typed: random plans through the plan's
// own sums and the reports' figures, two plans whose sum is a half read back from the printed
// RAB, recap, resource recap and offer letter, and report rows whose printed quantity times their
// printed price gives their printed amount.
#include "report_fixture.h"

#include "core/services/report_kinds.h"
#include "core/utils/decimal_rounding.h"
#include "features/projects/providers/project_detail_controller.h"
#include "features/projects/providers/project_report_input.h"

#include <QtTest>

#include <random>

using namespace reports;

namespace {

// Exact decimal amounts as whole numbers of a small unit; 128 bits hold every product here.
using Exact = __int128;

// One line as typed: the volume in thousandths, the unit price in hundredths of a rupiah. Its
// amount volume x price is a whole number of 10^-5 rupiah.
struct TypedLine {
    qint64 volume = 0;
    qint64 price = 0;
};
constexpr Exact kAmountUnit = 100000;  // 10^-5 rupiah to the rupiah

// x / unit rounded to a whole number, halves away from zero (x is never negative here).
qint64 roundedTo(Exact x, Exact unit) { return qint64((x + unit / 2) / unit); }

// The money text, written out here: "Rp " and the digits grouped in threes with ".".
QString rupiah(qint64 whole) {
    QString digits = QString::number(whole);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char('.'));
    return QStringLiteral("Rp ") + digits;
}

// The printed figures of a plan whose exact sum is `sum` (10^-5 rupiah), with rates in
// hundredths of a percent: PPN and overhead are sum x rate / 10^4, in 10^-9 rupiah.
struct Figures {
    qint64 subtotal, ppn, overhead, grandTotal;
};
Figures figuresOf(Exact sum, qint64 ppnRate, qint64 overheadRate) {
    constexpr Exact unit = 1000000000;
    return {roundedTo(sum, kAmountUnit), roundedTo(sum * ppnRate, unit), roundedTo(sum * overheadRate, unit),
            roundedTo(sum * 10000 + sum * ppnRate + sum * overheadRate, unit)};
}

Exact exactSum(const QList<TypedLine>& lines) {
    Exact sum = 0;
    for (const TypedLine& l : lines) sum += Exact(l.volume) * l.price;
    return sum;
}

// The lines as the repository gives them to the plan (each analysis priced at the typed price),
// the sections taken in turn from `groups` (none: no section).
QList<ProjectTaskWithAnalysis> repositoryRows(const QList<TypedLine>& lines, const QList<ProjectGroup>& groups) {
    QList<ProjectTaskWithAnalysis> rows;
    rows.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ProjectTaskWithAnalysis row;
        row.task.id = i + 1;
        row.task.volume = double(lines[i].volume) / 1000;
        if (!groups.isEmpty()) row.task.groupId = groups[i % groups.size()].id;
        row.unitPrice = double(lines[i].price) / 100;
        rows.append(row);
    }
    return rows;
}

// The inverse of c modulo m (c and m coprime).
qint64 inverseModulo(qint64 c, qint64 m) {
    qint64 t = 0, nt = 1, r = m, nr = c % m;
    while (nr != 0) {
        const qint64 q = r / nr;
        t = std::exchange(nt, t - q * nt);
        r = std::exchange(nr, r - q * nr);
    }
    return (t % m + m) % m;
}

// A plan of `count` lines from `seed`: volumes up to 1000 with 0 to 3 decimals, prices whole or
// with sen, all lines together well inside the range where a double tells a half of a rupiah
// from its neighbours at 10^-5. With `half`, the last line makes the exact sum a half.
QList<TypedLine> randomPlan(std::mt19937_64& random, int count, bool half) {
    static const qint64 kStep[] = {1000, 100, 10, 1};  // 0, 1, 2 or 3 decimals
    const qint64 priceCap = std::max<qint64>(200, 1000000000 / count);
    QList<TypedLine> lines;
    Exact sum = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 step = kStep[random() % 4];
        TypedLine l;
        l.volume = std::max(step, qint64(1 + random() % 1000000) / step * step);
        l.price = qint64(1 + random() % priceCap);
        if (random() % 2) l.price = std::max<qint64>(100, l.price / 100 * 100);  // whole rupiah
        if (half && i == count - 1) {
            // volume x price = 0.5 - (the sum's fraction) modulo one rupiah, with a price in sen
            // that has an inverse modulo 10^5 (neither even nor a multiple of 5).
            const qint64 wanted =
                qint64(((kAmountUnit / 2 - sum % kAmountUnit) % kAmountUnit + kAmountUnit) % kAmountUnit);
            l.price |= 1;
            if (l.price % 5 == 0) l.price += 2;
            l.volume = wanted * inverseModulo(l.price % kAmountUnit, kAmountUnit) % kAmountUnit;
            if (l.volume == 0) l.volume = qint64(kAmountUnit);
        }
        sum += Exact(l.volume) * l.price;
        lines.append(l);
    }
    return lines;
}

// A plan of `count` lines from `seed` whose exact sum is `total` (in sen): volumes up to
// `maxVolume` thousandths at prices of whole tens of rupiah, and a last line of volume 1 at the
// price that makes up the rest.
QList<TypedLine> planSummingTo(quint64 seed, int count, qint64 total, qint64 maxVolume) {
    std::mt19937_64 random(seed);
    QList<TypedLine> lines;
    Exact sum = 0;
    for (int i = 0; i < count - 1; ++i) {
        TypedLine l;
        l.volume = qint64(1 + random() % quint64(maxVolume));
        l.price = 1000 * qint64(1000 + random() % 99001);
        sum += Exact(l.volume) * l.price;
        lines.append(l);
    }
    lines.append(TypedLine{1000, qint64((Exact(total) * 1000 - sum) / 1000)});
    return lines;
}

// The rupiah a plain left-to-right sum of the lines prints.
qint64 plainSumPrinted(const QList<TypedLine>& lines) {
    double sum = 0;
    for (const TypedLine& l : lines) sum = sum + (double(l.volume) / 1000) * (double(l.price) / 100);
    return qint64(roundDecimal(sum));
}

QString oneLine(const QString& text) { return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

// A project of the typed lines in a real store, each line on an analysis of one material at its
// price, read back and arranged as the project page does; the report input as the launcher
// makes it (no company profile: PPN 11 and overhead 10).
struct StoredPlan {
    Store store;
    ReportInput input;

    explicit StoredPlan(const QList<TypedLine>& lines) {
        const qint64 unit = store.unit(QStringLiteral("m3"));
        const qint64 client =
            await(store.repo->addClient(ClientsCompanion::insert({.name = QStringLiteral("PT Klien")})));
        const qint64 project = await(store.repo->createProject(
            ProjectsCompanion::insert({.name = QStringLiteral("Gedung"), .clientId = client})));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString name = QStringLiteral("Pekerjaan %1").arg(i + 1);
            const qint64 m = store.material(name, double(lines[i].price) / 100, unit, 0);
            const qint64 a = store.analysis(QStringLiteral("A.%1").arg(i + 1), name, {{m, 1}}, unit);
            await(store.repo->addProjectTask(ProjectTasksCompanion::insert(
                {.projectId = project, .analysisId = a, .volume = double(lines[i].volume) / 1000})));
        }
        const ProjectWithClient pwc = await(store.repo->getProjectWithClient(project));
        const ProjectDetailState state = makeProjectDetailState(
            pwc.project, await(store.repo->getProjectTasks(project)), await(store.repo->getProjectGroups(project)));
        input.client = pwc.client;
        input.project = pwc.project;
        input.rates = reportRates(std::nullopt);
        input.plan = reportCostPlan(state);
        input.letter.letterNumber = QStringLiteral("1/SPH");
        input.letter.signerName = QStringLiteral("Budi");
    }
    QString report(ReportKindId kind) { return oneLine(flat(run(reportKind(kind).generate(input, store.repo)))); }
};

// One row's quantity, price and amount as printed: "1.455 m3 Rp 5.255.260 Rp 7.646.403" at the
// end of a line (the unit, when the row has one there, between the quantity and the price).
struct PrintedRow {
    QString quantity;
    qint64 price = 0, amount = 0;
};
QList<PrintedRow> printedRows(const QString& flatText) {
    static const QRegularExpression row(QStringLiteral("(?:^| )(\\d+\\.\\d+) (?:\\S+ )?Rp ([\\d.]+) Rp ([\\d.]+)$"));
    QList<PrintedRow> out;
    for (const QString& line : flatText.split(QLatin1Char('\n'))) {
        const auto m = row.match(line);
        if (!m.hasMatch()) continue;
        out.append({m.captured(1), m.captured(2).remove(QLatin1Char('.')).toLongLong(),
                    m.captured(3).remove(QLatin1Char('.')).toLongLong()});
    }
    return out;
}
// quantity x price from the printed texts, exactly, rounded to the rupiah.
qint64 printedProduct(const PrintedRow& r) {
    const qsizetype point = r.quantity.indexOf(QLatin1Char('.'));
    const int places = int(r.quantity.size() - point - 1);
    const Exact digits = QString(r.quantity).remove(QLatin1Char('.')).toLongLong();
    Exact unit = 1;
    for (int i = 0; i < places; ++i) unit *= 10;
    return roundedTo(digits * r.price, unit);
}

}  // namespace

class TestReportTotals : public QObject {
    Q_OBJECT
private slots:
    // 10,000 plans of 1 to 600 lines, half of them with an exact sum of a half rupiah: every
    // section total, the subtotal, PPN, overhead and the grand total as the plan and the reports
    // compute and print them equal the decimal figures of the typed values.
    void randomPlansPrintTheirExactTotals() {
        std::mt19937_64 random(20261218);
        const QList<ProjectGroup> groups{ProjectGroup{.id = 1, .name = QStringLiteral("A")},
                                         ProjectGroup{.id = 2, .name = QStringLiteral("B")},
                                         ProjectGroup{.id = 3, .name = QStringLiteral("C")}};
        int halves = 0, plainWrong = 0;
        for (int plan = 0; plan < 10000; ++plan) {
            const int count = int(1 + random() % 600);
            const QList<TypedLine> lines = randomPlan(random, count, plan % 2 == 0);
            // Rates of whole percent as the defaults, or typed with two decimals (12,25).
            const bool typedRates = random() % 3 == 0;
            const qint64 ppn = typedRates ? qint64(random() % 2500) : 1100;
            const qint64 overhead = typedRates ? qint64(random() % 2500) : 1000;

            const ProjectDetailState state = makeProjectDetailState(Project{}, repositoryRows(lines, groups), groups);
            const ReportCostPlan costPlan = reportCostPlan(state);
            const ReportRates rates{ppn / 100.0, overhead / 100.0};
            const PlanTotals totals = costPlanTotals(costPlan.grandTotal, rates);

            const Exact sum = exactSum(lines);
            if (sum % kAmountUnit == kAmountUnit / 2) ++halves;
            if (plainSumPrinted(lines) != roundedTo(sum, kAmountUnit)) ++plainWrong;
            const Figures exact = figuresOf(sum, ppn, overhead);
            const auto printsExactly = [&](double value, Exact exactValue, const char* what) {
                const QString printed = PdfReportService::formatMoney(value);
                const QString expected = rupiah(qint64(exactValue));
                if (printed == expected) return true;
                qWarning("plan %d of %d lines: %s printed %s, exactly %s", plan, count, what, qPrintable(printed),
                         qPrintable(expected));
                return false;
            };
            QVERIFY(printsExactly(state.grandTotal, exact.subtotal, "page total"));
            QVERIFY(printsExactly(totals.subtotal, exact.subtotal, "subtotal"));
            QVERIFY(printsExactly(totals.ppn, exact.ppn, "PPN"));
            QVERIFY(printsExactly(totals.overhead, exact.overhead, "overhead"));
            QVERIFY(printsExactly(totals.grandTotal, exact.grandTotal, "grand total"));
            QVERIFY(printsExactly(offeredTotal(costPlan.grandTotal, rates), exact.grandTotal, "offered total"));
            for (int g = 0; g < groups.size(); ++g) {
                QList<TypedLine> ofSection;
                for (qsizetype i = g; i < lines.size(); i += groups.size()) ofSection.append(lines[i]);
                QVERIFY(printsExactly(costPlan.sections[g].totalCost(), roundedTo(exactSum(ofSection), kAmountUnit),
                                      "section total"));
            }
        }
        QCOMPARE(halves, 5000);
        // The plans are ones where adding plainly goes wrong.
        QVERIFY2(plainWrong > 100, qPrintable(QString::number(plainWrong)));
    }

    // A 120-item plan of Rp 15.225.715.451,50 and a 40-line plan of Rp 922.586.125,50 (both exact
    // sums, a half), stored and printed: the RAB, the recap, the resource recap and the offer
    // letter show the same figures, rounded up at the half, and the words state them.
    void plansOfAHalfPrintTheSameFigures_data() {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("total");  // sen
        QTest::addColumn<qint64>("maxVolume");
        QTest::addColumn<QStringList>("summary");  // subtotal, PPN, overhead, grand total
        QTest::addColumn<QString>("rounded");      // the recap's DIBULATKAN
        QTest::addColumn<QString>("words");        // of the grand total
        QTest::addColumn<QString>("roundedWords");
        // PPN 1.674.828.699,665; overhead 1.522.571.545,15; grand total 18.423.115.696,315.
        QTest::newRow("120 items") << quint64(87) << 120 << qint64(1522571545150) << qint64(400000)
                                   << QStringList{"Rp 15.225.715.452", "Rp 1.674.828.700", "Rp 1.522.571.545",
                                                  "Rp 18.423.115.696"}
                                   << "Rp 18.423.115.700"
                                   << "DELAPAN BELAS MILYAR EMPAT RATUS DUA PULUH TIGA JUTA SERATUS LIMA BELAS RIBU "
                                      "ENAM RATUS SEMBILAN PULUH ENAM RUPIAH"
                                   << "DELAPAN BELAS MILYAR EMPAT RATUS DUA PULUH TIGA JUTA SERATUS LIMA BELAS RIBU "
                                      "TUJUH RATUS RUPIAH";
        // PPN 101.484.473,805; overhead 92.258.612,55; grand total 1.116.329.211,855.
        QTest::newRow("40 lines") << quint64(28) << 40 << qint64(92258612550) << qint64(60000)
                                  << QStringList{"Rp 922.586.126", "Rp 101.484.474", "Rp 92.258.613",
                                                 "Rp 1.116.329.212"}
                                  << "Rp 1.116.329.300"
                                  << "SATU MILYAR SERATUS ENAM BELAS JUTA TIGA RATUS DUA PULUH SEMBILAN RIBU DUA RATUS "
                                     "DUA BELAS RUPIAH"
                                  << "SATU MILYAR SERATUS ENAM BELAS JUTA TIGA RATUS DUA PULUH SEMBILAN RIBU TIGA "
                                     "RATUS RUPIAH";
    }
    void plansOfAHalfPrintTheSameFigures() {
        QFETCH(quint64, seed);
        QFETCH(int, count);
        QFETCH(qint64, total);
        QFETCH(qint64, maxVolume);
        QFETCH(QStringList, summary);
        QFETCH(QString, rounded);
        QFETCH(QString, words);
        QFETCH(QString, roundedWords);
        const QList<TypedLine> lines = planSummingTo(seed, count, total, maxVolume);
        QCOMPARE(qsizetype(lines.size()), qsizetype(count));
        QCOMPARE(exactSum(lines), Exact(total) * 1000);
        QVERIFY(lines.last().price > 0);
        // Added plainly, this plan's sum prints a rupiah low.
        QCOMPARE(rupiah(plainSumPrinted(lines) + 1), summary[0]);

        StoredPlan plan(lines);
        const QString rab = plan.report(ReportKindId::Rab);
        const QString summaryRows = QStringLiteral("Subtotal %1 PPN (11%) %2 Overhead & Profit (10%) %3 GRAND TOTAL %4")
                                        .arg(summary[0], summary[1], summary[2], summary[3]);
        QVERIFY2(rab.contains(summaryRows), qPrintable(rab.right(400)));
        const QString recap = plan.report(ReportKindId::Recap);
        QVERIFY2(recap.contains(summaryRows + QStringLiteral(" DIBULATKAN ") + rounded +
                                QStringLiteral(" TERBILANG: ") + roundedWords),
                 qPrintable(recap.right(600)));
        const QString resources = plan.report(ReportKindId::ResourceRecap);
        QVERIFY2(resources.contains(QStringLiteral("1. MATERIAL / BAHAN %1 100.0%").arg(summary[0])),
                 qPrintable(resources));
        QVERIFY2(resources.contains(QStringLiteral("SUBTOTAL REAL COST %1 100% OVERHEAD & PROFIT (10%) %3 - PPN (11%) "
                                                   "%2 - GRAND TOTAL PENAWARAN %4 TERBILANG: ")
                                        .arg(summary[0], summary[1], summary[2], summary[3]) +
                                    words),
                 qPrintable(resources));
        const QString letter = plan.report(ReportKindId::OfferLetter);
        QVERIFY2(letter.contains(summary[3] + QStringLiteral(" TERBILANG: ") + words), qPrintable(letter));
    }

    // Volumes of three decimals and coefficients of four: every row of the RAB, the material needs
    // and the detailed analysis report multiplies out, printed quantity x printed price giving
    // the printed amount to the rupiah. The prices make whole-rupiah unit prices (Sloof 703.450,
    // Plester 74.340), so that no rounding of a price stands between the figures.
    void rowsMultiplyOut() {
        Store s;
        const qint64 m3 = s.unit(QStringLiteral("m3")), oh = s.unit(QStringLiteral("OH"));
        const qint64 bahan = s.category(QStringLiteral("Bahan")), upah = s.category(QStringLiteral("Upah"));
        const qint64 semen = s.material(QStringLiteral("Semen"), 1600, m3, bahan);
        const qint64 pasir = s.material(QStringLiteral("Pasir"), 280000, m3, bahan);
        const qint64 besi = s.material(QStringLiteral("Besi"), 20000, m3, bahan);
        const qint64 pekerja = s.material(QStringLiteral("Pekerja"), 184000, oh, upah);
        const qint64 mandor = s.material(QStringLiteral("Mandor"), 240000, oh, upah);
        const qint64 sloof =
            s.analysis(QStringLiteral("B.1"), QStringLiteral("Sloof"),
                       {{semen, 327.5}, {pasir, 0.5225}, {besi, 1.0525}, {pekerja, 0.0625}, {mandor, 0.0025}}, m3);
        const qint64 plester = s.analysis(QStringLiteral("B.2"), QStringLiteral("Plester"),
                                          {{semen, 6.2375}, {pasir, 0.0245}, {pekerja, 0.3125}}, m3);
        const qint64 client = await(s.repo->addClient(ClientsCompanion::insert({.name = QStringLiteral("PT Klien")})));
        const qint64 project = await(
            s.repo->createProject(ProjectsCompanion::insert({.name = QStringLiteral("Rumah"), .clientId = client})));
        for (const auto& [a, volume] : QList<std::pair<qint64, double>>{
                 {sloof, 1.455}, {sloof, 2.375}, {plester, 12.125}, {plester, 0.333}, {sloof, 7.0}})
            await(s.repo->addProjectTask(
                ProjectTasksCompanion::insert({.projectId = project, .analysisId = a, .volume = volume})));
        const ProjectWithClient pwc = await(s.repo->getProjectWithClient(project));
        ReportInput input;
        input.client = pwc.client;
        input.project = pwc.project;
        input.plan = reportCostPlan(makeProjectDetailState(pwc.project, await(s.repo->getProjectTasks(project)),
                                                           await(s.repo->getProjectGroups(project))));
        input.analyses = await(s.repo->getAllAnalysisDetails());

        const QList<std::tuple<ReportKindId, int, QString>> reports{
            {ReportKindId::Rab, 5, QStringLiteral("1.455")},
            // Semen: 327.5 x (1.455 + 2.375 + 7) + 6.2375 x (12.125 + 0.333) = 3546.825 + 77.706775.
            {ReportKindId::MaterialNeeds, 5, QStringLiteral("3624.531775")},
            {ReportKindId::AnalysisDetailed, 8, QStringLiteral("0.0025")},
        };
        for (const auto& [kind, rows, held] : reports) {
            const QString text = flat(run(reportKind(kind).generate(input, s.repo)));
            QVERIFY2(text.contains(held), qPrintable(text));
            const QList<PrintedRow> printed = printedRows(text);
            QVERIFY2(printed.size() == rows, qPrintable(text));
            for (const PrintedRow& r : printed)
                QVERIFY2(printedProduct(r) == r.amount, qPrintable(QStringLiteral("%1 x Rp %2 printed as Rp %3 in\n%4")
                                                                       .arg(r.quantity)
                                                                       .arg(r.price)
                                                                       .arg(r.amount)
                                                                       .arg(text)));
        }
    }
};

QTEST_MAIN(TestReportTotals)
#include "test_report_totals.moc"
