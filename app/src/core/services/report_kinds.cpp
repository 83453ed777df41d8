/*
 * Holds the one table of report kinds and the lookups into it. The table is built on first use and
 * lives until the program ends, so references and pointers into it stay valid. Each row gives, in
 * ReportKind's field order, the id, command-line name, sheet key, title, description, icon, input
 * kind, offered file name and generator. Each generator is a lambda without captures, so it
 * converts to the ReportGenerator function pointer. It receives its own copy of the input and
 * passes the parts it needs to one PdfReportService function. Lookup by id aborts on a missing
 * row, while lookup by name or key returns null.
 */
#include "core/services/report_kinds.h"

#include "core/services/pdf_report_service.h"

namespace venkora {

namespace {

// The generators hand the input's parts to the report's function; they return its task, whose
// frame holds copies of its arguments.
QList<ReportKind> buildKinds() {
    // The project reports come first and the analysis reports after, in their sheets' order. An
    // empty file name makes the save dialog name the file after the project.
    return {
        {ReportKindId::Rab, QStringLiteral("rab"), QStringLiteral("detail"), QStringLiteral("RAB Detail (Lengkap)"),
         QStringLiteral("Laporan rinci per item pekerjaan, volume, dan harga satuan."), QStringLiteral("file"),
         ReportInputKind::ProjectPlan, QString(),
         [](ReportInput in, std::shared_ptr<RabRepository> repo) {
             // The rates go in as overhead and then PPN, not in ReportRates' own order; swapping
             // them would swap the two rates silently.
             return PdfReportService::generateRabReport(in.client, in.profile, in.project, in.plan, repo,
                                                        in.rates.overhead, in.rates.ppn, in.cancel);
         }},
        {ReportKindId::Recap, QStringLiteral("recap"), QStringLiteral("recap"), QStringLiteral("Rekapitulasi RAB"),
         QStringLiteral("Ringkasan total biaya proyek, PPN, dan profit."), QStringLiteral("table"),
         ReportInputKind::ProjectPlan, QString(),
         [](ReportInput in, std::shared_ptr<RabRepository>) {
             return PdfReportService::generateRecapReport(in.client, in.profile, in.project, in.plan, in.rates.overhead,
                                                          in.rates.ppn, in.cancel);
         }},
        {ReportKindId::MaterialNeeds, QStringLiteral("material"), QStringLiteral("material"),
         QStringLiteral("Kebutuhan Bahan (RAB Pecah)"),
         QStringLiteral("Daftar total material yang dibutuhkan untuk belanja."), QStringLiteral("shopping_cart"),
         ReportInputKind::ProjectPlan, QString(),
         [](ReportInput in, std::shared_ptr<RabRepository> repo) {
             // Material needs reads no rates and no sections, only the flattened task list from
             // plan.tasks(), section by section.
             return PdfReportService::generateMaterialNeedsReport(in.client, in.profile, in.project, repo,
                                                                  in.plan.tasks(), in.cancel);
         }},
        {ReportKindId::ResourceRecap, QStringLiteral("resource"), QStringLiteral("resource_recap"),
         QStringLiteral("Rekapitulasi Sumber Daya"), QStringLiteral("Ringkasan Biaya Bahan vs Upah vs Alat."),
         QStringLiteral("pie_chart"), ReportInputKind::ProjectPlan, QString(),
         [](ReportInput in, std::shared_ptr<RabRepository> repo) {
             return PdfReportService::generateResourceRecapReport(in.client, in.profile, in.project, in.plan, repo,
                                                                  in.rates.overhead, in.rates.ppn, in.cancel);
         }},
        {ReportKindId::OfferLetter, QStringLiteral("offer"), QStringLiteral("offer_letter"),
         QStringLiteral("Surat Penawaran (SPH)"), QStringLiteral("Surat resmi pengantar penawaran harga."),
         QStringLiteral("email"), ReportInputKind::OfferLetter, QString(),
         [](ReportInput in, std::shared_ptr<RabRepository>) {
             // The letter gets the offered total, not the subtotal. With a grand total of
             // 1,000,000 and the default rates of 11 and 10, PPN is 110,000 and overhead 100,000,
             // giving 1,210,000.
             return PdfReportService::generateOfferLetter(in.client, in.profile, in.letter, in.project,
                                                          offeredTotal(in.plan.grandTotal, in.rates), in.cancel);
         }},
        {ReportKindId::AnalysisDetailed, QStringLiteral("analysis-detailed"), QStringLiteral("detailed"),
         QStringLiteral("Rincian Analisa Lengkap (HSP)"),
         QStringLiteral("Laporan detail per analisa dengan rincian bahan & upah"), QStringLiteral("file"),
         ReportInputKind::AnalysisList, QStringLiteral("Rincian_Analisa_HSP.pdf"),
         [](ReportInput in, std::shared_ptr<RabRepository> repo) {
             // Moving the analyses out is possible because `in` is the lambda's own by-value copy;
             // nothing reads it afterwards.
             return PdfReportService::generateDetailedAnalysisReport(std::move(in.analyses), in.profile, repo,
                                                                     in.rates.overhead, in.cancel);
         }},
        {ReportKindId::AnalysisPriceRecap, QStringLiteral("analysis-recap"), QStringLiteral("recap_base"),
         QStringLiteral("Rekap Harga Dasar"), QStringLiteral("Hanya menampilkan harga dasar analisa (tanpa overhead)"),
         QStringLiteral("table"), ReportInputKind::AnalysisList, QStringLiteral("Rekapitulasi_Analisa.pdf"),
         [](ReportInput in, std::shared_ptr<RabRepository>) {
             // The base price recap ignores both rates and the repository.
             return PdfReportService::generateAnalysisPriceRecapReport(std::move(in.analyses), in.profile, in.cancel);
         }},
        {ReportKindId::AnalysisListWithOverhead, QStringLiteral("analysis-overhead"), QStringLiteral("recap_overhead"),
         QStringLiteral("Daftar Analisa (+Overhead)"),
         QStringLiteral("Menampilkan harga jual termasuk overhead & profit"), QStringLiteral("rupiah"),
         ReportInputKind::AnalysisList, QStringLiteral("Daftar_Analisa_Overhead.pdf"),
         [](ReportInput in, std::shared_ptr<RabRepository>) {
             return PdfReportService::generateAnalysisListWithOverheadReport(std::move(in.analyses), in.profile,
                                                                             in.rates.overhead, in.cancel);
         }},
    };
}

}  // namespace

const QList<ReportKind>& allReportKinds() {
    // The function-local static is built once, even under concurrent first calls, and is never
    // rebuilt.
    static const QList<ReportKind> kinds = buildKinds();
    return kinds;
}

const ReportKind& reportKind(ReportKindId id) {
    // Linear scan over the eight rows; the first row with the id wins.
    for (const ReportKind& k : allReportKinds())
        if (k.id == id) return k;
    // Every id has its row; a missing one is a mistake of the table, not of the caller.
    qFatal("report kind %d has no row in the table", static_cast<int>(id));
}

const ReportKind* reportKindByName(QStringView name) {
    // The comparison is exact and case-sensitive: "RAB" matches no row.
    for (const ReportKind& k : allReportKinds())
        if (k.name == name) return &k;
    return nullptr;
}

const ReportKind* reportKindByKey(QStringView key) {
    for (const ReportKind& k : allReportKinds())
        if (k.key == key) return &k;
    return nullptr;
}

}  // namespace venkora
