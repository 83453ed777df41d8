// The project's materials summed over its tasks, by category, with their amounts.
#include "core/services/pdf_report_common.h"
#include "core/utils/compensated_sum.h"
#include "core/utils/decimal_rounding.h"

#include <map>

namespace venkora {

namespace pdf_report {
namespace {

// The running total of one material within one category of the material needs report.
struct _MaterialSummary {
    // Summed across every task that uses the material, with compensation so that many small
    // products do not lose precision.
    CompensatedSum quantity;
    // Replaced on each occurrence, so it ends as the last snapshot seen.
    double price = 0;
    qint64 unitId = 0;
};

// A quantity is coefficients times volumes, summed: it holds the decimals of both.
constexpr int kQuantityDecimals = kCoefficientDecimals + kVolumeDecimals;

}  // namespace
}  // namespace pdf_report

// Sums coefficient × volume for every item of every task into a map of category name to material
// name, then prints one table per category in sorted order, followed by a grand total. Materials
// are keyed by name, so two materials of the same name within one category merge into one row. The
// unit comes from the first occurrence and the price from the last.
QCoro::Task<QByteArray> PdfReportService::generateMaterialNeedsReport(
    Client client, std::optional<CompanyProfile> profile, Project project, std::shared_ptr<RabRepository> repository,
    QList<ReportTaskRow> tasks, pdf::Cancellation cancel) {
    using namespace pdf_report;
    auto categoriesFuture = repository->getAllCategories();
    const QHash<qint64, QString> categories = namesById(co_await categoriesFuture);
    auto unitsFuture = repository->getAllUnits();
    const QHash<qint64, QString> units = namesById(co_await unitsFuture);

    // Category name, then material name; QString's order compares UTF-16 code units, which is
    // the order of the characters' codes (upper case before lower case).
    std::map<QString, std::map<QString, _MaterialSummary>> needs;
    // One read for all tasks. The result is used by position, so it must hold one detail per id,
    // in the same order.
    auto detailsFuture = repository->getAnalysisDetails(analysisIdsOf(tasks));
    const QList<AnalysisDetailWithItems> details = co_await detailsFuture;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const ReportTaskRow& task = tasks[i];
        const AnalysisDetailWithItems& detail = details[i];
        for (const AnalysisItemWithMaterial& it : detail.items) {
            const qint64 categoryId = it.material.categoryId;
            // A category id of 0, or one missing from the table, goes under "Lain-lain".
            const QString category = categoryId == 0 || !categories.contains(categoryId) ? QStringLiteral("Lain-lain")
                                                                                         : categories.value(categoryId);
            auto& byName = needs[category];
            auto found = byName.find(it.material.name);
            // The first occurrence seeds the unit and the price.
            if (found == byName.end())
                found = byName
                            .emplace(it.material.name,
                                     _MaterialSummary{{}, it.item.materialPriceSnapshot, it.material.unitId})
                            .first;
            found->second.quantity.add(it.item.coefficient * task.volume);
            // With volumes 10 and 20 at a coefficient of 0.5 the quantity is 15; at a last price
            // of 1000 the amount is 15000.
            found->second.price = it.item.materialPriceSnapshot;
        }
    }

    Flow flow(32);
    flow.add(_buildHeader(profile))
        .add(title(QStringLiteral("DAFTAR KEBUTUHAN BAHAN (RAB PECAH)"), 16))
        .add(_buildProjectInfo(project, client));
    CompensatedSum grandTotal;
    TextStyle heading = style(12, true, kDarkBlue);
    heading.underline = true;
    // std::map iterates in key order, so categories and their materials print sorted.
    for (const auto& [category, materials] : needs) {
        // The heading stays on the page of its table's header and first row.
        flow.add(std::make_shared<pdf::KeepWithNext>(pdf::text(category.toUpper(), heading)), 15);
        auto t = bandTable({Column{30, 0}, Column{0, 1}, Column{60, 0}, Column{50, 0}, Column{80, 0}, Column{90, 0}},
                           {QStringLiteral("No"), QStringLiteral("Nama Bahan"), QStringLiteral("Volume"),
                            QStringLiteral("Satuan"), QStringLiteral("Harga Satuan"), QStringLiteral("Jumlah Harga")},
                           {Align::Center, Align::Left, Align::Center, Align::Center, Align::Right, Align::Right},
                           kDarkBlue, kHeaderBand, 1, kBorderGrey);
        CompensatedSum subtotal;
        int n = 0;
        for (const auto& [name, summary] : materials) {
            const double quantity = summary.quantity.value();
            const double amount = quantity * summary.price;
            // Checked per row, since a finite quantity times a finite price can still overflow.
            requireFinite({quantity, summary.price, amount});
            subtotal.add(amount);
            t->rows.append(
                Row{{numberCell(QString::number(++n), Align::Center), _buildTableCell(name),
                     numberCell(decimalText(quantity, 2, kQuantityDecimals), Align::Center),
                     _buildTableCell(unitName(units, summary.unitId), Align::Center),
                     numberCell(money(summary.price), Align::Right), numberCell(money(amount), Align::Right)},
                    {}});
        }
        t->rows.append(
            Row{{emptyCell(), emptyCell(), emptyCell(), emptyCell(),
                 styledCell(QStringLiteral("Subtotal ") + category + QLatin1Char(':'), Align::Right, style(10, true)),
                 numberCell(money(subtotal.value()), Align::Right, style(9, true))},
                {}});
        // The small gap of 5 keeps each table close to its heading, which has a gap of 15 before
        // it.
        flow.add(t, 5);
        grandTotal.add(subtotal.value());
    }
    // The grand total is the sum of the category subtotals, checked once more before it is
    // printed.
    requireFinite({grandTotal.value()});
    flow.add(pdf::rule(1, pdf::kBlack));
    flow.add(pdf::text(QStringLiteral("GRAND TOTAL: ") + money(grandTotal.value()), style(14, true), Align::Right), 6);
    co_return co_await flow.write(cancel);
}

}  // namespace venkora
