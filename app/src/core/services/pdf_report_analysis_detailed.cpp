// Every analysis with its items grouped as material, labour and equipment, and its unit price with overhead.
#include "core/services/pdf_report_common.h"
#include "core/utils/decimal_rounding.h"

namespace venkora {

namespace pdf_report {
namespace {

// Matches substrings of the lower-cased category name. Labour is tested before equipment, so a
// name containing both "upah" and "alat" counts as Labour. Id 0, an unknown id and a name that
// matches nothing all fall back to Material.
AnalysisGroup analysisGroup(const RabMaterial& material, const QHash<qint64, QString>& categories) {
    if (material.categoryId == 0) return AnalysisGroup::Material;
    const QString name = categories.value(material.categoryId).toLower();
    if (name.contains(QLatin1String("upah")) || name.contains(QLatin1String("tenaga")) ||
        name.contains(QLatin1String("worker")))
        return AnalysisGroup::Labour;
    if (name.contains(QLatin1String("alat"))) return AnalysisGroup::Equipment;
    if (name.contains(QLatin1String("equipment")) || name.contains(QLatin1String("sewa")))
        return AnalysisGroup::Equipment;
    return AnalysisGroup::Material;
}

// One analysis as a single table of code, name, unit, coefficient, price and amount, with the
// items under their group headings and the total, overhead and final price at the foot.
// keepTogether keeps the table on one page; when it cannot fit, tooTallMessage names the analysis.
BlockPtr analysisTable(const AnalysisDetailWithItems& detail, const QHash<qint64, QString>& categories,
                       const QHash<qint64, QString>& units, double overheadRate) {
    auto t = std::make_shared<pdf::Table>();
    t->columns = {Column{80, 0}, Column{0, 1}, Column{50, 0}, Column{50, 0}, Column{80, 0}, Column{80, 0}};
    t->gridWidth = 0.5;
    t->gridColor = pdf::kBlack;
    t->keepTogether = true;
    t->tooTallMessage =
        QStringLiteral("Tabel analisa %1 terlalu panjang untuk satu halaman").arg(detail.analysis.sniCode);
    const TextStyle head = style(10, true);
    t->rows.append(Row{{styledCell(detail.analysis.sniCode, Align::Left, head),
                        styledCell(detail.analysis.name.toUpper(), Align::Left, head), emptyCell(), emptyCell(),
                        emptyCell(), emptyCell()},
                       kLightYellow});
    // The array indices follow the AnalysisGroup values 0, 1 and 2, so each item lands in the
    // array of its group and the groups print in enum order.
    static const char* const kGroupNames[] = {"Bahan", "Tenaga Kerja", "Peralatan"};
    QList<AnalysisItemWithMaterial> groups[3];
    for (const AnalysisItemWithMaterial& it : detail.items)
        groups[static_cast<int>(analysisGroup(it.material, categories))].append(it);
    for (int g = 0; g < 3; ++g) {
        // A group with no items gets no heading. Items keep their original order within their
        // group.
        if (groups[g].isEmpty()) continue;
        t->rows.append(Row{{emptyCell(), styledCell(QLatin1String(kGroupNames[g]), Align::Left, style(9, true)),
                            emptyCell(), emptyCell(), emptyCell(), emptyCell()},
                           {}});
        for (const AnalysisItemWithMaterial& it : groups[g]) {
            Cell name = _buildTableCell(it.material.name);
            name.indent = 12;
            t->rows.append(
                Row{{emptyCell(), name, _buildTableCell(unitName(units, it.material.unitId), Align::Center),
                     numberCell(decimalText(it.item.coefficient, 3, kCoefficientDecimals), Align::Center),
                     // The price the amount is computed with: the material's current one.
                     numberCell(money(it.material.price), Align::Right), numberCell(money(it.subtotal), Align::Right)},
                    {}});
        }
    }
    // The base is the detail's own total, not a sum of the subtotals printed above it.
    const double base = detail.total;
    t->rows.append(Row{{emptyCell(), _buildTableCell(QStringLiteral("Jumlah Harga per Satuan Pekerjaan")), emptyCell(),
                        emptyCell(), emptyCell(), numberCell(money(base), Align::Right, style(9, true))},
                       {}});
    // The overhead is rate × base / 100. At 12.5 % of 200000 that is 25000.
    t->rows.append(
        Row{{emptyCell(), _buildTableCell(QStringLiteral("Overhead & Profit")), emptyCell(),
             numberCell(PdfReportService::formatRate(overheadRate) + QLatin1Char('%'), Align::Center), emptyCell(),
             numberCell(money(overheadRate * base / 100), Align::Right, style(9, false, kMidGrey))},
            {}});
    // The final price is base × (rate/100 + 1), the same expression requireFinite checked: 200000
    // × 1.125 = 225000.
    t->rows.append(Row{
        {emptyCell(), styledCell(QStringLiteral("Harga Satuan Pekerjaan"), Align::Left, style(9, true)), emptyCell(),
         emptyCell(), emptyCell(), numberCell(money(base * (overheadRate / 100 + 1)), Align::Right, style(10, true))},
        {}});
    return t;
}

}  // namespace
}  // namespace pdf_report

// The inputs are checked first. Category and unit names are then read one after the other, and
// each analysis is handed to the flow to be built as the writer reaches it.
QCoro::Task<QByteArray> PdfReportService::generateDetailedAnalysisReport(QList<AnalysisDetailWithItems> details,
                                                                         std::optional<CompanyProfile> profile,
                                                                         std::shared_ptr<RabRepository> repository,
                                                                         double overheadRate,
                                                                         pdf::Cancellation cancel) {
    using namespace pdf_report;
    // Throws before any repository read, so a non-finite value stops the report at once.
    requireFinite(details, overheadRate);
    auto categoriesFuture = repository->getAllCategories();
    const QHash<qint64, QString> categories = namesById(co_await categoriesFuture);
    auto unitsFuture = repository->getAllUnits();
    const QHash<qint64, QString> units = namesById(co_await unitsFuture);

    Flow flow(32);
    flow.add(_buildHeader(profile))
        .add(titleBlock(QStringLiteral("DAFTAR RINCIAN ANALISA SATUAN PEKERJAAN"), 14, overheadSubtitle(overheadRate)));
    // Each analysis's table is built when the writer reaches it; the analyses go with the document.
    const qsizetype count = details.size();
    // The count is read before `details` is moved into the closure. The list then travels with the
    // document to the writing thread, while the lookup tables are copied into the closure.
    flow.addEach(count, [details = std::move(details), categories, units, overheadRate](qsizetype i) {
        return QList<BlockPtr>{analysisTable(details[i], categories, units, overheadRate), pdf::gap(20)};
    });
    co_return co_await flow.write(cancel);
}

}  // namespace venkora
