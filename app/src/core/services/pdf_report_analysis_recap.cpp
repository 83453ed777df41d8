// The analyses with their base unit price.
#include "core/services/pdf_report_common.h"

namespace venkora {

// One banded table of code, name and base unit price. The rate of 0 makes requireFinite check only
// the totals and the items.
QCoro::Task<QByteArray> PdfReportService::generateAnalysisPriceRecapReport(QList<AnalysisDetailWithItems> details,
                                                                           std::optional<CompanyProfile> profile,
                                                                           pdf::Cancellation cancel) {
    using namespace pdf_report;
    requireFinite(details, 0);
    Flow flow(40);
    flow.add(_buildHeader(profile)).add(title(QStringLiteral("DAFTAR REKAPITULASI HARGA ANALISA"), 16));
    auto t = bandTable({Column{70, 0}, Column{0, 1}, Column{100, 0}},
                       {QStringLiteral("ANALISA"), QStringLiteral("URAIAN PEKERJAAN"), QStringLiteral("HARGA SATUAN")},
                       {Align::Left, Align::Center, Align::Right}, kOrange, style(9, true), 1, kBorderGrey);
    int n = 0;
    for (const AnalysisDetailWithItems& d : details) {
        ++n;
        t->rows.append(Row{{_buildTableCell(d.analysis.sniCode), _buildTableCell(d.analysis.name),
                            numberCell(money(d.total), Align::Right)},
                           n % 2 == 0 ? kCyan : pdf::kWhite});
    }
    flow.add(t);
    co_return co_await flow.write(cancel);
}

}  // namespace venkora
