// The cost plan in short: one line a task, the summary with the rounded total, and that total in words.
#include "core/services/pdf_report_common.h"
#include "core/utils/decimal_rounding.h"

namespace venkora {

namespace pdf_report {
namespace {

BlockPtr _buildRecapTable(const ReportCostPlan& plan) {
    auto t = bandTable({Column{30, 0}, Column{0, 1}, Column{100, 0}},
                       {QStringLiteral("No"), QStringLiteral("Uraian Pekerjaan"), QStringLiteral("Jumlah Harga")},
                       {Align::Center, Align::Left, Align::Right}, kDarkBlue, kHeaderBand, 1, kBorderGrey);
    int n = 0;
    for (const ReportTaskRow& item : plan.tasks())
        t->rows.append(Row{{numberCell(QString::number(++n), Align::Center), _buildTableCell(item.name),
                            numberCell(money(item.amount), Align::Right)},
                           {}});
    return t;
}

}  // namespace
}  // namespace pdf_report

QCoro::Task<QByteArray> PdfReportService::generateRecapReport(Client client, std::optional<CompanyProfile> profile,
                                                              Project project, ReportCostPlan plan, double overheadRate,
                                                              double ppnRate, pdf::Cancellation cancel) {
    using namespace pdf_report;
    const PlanTotals totals = planTotals(plan, overheadRate, ppnRate);
    // The grand total as printed (whole rupiah), raised to the next multiple of 100: the summary
    // prints it as its last row and the words state it.
    const double roundedTotal = roundUpToHundred(roundDecimal(totals.grandTotal));

    Flow flow(40);
    flow.add(_buildHeader(profile))
        .add(title(QStringLiteral("REKAPITULASI RENCANA ANGGARAN BIAYA"), 16))
        .add(_buildProjectInfo(project, client))
        .add(_buildRecapTable(plan))
        .add(_buildSummaryTable(totals.grandTotal, totals.overhead, overheadRate, totals.ppn, ppnRate, totals.subtotal,
                                roundedTotal))
        .add(_buildTerbilang(roundedTotal));
    co_return co_await flow.write(cancel);
}

}  // namespace venkora
