// The report builder: eight reports, each a pure function from the plain records the asking page
// hands in (report_input.h) to the bytes of a PDF document. It writes no file, shows nothing and
// keeps nothing between calls (only the money format, built once). Errors of the repository or of
// the document writer reach the caller unchanged. Each report is laid out and written on a thread
// of its own while the caller's thread goes on; cancelling `cancel` stops it there, and the task
// fails with pdf::Cancelled. Each report has a source file of its own
// (pdf_report_<name>.cpp) over the shared blocks of pdf_report_common; the kinds the pages offer
// are the table of report_kinds.h.
#pragma once

#include "core/database/records.h"
#include "core/models/offer_letter_data.h"
#include "core/services/report_input.h"
#include "features/rab/data/rab_models.h"
#include "features/rab/data/rab_repository.h"
#include "pdf/cancellation.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace venkora {

class PdfReportService {
public:
    PdfReportService() = delete;

    // ---- cost plan reports ----
    static QCoro::Task<QByteArray> generateRabReport(Client client, std::optional<CompanyProfile> profile,
                                                     Project project, ReportCostPlan plan,
                                                     std::shared_ptr<RabRepository> repository, double overheadRate,
                                                     double ppnRate, pdf::Cancellation cancel = {});
    static QCoro::Task<QByteArray> generateRecapReport(Client client, std::optional<CompanyProfile> profile,
                                                       Project project, ReportCostPlan plan, double overheadRate,
                                                       double ppnRate, pdf::Cancellation cancel = {});

    // ---- analysis reports ----
    static QCoro::Task<QByteArray> generateDetailedAnalysisReport(QList<AnalysisDetailWithItems> details,
                                                                  std::optional<CompanyProfile> profile,
                                                                  std::shared_ptr<RabRepository> repository,
                                                                  double overheadRate, pdf::Cancellation cancel = {});
    static QCoro::Task<QByteArray> generateAnalysisListWithOverheadReport(QList<AnalysisDetailWithItems> details,
                                                                          std::optional<CompanyProfile> profile,
                                                                          double overheadRate,
                                                                          pdf::Cancellation cancel = {});
    static QCoro::Task<QByteArray> generateAnalysisPriceRecapReport(QList<AnalysisDetailWithItems> details,
                                                                    std::optional<CompanyProfile> profile,
                                                                    pdf::Cancellation cancel = {});

    // ---- material needs, resource recap, offer letter ----
    static QCoro::Task<QByteArray> generateMaterialNeedsReport(Client client, std::optional<CompanyProfile> profile,
                                                               Project project,
                                                               std::shared_ptr<RabRepository> repository,
                                                               QList<ReportTaskRow> tasks,
                                                               pdf::Cancellation cancel = {});
    // The plan's cost split into material, labour and equipment at the prices the cost plan
    // uses, then the cost plan's subtotal, overhead, PPN and grand total: the offered total.
    static QCoro::Task<QByteArray> generateResourceRecapReport(Client client, std::optional<CompanyProfile> profile,
                                                               Project project, ReportCostPlan plan,
                                                               std::shared_ptr<RabRepository> repository,
                                                               double overheadRate, double ppnRate,
                                                               pdf::Cancellation cancel = {});
    static QCoro::Task<QByteArray> generateOfferLetter(Client client, std::optional<CompanyProfile> profile,
                                                       OfferLetterData offerData, Project project, double offeredTotal,
                                                       pdf::Cancellation cancel = {});

    // ---- number texts shared by every report ----
    // Every rounding below is roundDecimal's (core/utils/decimal_rounding.h): a computed value
    // within a few units in its last place of a decimal half counts as that half, and halves go
    // away from zero.
    // "Rp 1.234.568": whole rupiah, "-Rp 1.235" below zero; "Rp 0" when the amount is not finite.
    // 1.005 x 1100 (1105.4999999999998 in doubles) prints as Rp 1.106.
    static QString formatMoney(double amount);
    // Fixed-point with "." and no grouping: volumes (2), coefficients (3), shares (1).
    static QString formatFixed(double value, int decimals);
    // A rate with the decimals it has and no more: "12.5", "11", "0".
    static QString formatRate(double rate);
    // "dd/MM/yyyy".
    static QString formatDate(const QDateTime& date);
    // Indonesian words of n; a remainder of 0 leaves its (empty) words in place, spaces and all.
    static QString _terbilang(qint64 n);
    // Roman numeral of n from I, IV, V, IX and X only; empty below 1.
    static QString _toRoman(qint64 n);
    // The words box's text: the whole rupiah that formatMoney prints for the amount, worded,
    // upper-cased, + " RUPIAH"; amounts of 10^12 and above and non-finite amounts give " RUPIAH"
    // alone.
    static QString amountInWords(double amount);
    // The ceiling of the amount in whole rupiah, its noise snapped first (110000.00000000001 is
    // 110000, 12.2 is 13).
    static double ceilingRupiah(double amount);
    // The smallest multiple of 100 not below ceilingRupiah(x).
    static double roundUpToHundred(double x);
};

}  // namespace venkora
