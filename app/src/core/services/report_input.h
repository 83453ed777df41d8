// What a report reads, as plain records read before the report starts: the cost plan's sections
// and task rows, the analyses with their items, the offer letter's texts, the client, company
// and project, and the rates. The asking pages (the project page's report launcher, the analysis
// list page) and `venkora-db report` convert their own state into it.
#pragma once

#include "core/database/records.h"
#include "core/models/offer_letter_data.h"
#include "core/utils/compensated_sum.h"
#include "features/rab/data/rab_models.h"
#include "pdf/cancellation.h"

#include <QList>
#include <QString>

#include <optional>

namespace venkora {

// One task line of the cost plan: amount = volume x unitPrice, as the plan computed it.
struct ReportTaskRow {
    qint64 analysisId = 0;
    QString name;  // the analysis's name
    QString sniCode;
    std::optional<qint64> unitId;
    double volume = 0.0;
    double unitPrice = 0.0;
    double amount = 0.0;
};

// One section of the cost plan; no group name for the lines that belong to no section.
struct ReportSection {
    std::optional<QString> groupName;
    QList<ReportTaskRow> tasks;

    // Sum of the lines' amounts (compensated).
    double totalCost() const {
        return compensatedSum(tasks, [](const ReportTaskRow& t) { return t.amount; });
    }
};

// The project's cost plan in display order, and its grand total (before PPN and overhead).
struct ReportCostPlan {
    QList<ReportSection> sections;
    double grandTotal = 0.0;

    // Every task line, section by section.
    QList<ReportTaskRow> tasks() const {
        QList<ReportTaskRow> all;
        for (const ReportSection& s : sections) all += s.tasks;
        return all;
    }
};

// Rates of the reports: the profile's, or PPN 11.0 and overhead 10.0 without one.
struct ReportRates {
    double ppn = 11.0;
    double overhead = 10.0;
};
inline ReportRates reportRates(const std::optional<CompanyProfile>& profile) {
    if (!profile) return {};
    return {profile->ppnRate, profile->overheadRate};
}
// The summary of a cost plan: PPN and overhead both on the subtotal (the plan's grand total), and
// the sum of the three, which is the offered total.
struct PlanTotals {
    double subtotal = 0.0;
    double ppn = 0.0;
    double overhead = 0.0;
    double grandTotal = 0.0;
};
inline PlanTotals costPlanTotals(double subtotal, const ReportRates& rates) {
    PlanTotals t;
    t.subtotal = subtotal;
    t.ppn = rates.ppn / 100 * subtotal;
    t.overhead = rates.overhead / 100 * subtotal;
    t.grandTotal = compensatedSum({t.subtotal, t.ppn, t.overhead});
    return t;
}
// The offered total: the grand total of the cost plan report and the recap.
inline double offeredTotal(double grandTotal, const ReportRates& rates) {
    return costPlanTotals(grandTotal, rates).grandTotal;
}

// Everything one report reads besides the repository's lists (units, categories, analysis
// details). Which parts a kind needs is its ReportInputKind (report_kinds.h); the others stay empty.
struct ReportInput {
    Client client;
    std::optional<CompanyProfile> profile;
    Project project;
    ReportRates rates;
    ReportCostPlan plan;                      // the cost plan reports and the offer letter
    QList<AnalysisDetailWithItems> analyses;  // the analysis reports
    OfferLetterData letter;                   // the offer letter
    // Cancelled by the asker when it no longer waits for the report (its page is closed).
    pdf::Cancellation cancel;
};

}  // namespace venkora
