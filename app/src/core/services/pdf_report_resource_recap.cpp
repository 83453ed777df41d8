// The project's cost split into material, labour and equipment, with overhead and PPN: the offer.
#include "core/services/pdf_report_common.h"
#include "core/utils/compensated_sum.h"

namespace venkora {

namespace pdf_report {
namespace {

// Groups of the resource recap; its labour words differ from the analysis report's.
AnalysisGroup resourceGroup(const RabMaterial& material, const QHash<qint64, QString>& categories) {
    // Id 0 is Material without any lookup. An id absent from categories gives an empty name, which
    // matches no word and so also ends in Material.
    if (material.categoryId == 0) return AnalysisGroup::Material;
    const QString name = categories.value(material.categoryId).toLower();
    // The lowered name makes the match case-insensitive. Labour words are tested before equipment
    // words, so a category such as Sewa Tukang counts as Labour.
    for (const char* word : {"upah", "tenaga", "tukang", "pekerja", "mandor"})
        if (name.contains(QLatin1String(word))) return AnalysisGroup::Labour;
    if (name.contains(QLatin1String("alat"))) return AnalysisGroup::Equipment;
    if (name.contains(QLatin1String("sewa")) || name.contains(QLatin1String("equipment")))
        return AnalysisGroup::Equipment;
    return AnalysisGroup::Material;
}

Row _buildResourceRow(const QString& label, double sum, double subtotal) {
    // Share of sum in subtotal to one decimal: 600,000 of 1,000,000 gives 60.0%. A zero subtotal
    // gives 0.0% instead of dividing by zero.
    const double share = subtotal == 0 ? 0.0 : sum / subtotal * 100;
    return Row{{_buildTableCell(label), numberCell(money(sum), Align::Right),
                numberCell(PdfReportService::formatFixed(share, 1) + QLatin1Char('%'), Align::Center)},
               {}};
}

}  // namespace
}  // namespace pdf_report

QCoro::Task<QByteArray> PdfReportService::generateResourceRecapReport(
    Client client, std::optional<CompanyProfile> profile, Project project, ReportCostPlan plan,
    std::shared_ptr<RabRepository> repository, double overheadRate, double ppnRate, pdf::Cancellation cancel) {
    using namespace pdf_report;
    auto categoriesFuture = repository->getAllCategories();
    // Category id to name, used by resourceGroup for every item line.
    const QHash<qint64, QString> categories = namesById(co_await categoriesFuture);
    const QList<ReportTaskRow> tasks = plan.tasks();
    // One id per task, in task order. Below, details[i] is read as the analysis of tasks[i], so
    // the reply must hold one entry per task in that same order.
    auto detailsFuture = repository->getAnalysisDetails(analysisIdsOf(tasks));
    const QList<AnalysisDetailWithItems> details = co_await detailsFuture;
    // Each line at the material's current price, as the cost plan's unit prices are: the three
    // groups add up to the plan's subtotal.
    CompensatedSum groups[3];
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const ReportTaskRow& task = tasks[i];
        for (const AnalysisItemWithMaterial& it : details[i].items)
            groups[static_cast<int>(resourceGroup(it.material, categories))].add(it.subtotal * task.volume);
    }
    const double sums[3] = {groups[0].value(), groups[1].value(), groups[2].value()};
    // A NaN or infinite group sum throws here, before the table is built.
    requireFinite({sums[0], sums[1], sums[2]});
    // Subtotal, overhead, PPN and the grand total are the cost plan's own, so the offer this
    // report closes with is the one of the cost plan, its recap and the offer letter.
    const PlanTotals totals = planTotals(plan, overheadRate, ppnRate);
    // The percentages below are shares of the plan's subtotal, the same subtotal the table prints
    // as 100%.
    const double subtotal = totals.subtotal;

    auto t = std::make_shared<pdf::Table>();
    t->columns = {Column{0, 3}, Column{0, 2}, Column{0, 1}};
    t->gridWidth = 1;
    t->gridColor = kBorderGrey;
    // This text is the table's tooTallMessage, set for when the table cannot fit on one page.
    t->tooTallMessage = QStringLiteral("Tabel terlalu panjang untuk satu halaman");
    const TextStyle band = style(12, true, pdf::kWhite);
    t->rows.append(Row{{styledCell(QStringLiteral("KOMPONEN BIAYA"), Align::Left, band),
                        styledCell(QStringLiteral("TOTAL BIAYA"), Align::Right, band),
                        styledCell(QStringLiteral("(%)"), Align::Center, band)},
                       kDarkBlue});
    t->rows.append(_buildResourceRow(QStringLiteral("1. MATERIAL / BAHAN"), sums[0], subtotal));
    t->rows.append(_buildResourceRow(QStringLiteral("2. UPAH TENAGA KERJA"), sums[1], subtotal));
    t->rows.append(_buildResourceRow(QStringLiteral("3. PERALATAN"), sums[2], subtotal));
    const TextStyle bold12 = style(12, true);
    t->rows.append(Row{
        {styledCell(QStringLiteral("SUBTOTAL REAL COST"), Align::Left, bold12),
         numberCell(money(subtotal), Align::Right, bold12), numberCell(QStringLiteral("100%"), Align::Center, bold12)},
        kLightGrey});
    // Builds a row whose label carries the rate through formatRate, e.g. 11 gives PPN (11.0%). The
    // share column shows - on these rows.
    auto rateRow = [](const QString& label, double rate, double amount) {
        return Row{
            {_buildTableCell(label + QStringLiteral(" (") + PdfReportService::formatRate(rate) + QStringLiteral("%)")),
             numberCell(money(amount), Align::Right), _buildTableCell(QStringLiteral("-"), Align::Center)},
            {}};
    };
    t->rows.append(rateRow(QStringLiteral("OVERHEAD & PROFIT"), overheadRate, totals.overhead));
    t->rows.append(rateRow(QStringLiteral("PPN"), ppnRate, totals.ppn));
    // The grand total row and the words below both use the plan's grand total, not a sum made from
    // the three groups.
    t->rows.append(Row{{styledCell(QStringLiteral("GRAND TOTAL PENAWARAN"), Align::Left, bold12),
                        numberCell(money(totals.grandTotal), Align::Right, bold12), emptyCell()},
                       kLightBlue});

    Flow flow(40);
    // The table follows the project box after a 30-point gap; the words for the grand total close
    // the page.
    flow.add(_buildHeader(profile))
        .add(title(QStringLiteral("REKAPITULASI SUMBER DAYA PROYEK"), 16))
        .add(_buildProjectInfo(project, client))
        .add(t, 30)
        .add(_buildTerbilang(totals.grandTotal));
    co_return co_await flow.write(cancel);
}

}  // namespace venkora
