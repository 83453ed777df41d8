// The analyses with their base price, overhead and price with overhead.
#include "core/services/pdf_report_common.h"

namespace venkora {

// One banded table: number, code, name, base, overhead and base plus overhead.
QCoro::Task<QByteArray> PdfReportService::generateAnalysisListWithOverheadReport(QList<AnalysisDetailWithItems> details,
                                                                                 std::optional<CompanyProfile> profile,
                                                                                 double overheadRate,
                                                                                 pdf::Cancellation cancel) {
    using namespace pdf_report;
    requireFinite(details, overheadRate);
    Flow flow(40);
    flow.add(_buildHeader(profile))
        .add(titleBlock(QStringLiteral("DAFTAR ANALISA HARGA SATUAN"), 16, overheadSubtitle(overheadRate)));
    auto t = bandTable({Column{30, 0}, Column{60, 0}, Column{0, 1}, Column{80, 0}, Column{60, 0}, Column{85, 0}},
                       {QStringLiteral("NO"), QStringLiteral("KODE"), QStringLiteral("URAIAN"), QStringLiteral("DASAR"),
                        QStringLiteral("OVH"), QStringLiteral("TOTAL")},
                       {Align::Center, Align::Center, Align::Center, Align::Right, Align::Right, Align::Right}, kOrange,
                       style(9, true), 1, kBorderGrey);
    int n = 0;
    for (const AnalysisDetailWithItems& d : details) {
        ++n;
        const double base = d.total;
        // At a rate of 10 and a base of 150000, the overhead is 15000 and the total 165000. Here
        // the total is base + overhead, not a single product.
        const double overhead = overheadRate / 100 * base;
        t->rows.append(
            Row{{numberCell(QString::number(n), Align::Center), _buildTableCell(d.analysis.sniCode, Align::Center),
                 _buildTableCell(d.analysis.name), numberCell(money(base), Align::Right),
                 numberCell(money(overhead), Align::Right, style(9, false, kMidGrey)),
                 numberCell(money(base + overhead), Align::Right, style(10, true))},
                n % 2 == 1 ? kCyan : pdf::kWhite});
    }
    flow.add(t);
    co_return co_await flow.write(cancel);
}

}  // namespace venkora
