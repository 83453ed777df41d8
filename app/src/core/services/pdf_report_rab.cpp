// The cost plan in full: every task line under its section, and the summary with PPN and overhead.
#include "core/services/pdf_report_common.h"
#include "core/utils/decimal_rounding.h"

namespace venkora {

namespace pdf_report {
namespace {

// Builds the cost-plan table from a ReportCostPlan: one dark-blue header band with seven columns,
// then task rows, with section rows when the plan is sectioned.
BlockPtr _buildRabTable(const ReportCostPlan& plan, const QHash<qint64, QString>& unitNames) {
    auto t = bandTable(
        {Column{25, 0}, Column{0, 1}, Column{55, 0}, Column{50, 0}, Column{50, 0}, Column{80, 0}, Column{80, 0}},
        {QStringLiteral("No"), QStringLiteral("Uraian Pekerjaan"), QStringLiteral("Analisa"), QStringLiteral("Volume"),
         QStringLiteral("Satuan"), QStringLiteral("Harga Satuan"), QStringLiteral("Jumlah Harga")},
        QList<Align>(7, Align::Center), kDarkBlue, kHeaderBand, 0.5, kGridGrey);
    // Sections get their own rows when there are two or more, or when any one of them has a group
    // name. A lone ungrouped section prints as a flat list.
    bool sectioned = plan.sections.size() >= 2;
    for (const ReportSection& s : plan.sections)
        if (s.groupName) sectioned = true;

    // The unit shows - when the task has no unitId or its id is missing from unitNames.
    auto taskRow = [&](const ReportTaskRow& item, int number) {
        QString unit = QStringLiteral("-");
        if (item.unitId) {
            const auto it = unitNames.constFind(*item.unitId);
            if (it != unitNames.constEnd()) unit = *it;
        }
        // In sectioned mode each task name gets a three-space lead, so it sits under its section
        // row.
        return Row{{numberCell(QString::number(number), Align::Center),
                    _buildTableCell((sectioned ? QStringLiteral("   ") : QString()) + item.name),
                    _buildTableCell(item.sniCode, Align::Center),
                    numberCell(decimalText(item.volume, 2, kVolumeDecimals), Align::Center),
                    _buildTableCell(unit, Align::Center), numberCell(money(item.unitPrice), Align::Right),
                    numberCell(money(item.amount), Align::Right)},
                   {}};
    };

    // Flat list: n is never reset, so numbering runs on across all sections.
    if (!sectioned) {
        int n = 0;
        for (const ReportSection& s : plan.sections)
            for (const ReportTaskRow& item : s.tasks) t->rows.append(taskRow(item, ++n));
        return t;
    }
    const TextStyle sectionStyle = style(12, true, kDarkBlue);
    int sectionNumber = 0;
    for (const ReportSection& s : plan.sections) {
        ++sectionNumber;
        Row row;
        row.fill = kLightBlue;
        // A section row never stands alone at a page foot: it goes over with its first task.
        row.keepWithNext = !s.tasks.isEmpty();
        // Section rows are numbered I, II, … and carry the section's own total. A section without
        // a group name prints as Pekerjaan Lain-lain. Task numbers restart from 1 under each
        // section.
        row.cells = {numberCell(PdfReportService::_toRoman(sectionNumber), Align::Center, sectionStyle),
                     _buildTableCell(s.groupName ? *s.groupName : QStringLiteral("Pekerjaan Lain-lain"), Align::Left,
                                     false, sectionStyle),
                     emptyCell(),
                     emptyCell(),
                     emptyCell(),
                     emptyCell(),
                     numberCell(money(s.totalCost()), Align::Right, sectionStyle)};
        t->rows.append(row);
        int n = 0;
        for (const ReportTaskRow& item : s.tasks) t->rows.append(taskRow(item, ++n));
    }
    return t;
}

}  // namespace
}  // namespace pdf_report

QCoro::Task<QByteArray> PdfReportService::generateRabReport(Client client, std::optional<CompanyProfile> profile,
                                                            Project project, ReportCostPlan plan,
                                                            std::shared_ptr<RabRepository> repository,
                                                            double overheadRate, double ppnRate,
                                                            pdf::Cancellation cancel) {
    using namespace pdf_report;
    // Units are read before any totals or blocks are made. The coroutine suspends here until the
    // repository answers.
    auto unitsFuture = repository->getAllUnits();
    const QList<Unit> units = co_await unitsFuture;
    const QHash<qint64, QString> unitNames = namesById(units);
    // All four summary amounts come from planTotals; none of them is recomputed in this function.
    const PlanTotals totals = planTotals(plan, overheadRate, ppnRate);

    Flow flow(40);
    // Blocks run header, title, project box, cost table, summary. Each is separated by the default
    // block gap.
    flow.add(_buildHeader(profile))
        .add(title(QStringLiteral("RENCANA ANGGARAN BIAYA (RAB)"), 18))
        .add(_buildProjectInfo(project, client))
        .add(_buildRabTable(plan, unitNames))
        .add(
            _buildSummaryTable(totals.grandTotal, totals.overhead, overheadRate, totals.ppn, ppnRate, totals.subtotal));
    co_return co_await flow.write(cancel);
}

}  // namespace venkora
