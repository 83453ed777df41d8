/*
 * Builds the cost-plan PDFs: the cost plan with its recap, the unit-price analyses, the material
 * needs, the resource recap and the offer letter. Each generator is a coroutine. It reads any
 * lookup lists it needs from the repository and turns them into id-to-name hashes, then checks
 * that every amount it will print is finite. It then stacks blocks from the shared builders into a
 * Flow, which spaces them on A4 pages and returns the PDF bytes. Amounts go through one currency
 * format (whole rupiah, dot-grouped) and one Indonesian words converter. Totals are raised to
 * whole rupiah, or to the next hundred, after tiny floating-point noise is snapped away.
 */
#include "core/services/pdf_report_service.h"

#include "core/utils/app_exception.h"
#include "pdf/document.h"

#include <QCoro/QCoroFuture>
#include <QLocale>

#include <cmath>
#include <map>

namespace venkora {

namespace {

using pdf::Align;
using pdf::BlockPtr;
using pdf::Cell;
using pdf::Color;
using pdf::Column;
using pdf::Row;
using pdf::Span;
using pdf::TextStyle;

// Report palette: dark blue for titles, header bands and the grand total band; light blue for
// section and offer-total rows; greys for grids, borders, the subtotal row and muted overhead
// figures. Orange marks the analysis list bands, cyan their striped rows, and light yellow the
// highlighted boxes.
constexpr Color kDarkBlue = Color::hex(0x0D47A1);
constexpr Color kLightBlue = Color::hex(0xE3F2FD);
constexpr Color kBorderGrey = Color::hex(0xBDBDBD);
constexpr Color kGridGrey = Color::hex(0xE0E0E0);
constexpr Color kOrange = Color::hex(0xFF9800);
constexpr Color kCyan = Color::hex(0xB2EBF2);
constexpr Color kLightYellow = Color::hex(0xFFF9C4);
constexpr Color kLightGrey = Color::hex(0xEEEEEE);
constexpr Color kMidGrey = Color::hex(0x616161);

// Default space before a block in Flow::add when the caller gives no gap of its own.
constexpr double kBlockGap = 20;
// amountInWords gives no number words at or beyond this magnitude, since _terbilang names no unit
// above milyar.
constexpr double kWordsLimit = 1e12;
// How far from a whole number, in units of the last place, a sum still counts as that number.
constexpr double kNoiseUlps = 2;
// Above this magnitude, roundUpToHundred no longer converts to qint64 and rounds in double
// instead.
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// Only size, weight and colour are set here. Every other field keeps TextStyle's default until a
// caller changes it, as the italic words and the underlined signer do.
TextStyle style(double size, bool bold = false, Color color = pdf::kBlack) {
    TextStyle t;
    t.size = size;
    t.bold = bold;
    t.color = color;
    return t;
}

// Header text for band tables: 9-point bold white, meant for a coloured band fill.
const TextStyle kHeaderBand = style(9, true, pdf::kWhite);

// The money format, built at its first use and only read afterwards.
struct CurrencyFormat {
    // Non-finite amounts print as the prefix and 0. Other amounts are rounded to whole rupiah and
    // grouped by threes with dots.
    QString format(double amount) const {
        if (!std::isfinite(amount)) return prefix + QLatin1Char('0');
        const double rounded = std::round(amount);  // halves away from zero
        // -0.4 rounds to -0.0, which compares equal to 0, so it prints as Rp 0 and not -Rp 0.
        if (rounded == 0) return prefix + QLatin1Char('0');
        const QString digits = QString::number(std::fabs(rounded), 'f', 0);
        QString grouped;
        grouped.reserve(digits.size() + digits.size() / 3);
        // lead is the number of digits before the first full group. 1234567 has 7 digits and lead
        // 1, so separators go before indices 1 and 4, giving 1.234.567. With 6 digits lead is 0,
        // and the i > 0 test keeps a separator off the front, giving 123.456.
        const qsizetype lead = digits.size() % 3;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            if (i > 0 && (i - lead) % 3 == 0) grouped += groupSeparator;
            grouped += digits[i];
        }
        // The minus sign goes before the prefix: -1500 prints as -Rp 1.500.
        return (rounded < 0 ? QStringLiteral("-") : QString()) + prefix + grouped;
    }
    QString prefix = QStringLiteral("Rp ");
    QChar groupSeparator = QLatin1Char('.');
};

// A function-local static: it is initialised once, on the first call, and every later call returns
// the same object.
const CurrencyFormat& _currencyFormat() {
    static const CurrencyFormat format;
    return format;
}

QString money(double v) { return _currencyFormat().format(v); }

// A total that is not a number (a volume or price beyond what a double holds) is refused rather
// than printed as "Rp 0".
void requireFinite(std::initializer_list<double> values) {
    // Throws AppException at the first NaN or infinite value, so the caller gets no partial
    // document.
    for (double v : values)
        if (!std::isfinite(v))
            throw AppException(QStringLiteral(
                "Laporan tidak dapat dibuat: ada jumlah yang terlalu besar atau bukan angka. Periksa volume dan "
                "harga pekerjaan."));
}

void requireFinite(const QList<ProjectTaskItemView>& tasks) {
    // Checks every figure a task row prints: volume, unit price and total.
    for (const ProjectTaskItemView& t : tasks) requireFinite({t.task.volume, t.unitPrice, t.total});
}

void requireFinite(const QList<AnalysisDetailWithItems>& details, double overheadRate) {
    for (const AnalysisDetailWithItems& d : details) {
        // The second value is the overhead-inclusive price that analysisTable prints, base × (rate
        // / 100 + 1), so a value that only overflows once overhead is added is caught too. At rate
        // 0 it equals the total.
        requireFinite({d.total, d.total * (overheadRate / 100 + 1)});
        for (const AnalysisItemWithMaterial& it : d.items)
            requireFinite({it.item.coefficient, it.item.materialPriceSnapshot, it.subtotal});
    }
}

// ---- shared blocks ----

Cell _buildTableCell(const QString& text, Align align = Align::Left, bool isHeader = false,
                     std::optional<TextStyle> cellStyle = std::nullopt) {
    Cell c;
    // Without an explicit style the cell text is 9-point, and bold only for headers.
    c.spans = {Span{text, cellStyle ? *cellStyle : style(9, isHeader)}};
    c.align = align;
    c.padding = {4, 6, 4, 6};
    return c;
}

// A blank cell for columns a row leaves empty, such as the four middle columns of a section row.
Cell emptyCell() { return _buildTableCell(QString()); }

// A number or an amount: never broken between its characters; set smaller when the column is
// too narrow for it.
Cell numberCell(const QString& text, Align align, std::optional<TextStyle> cellStyle = std::nullopt) {
    Cell c = _buildTableCell(text, align, false, cellStyle);
    c.keepWhole = true;
    return c;
}

BlockPtr _buildHeader(const std::optional<CompanyProfile>& profile) {
    auto box = std::make_shared<pdf::Box>();
    // Without a profile the header still prints the placeholder Nama Perusahaan, but no address
    // line and no contact line.
    box->children.append(
        pdf::text(profile ? profile->name : QStringLiteral("Nama Perusahaan"), style(16, true, kDarkBlue)));
    if (profile && profile->address) {
        box->children.append(pdf::gap(4));
        box->children.append(pdf::text(*profile->address, style(10)));
    }
    // The contact line holds only the parts that are present. A phone alone prints Telp: followed
    // by the number; when both are present they are joined by a bar.
    if (profile && (profile->phone || profile->email)) {
        QStringList parts;
        if (profile->phone) parts << QStringLiteral("Telp: ") + *profile->phone;
        if (profile->email) parts << QStringLiteral("Email: ") + *profile->email;
        box->children.append(pdf::gap(4));
        box->children.append(pdf::text(parts.join(QStringLiteral(" | ")), style(10)));
    }
    // The header always ends with an 8-point gap and a 1.5-point dark-blue rule.
    box->children.append(pdf::gap(8));
    box->children.append(pdf::rule(1.5, kDarkBlue));
    return box;
}

Row _buildInfoRow(const QString& label, const QString& value) {
    Cell l;
    l.spans = {Span{label, style(12, true)}};
    l.padding = {0, 2, 0, 2};
    Cell v;
    // Here the colon is part of the value text, unlike in the offer letter's reference table,
    // where it has a column of its own.
    v.spans = {Span{QStringLiteral(": ") + value, style(12)}};
    v.padding = {0, 2, 0, 2};
    return Row{{l, v}, {}};
}

// Shows project name, client and the project's creation date, one label column beside one value
// column, inside a rounded box with a grey border.
BlockPtr _buildProjectInfo(const Project& project, const Client& client) {
    auto rows = std::make_shared<pdf::Table>();
    rows->columns = {Column{100, 0}, Column{0, 1}};
    rows->gridWidth = 0;
    rows->verticalCenter = false;
    rows->rows = {_buildInfoRow(QStringLiteral("Nama Proyek"), project.name),
                  _buildInfoRow(QStringLiteral("Klien"), client.name),
                  _buildInfoRow(QStringLiteral("Tanggal"), PdfReportService::formatDate(project.createdAt))};
    auto box = std::make_shared<pdf::Box>();
    box->borderWidth = 1;
    box->borderColor = kBorderGrey;
    box->radius = 4;
    box->padding = {12, 12, 12, 12};
    box->children = {rows};
    return box;
}

Row _buildSummaryRow(const QString& label, const QString& amount) {
    // Both label and amount are right-aligned, so each label sits against its figure.
    return Row{{_buildTableCell(label, Align::Right), numberCell(amount, Align::Right)}, {}};
}

// Prints Subtotal, PPN and Overhead & Profit in that order, then the grand total on a dark band.
// Amounts are printed as given, so the caller decides how PPN and overhead were derived.
BlockPtr _buildSummaryTable(double grandTotal, double overhead, double overheadRate, double ppn, double ppnRate,
                            double subtotal) {
    auto t = std::make_shared<pdf::Table>();
    t->width = 300;
    t->align = Align::Right;
    t->columns = {Column{0, 2}, Column{0, 1}};
    t->gridWidth = 1;
    t->gridColor = kBorderGrey;
    // The summary moves to the next page as a whole rather than splitting across two.
    t->keepTogether = true;
    t->rows = {
        _buildSummaryRow(QStringLiteral("Subtotal"), money(subtotal)),
        _buildSummaryRow(QStringLiteral("PPN (") + PdfReportService::formatRate(ppnRate) + QStringLiteral("%)"),
                         money(ppn)),
        _buildSummaryRow(
            QStringLiteral("Overhead & Profit (") + PdfReportService::formatRate(overheadRate) + QStringLiteral("%)"),
            money(overhead)),
    };
    const TextStyle total = style(10, true, pdf::kWhite);
    t->rows.append(Row{{_buildTableCell(QStringLiteral("GRAND TOTAL"), Align::Right, false, total),
                        numberCell(money(grandTotal), Align::Right, total)},
                       kDarkBlue});
    return t;
}

// Boxes the amount in words. amountInWords raises the amount to whole rupiah before spelling it.
BlockPtr _buildTerbilang(double amount) {
    auto box = std::make_shared<pdf::Box>();
    box->borderWidth = 1;
    box->borderColor = kBorderGrey;
    box->padding = {8, 8, 8, 8};
    TextStyle words = style(12, true);
    words.italic = true;
    box->children = {pdf::text(QStringLiteral("TERBILANG:"), style(10, true)), pdf::gap(4),
                     pdf::text(PdfReportService::amountInWords(amount), words)};
    return box;
}

BlockPtr title(const QString& text, double size) { return pdf::text(text, style(size, true), Align::Center); }

// A table with a header band, its cells aligned like the columns unless given.
std::shared_ptr<pdf::Table> bandTable(QList<Column> columns, const QStringList& headers, QList<Align> headerAligns,
                                      Color band, const TextStyle& headerStyle, double gridWidth, Color gridColor) {
    // Every band table gets the same tooTallMessage and a header row; callers append body rows
    // after it.
    auto t = std::make_shared<pdf::Table>();
    t->columns = std::move(columns);
    t->gridWidth = gridWidth;
    t->gridColor = gridColor;
    t->tooTallMessage = QStringLiteral("Tabel terlalu panjang untuk satu halaman");
    Row header;
    header.fill = band;
    header.keepWithNext = true;  // never alone at a page foot
    // headerAligns is read at every header index, so it must have at least as many entries as
    // headers.
    for (qsizetype i = 0; i < headers.size(); ++i)
        header.cells.append(_buildTableCell(headers[i], headerAligns[i], true, headerStyle));
    t->rows.append(header);
    return t;
}

// Builds the cost-plan table from a ProjectDetailState. Unit names come from each task's analysis,
// and section rows carry no keep-with-next flag.
BlockPtr _buildRabTable(const ProjectDetailState& state, const QHash<qint64, QString>& unitNames) {
    auto t = bandTable(
        {Column{25, 0}, Column{0, 1}, Column{55, 0}, Column{50, 0}, Column{50, 0}, Column{80, 0}, Column{80, 0}},
        {QStringLiteral("No"), QStringLiteral("Uraian Pekerjaan"), QStringLiteral("Analisa"), QStringLiteral("Volume"),
         QStringLiteral("Satuan"), QStringLiteral("Harga Satuan"), QStringLiteral("Jumlah Harga")},
        QList<Align>(7, Align::Center), kDarkBlue, kHeaderBand, 0.5, kGridGrey);
    // Sections get their own rows when there are two or more, or when any section belongs to a
    // group. A lone ungrouped section prints as a flat list.
    bool sectioned = state.sections.size() >= 2;
    for (const ProjectSectionView& s : state.sections)
        if (s.group) sectioned = true;

    // The unit shows - when the analysis has no unitId or its id is missing from unitNames.
    auto taskRow = [&](const ProjectTaskItemView& item, int number) {
        QString unit = QStringLiteral("-");
        if (item.analysis.unitId) {
            const auto it = unitNames.constFind(*item.analysis.unitId);
            if (it != unitNames.constEnd()) unit = *it;
        }
        // In sectioned mode each task name gets a three-space lead; the volume is printed with two
        // decimals.
        return Row{{numberCell(QString::number(number), Align::Center),
                    _buildTableCell((sectioned ? QStringLiteral("   ") : QString()) + item.analysis.name),
                    _buildTableCell(item.analysis.sniCode, Align::Center),
                    numberCell(PdfReportService::formatFixed(item.task.volume, 2), Align::Center),
                    _buildTableCell(unit, Align::Center), numberCell(money(item.unitPrice), Align::Right),
                    numberCell(money(item.total), Align::Right)},
                   {}};
    };

    // Flat list: n is never reset, so numbering runs on across all sections.
    if (!sectioned) {
        int n = 0;
        for (const ProjectSectionView& s : state.sections)
            for (const ProjectTaskItemView& item : s.tasks) t->rows.append(taskRow(item, ++n));
        return t;
    }
    const TextStyle sectionStyle = style(12, true, kDarkBlue);
    int sectionNumber = 0;
    for (const ProjectSectionView& s : state.sections) {
        ++sectionNumber;
        Row row;
        row.fill = kLightBlue;
        // Section rows are numbered in Roman figures and carry the section's total. A section
        // without a group prints as Pekerjaan Lain-lain, and task numbers restart from 1 under
        // each section.
        row.cells = {numberCell(PdfReportService::_toRoman(sectionNumber), Align::Center, sectionStyle),
                     _buildTableCell(s.group ? s.group->name : QStringLiteral("Pekerjaan Lain-lain"), Align::Left,
                                     false, sectionStyle),
                     emptyCell(),
                     emptyCell(),
                     emptyCell(),
                     emptyCell(),
                     numberCell(money(s.totalCost()), Align::Right, sectionStyle)};
        t->rows.append(row);
        int n = 0;
        for (const ProjectTaskItemView& item : s.tasks) t->rows.append(taskRow(item, ++n));
    }
    return t;
}

// One row per task from state.tasks(), numbered from 1 across the whole project, with the task's
// total only.
BlockPtr _buildRecapTable(const ProjectDetailState& state) {
    auto t = bandTable({Column{30, 0}, Column{0, 1}, Column{100, 0}},
                       {QStringLiteral("No"), QStringLiteral("Uraian Pekerjaan"), QStringLiteral("Jumlah Harga")},
                       {Align::Center, Align::Left, Align::Right}, kDarkBlue, kHeaderBand, 1, kBorderGrey);
    int n = 0;
    for (const ProjectTaskItemView& item : state.tasks())
        t->rows.append(Row{{numberCell(QString::number(++n), Align::Center), _buildTableCell(item.analysis.name),
                            numberCell(money(item.total), Align::Right)},
                           {}});
    return t;
}

// Document with the blocks separated by the standard gap.
class Flow {
public:
    // Every Flow lays out A4 pages, using the margin it is given.
    explicit Flow(double margin) : doc_(pdf::PageSetup{pdf::PageSetup::kA4Width, pdf::PageSetup::kA4Height, margin}) {}
    Flow& add(BlockPtr b, double gapBefore = kBlockGap) {
        // The first block gets no gap, and a gapBefore of 0 or less puts a block straight under
        // the one before. add returns *this, so calls chain.
        if (!first_ && gapBefore > 0) doc_.add(pdf::gap(gapBefore));
        first_ = false;
        doc_.add(std::move(b));
        return *this;
    }
    QByteArray bytes() const { return doc_.toPdf(); }
    double width() const { return doc_.contentWidth(); }

private:
    pdf::Document doc_;
    bool first_ = true;
};

// Works on any list whose rows have an id and a name. A repeated id keeps the name of its last
// row, because QHash::insert replaces the existing value.
template <class Row>
QHash<qint64, QString> namesById(const QList<Row>& rows) {
    QHash<qint64, QString> out;
    for (const Row& r : rows) out.insert(r.id, r.name);
    return out;
}

// ---- analysis, material and resource helpers ----

QString unitName(const QHash<qint64, QString>& units, qint64 id) {
    // Returns - for an id not found in units.
    const auto it = units.constFind(id);
    return it == units.constEnd() ? QStringLiteral("-") : *it;
}

// Groups of the detailed analysis report, in their print order.
enum class AnalysisGroup { Material = 0, Labour = 1, Equipment = 2 };

// Matches words in the category name, case-insensitively, as substrings. Labour words are tested
// before equipment words, so Sewa Tenaga counts as Labour. Id 0, an unknown id (which gives an
// empty name) and any other name fall in Material.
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

// Groups of the resource recap; its labour words differ from the analysis report's.
AnalysisGroup resourceGroup(const RabMaterial& material, const QHash<qint64, QString>& categories) {
    if (material.categoryId == 0) return AnalysisGroup::Material;
    const QString name = categories.value(material.categoryId).toLower();
    // Compared with analysisGroup, this adds tukang, pekerja and mandor as labour words and drops
    // worker. The same category can therefore fall in different groups in the two reports.
    for (const char* word : {"upah", "tenaga", "tukang", "pekerja", "mandor"})
        if (name.contains(QLatin1String(word))) return AnalysisGroup::Labour;
    if (name.contains(QLatin1String("alat"))) return AnalysisGroup::Equipment;
    if (name.contains(QLatin1String("sewa")) || name.contains(QLatin1String("equipment")))
        return AnalysisGroup::Equipment;
    return AnalysisGroup::Material;
}

BlockPtr titleBlock(const QString& heading, double size, const QString& subtitle) {
    auto box = std::make_shared<pdf::Box>();
    box->children = {title(heading, size), pdf::text(subtitle, style(10), Align::Center)};
    return box;
}

// The rate is shown to one decimal: 10 gives (Termasuk Overhead & Profit 10.0%).
QString overheadSubtitle(double rate) {
    return QStringLiteral("(Termasuk Overhead & Profit ") + PdfReportService::formatFixed(rate, 1) +
           QStringLiteral("%)");
}

Cell styledCell(const QString& text, Align align, const TextStyle& s) { return _buildTableCell(text, align, false, s); }

// Builds one analysis as a block that moves to a new page whole. It has a yellow title row with
// the code and the upper-cased name, then its items under Bahan, Tenaga Kerja and Peralatan. Last
// come the base price, the overhead and the price with overhead.
BlockPtr analysisTable(const AnalysisDetailWithItems& detail, const QHash<qint64, QString>& categories,
                       const QHash<qint64, QString>& units, double overheadRate) {
    auto t = std::make_shared<pdf::Table>();
    t->columns = {Column{80, 0}, Column{0, 1}, Column{50, 0}, Column{50, 0}, Column{80, 0}, Column{80, 0}};
    t->gridWidth = 0.5;
    t->gridColor = pdf::kBlack;
    t->keepTogether = true;
    // The too-tall message names the analysis by its code, so the user can see which table did not
    // fit.
    t->tooTallMessage =
        QStringLiteral("Tabel analisa %1 terlalu panjang untuk satu halaman").arg(detail.analysis.sniCode);
    const TextStyle head = style(10, true);
    t->rows.append(Row{{styledCell(detail.analysis.sniCode, Align::Left, head),
                        styledCell(detail.analysis.name.toUpper(), Align::Left, head), emptyCell(), emptyCell(),
                        emptyCell(), emptyCell()},
                       kLightYellow});
    static const char* const kGroupNames[] = {"Bahan", "Tenaga Kerja", "Peralatan"};
    // Items are put in buckets by the enum value, so the enum's order is the print order. A group
    // with no items gets no heading at all.
    QList<AnalysisItemWithMaterial> groups[3];
    for (const AnalysisItemWithMaterial& it : detail.items)
        groups[static_cast<int>(analysisGroup(it.material, categories))].append(it);
    for (int g = 0; g < 3; ++g) {
        if (groups[g].isEmpty()) continue;
        t->rows.append(Row{{emptyCell(), styledCell(QLatin1String(kGroupNames[g]), Align::Left, style(9, true)),
                            emptyCell(), emptyCell(), emptyCell(), emptyCell()},
                           {}});
        for (const AnalysisItemWithMaterial& it : groups[g]) {
            Cell name = _buildTableCell(it.material.name);
            name.indent = 12;
            // The coefficient is printed with three decimals, the snapshot price and the line
            // subtotal as money.
            t->rows.append(Row{{emptyCell(), name, _buildTableCell(unitName(units, it.material.unitId), Align::Center),
                                numberCell(PdfReportService::formatFixed(it.item.coefficient, 3), Align::Center),
                                numberCell(money(it.item.materialPriceSnapshot), Align::Right),
                                numberCell(money(it.subtotal), Align::Right)},
                               {}});
        }
    }
    // base is the stored detail.total, not a sum of the item rows printed above it.
    const double base = detail.total;
    t->rows.append(Row{{emptyCell(), _buildTableCell(QStringLiteral("Jumlah Harga per Satuan Pekerjaan")), emptyCell(),
                        emptyCell(), emptyCell(), numberCell(money(base), Align::Right, style(9, true))},
                       {}});
    // The percentage is printed with no decimals, while the amount uses the full rate. For
    // example, a base of 200,000 at 10% gives 20,000 overhead and a final price of 220,000.
    t->rows.append(
        Row{{emptyCell(), _buildTableCell(QStringLiteral("Overhead & Profit")), emptyCell(),
             numberCell(QString::number(overheadRate, 'f', 0) + QLatin1Char('%'), Align::Center), emptyCell(),
             numberCell(money(overheadRate * base / 100), Align::Right, style(9, false, kMidGrey))},
            {}});
    t->rows.append(Row{
        {emptyCell(), styledCell(QStringLiteral("Harga Satuan Pekerjaan"), Align::Left, style(9, true)), emptyCell(),
         emptyCell(), emptyCell(), numberCell(money(base * (overheadRate / 100 + 1)), Align::Right, style(10, true))},
        {}});
    return t;
}

// The running total of one material within one category of the material needs report.
struct _MaterialSummary {
    // quantity adds coefficient × task volume over every use of the material. price holds the
    // snapshot of the last use, and unitId the unit of the first use.
    double quantity = 0;
    double price = 0;
    qint64 unitId = 0;
};

// Share of sum in subtotal to one decimal. A zero subtotal gives 0.0% instead of dividing by zero.
Row _buildResourceRow(const QString& label, double sum, double subtotal) {
    const double share = subtotal == 0 ? 0.0 : sum / subtotal * 100;
    return Row{{_buildTableCell(label), numberCell(money(sum), Align::Right),
                numberCell(PdfReportService::formatFixed(share, 1) + QLatin1Char('%'), Align::Center)},
               {}};
}

}  // namespace

// ---- number texts ----

QString PdfReportService::formatMoney(double amount) { return money(amount); }

// Fixed notation with exactly the given number of decimals: 2.5 with 2 gives 2.50.
QString PdfReportService::formatFixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// Shortest round-trip text, with .0 added to whole rates: 11 gives 11.0 and 11.5 stays 11.5.
// Exponent forms and non-finite values are left as they are.
QString PdfReportService::formatRate(double rate) {
    QString s = QString::number(rate, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(rate) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

// The C locale keeps the numbers and separators the same whatever the system locale is.
QString PdfReportService::formatDate(const QDateTime& date) {
    return QLocale::c().toString(date, QStringLiteral("dd/MM/yyyy"));
}

// Spells a non-negative qint64 below 10^12 in Indonesian words by recursing on quotient and
// remainder.
QString PdfReportService::_terbilang(qint64 n) {
    static const char* const kWords[] = {"",     "satu",  "dua",     "tiga",     "empat",   "lima",
                                         "enam", "tujuh", "delapan", "sembilan", "sepuluh", "sebelas"};
    if (n < 0) {
        if (n == std::numeric_limits<qint64>::min()) return QStringLiteral("minus ");
        return QStringLiteral("minus ") + _terbilang(-n);
    }
    // The table covers 0 to 11, because sepuluh and sebelas do not follow the belas and puluh
    // patterns. 0 gives an empty string, so a zero remainder adds no word.
    if (n < 12) return QLatin1String(kWords[n]);
    // Covers 12 to 19: 15 gives the words for 5 followed by belas.
    if (n < 20) return _terbilang(n - 10) + QStringLiteral(" belas");
    if (n < 100) return _terbilang(n / 10) + QStringLiteral(" puluh ") + _terbilang(n % 10);
    // 100 to 199 and 1000 to 1999 use the single words seratus and seribu instead of satu ratus
    // and satu ribu.
    if (n < 200) return QStringLiteral("seratus ") + _terbilang(n - 100);
    if (n < 1000) return _terbilang(n / 100) + QStringLiteral(" ratus ") + _terbilang(n % 100);
    if (n < 2000) return QStringLiteral("seribu ") + _terbilang(n - 1000);
    // 1,250,000 is built as the words for 1, then juta, then the words for 250,000. That part is
    // in turn the words for 250, then ribu, then the words for 0.
    if (n < 1000000) return _terbilang(n / 1000) + QStringLiteral(" ribu ") + _terbilang(n % 1000);
    if (n < 1000000000) return _terbilang(n / 1000000) + QStringLiteral(" juta ") + _terbilang(n % 1000000);
    if (n < 1000000000000LL)
        return _terbilang(n / 1000000000) + QStringLiteral(" milyar ") + _terbilang(n % 1000000000);
    // Reached only from 10^12 upward; amountInWords never passes such a value.
    return QString();
}

// Only I, V and X are used: 14 gives XIV and 9 gives IX. 0 or any negative gives an empty string.
QString PdfReportService::_toRoman(qint64 n) {
    QString out;
    // The recursion of the rule written as a loop: X while n >= 10, then IX, V, IV or I.
    while (n >= 1) {
        if (n >= 10) {
            out += QLatin1Char('X');
            n -= 10;
        } else if (n == 9) {
            out += QStringLiteral("IX");
            n = 0;
        } else if (n >= 5) {
            out += QLatin1Char('V');
            n -= 5;
        } else if (n == 4) {
            out += QStringLiteral("IV");
            n = 0;
        } else {
            out += QLatin1Char('I');
            n -= 1;
        }
    }
    return out;
}

// Rounds x to the nearest whole number only when it lies within kNoiseUlps units in the last place
// of that number. 1500.0000000000002, one unit above 1500, becomes 1500, while 1500.25 stays as it
// is.
double PdfReportService::snapNoise(double x) {
    if (!std::isfinite(x)) return x;
    const double r = std::round(x);
    // Noise of a sum or a product of rupiah amounts is a few units in the last place of the
    // result, whatever its size; a real fraction of a rupiah is many of them up to 10^15, where one
    // unit is 1/8 rupiah. A tolerance proportional to x would swallow whole rupiah from 10^8 on.
    const double ulp = std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
    return std::fabs(x - r) <= kNoiseUlps * ulp ? r : x;
}

double PdfReportService::ceilingRupiah(double amount) {
    if (!std::isfinite(amount)) return amount;
    // Noise is snapped first, so 1500.0000000000002 ends as 1500 and not 1501. A real fraction
    // still raises the amount: 1500.25 gives 1501.
    return std::ceil(snapNoise(amount));
}

double PdfReportService::roundUpToHundred(double x) {
    if (!std::isfinite(x)) return x;
    // Raises x to whole rupiah first: 123,456.2 becomes 123,457, which then becomes 123,500.
    const double whole = ceilingRupiah(x);
    // Whole numbers up to 2^53 are exact in a double and in qint64: the multiple of 100 is found
    // without dividing a double, which could land a hair below the next hundred.
    if (std::fabs(whole) >= kExactIntegers) return std::ceil(whole / 100.0) * 100.0;
    const qint64 w = static_cast<qint64>(whole);
    // For positives, (w + 99) / 100 rounds up: 123,457 gives 1,235 and so 123,500, while 123,400
    // stays. For negatives, integer division truncates toward zero, which is already upward: -250
    // gives -2 and so -200.
    const qint64 hundreds = w >= 0 ? (w + 99) / 100 : w / 100;
    return static_cast<double>(hundreds * 100);
}

// Produces the words for the amount raised to whole rupiah, upper-cased, with RUPIAH appended.
QString PdfReportService::amountInWords(double amount) {
    QString words;
    if (std::isfinite(amount)) {
        const double whole = ceilingRupiah(amount);
        // NaN, infinity and amounts of 10^12 or more give no words, only the suffix. Amounts of
        // -10^12 or below keep only MINUS.
        if (whole >= kWordsLimit)
            words = QString();
        else if (whole <= -kWordsLimit)
            words = QStringLiteral("minus ");
        else
            words = _terbilang(static_cast<qint64>(whole));
    }
    return words.toUpper() + QStringLiteral(" RUPIAH");
}

// ---- cost plan reports ----

QCoro::Task<QByteArray> PdfReportService::generateRabReport(Client client, std::optional<CompanyProfile> profile,
                                                            Project project, ProjectDetailState state,
                                                            std::shared_ptr<RabRepository> repository,
                                                            double overheadRate, double ppnRate) {
    auto unitsFuture = repository->getAllUnits();
    const QList<Unit> units = co_await unitsFuture;
    const QHash<qint64, QString> unitNames = namesById(units);
    // PPN and overhead are each taken on the subtotal, not one on top of the other. A subtotal of
    // 1,000,000 at 11% PPN and 10% overhead gives 110,000 + 100,000, for a grand total of
    // 1,210,000.
    const double subtotal = state.grandTotal;
    const double ppn = ppnRate / 100 * subtotal;
    const double overhead = overheadRate / 100 * subtotal;
    const double grandTotal = subtotal + ppn + overhead;
    // Every task figure and total is checked before any block is built.
    requireFinite(state.tasks());
    requireFinite({ppn, overhead, grandTotal});

    Flow flow(40);
    flow.add(_buildHeader(profile))
        .add(title(QStringLiteral("RENCANA ANGGARAN BIAYA (RAB)"), 18))
        .add(_buildProjectInfo(project, client))
        .add(_buildRabTable(state, unitNames))
        .add(_buildSummaryTable(grandTotal, overhead, overheadRate, ppn, ppnRate, subtotal));
    co_return flow.bytes();
}

QCoro::Task<QByteArray> PdfReportService::generateRecapReport(Client client, std::optional<CompanyProfile> profile,
                                                              Project project, ProjectDetailState state,
                                                              double overheadRate, double ppnRate) {
    const double subtotal = state.grandTotal;
    const double ppn = ppnRate / 100 * subtotal;
    const double overhead = overheadRate / 100 * subtotal;
    const double grandTotal = subtotal + ppn + overhead;
    requireFinite(state.tasks());
    requireFinite({ppn, overhead, grandTotal});
    // Only the words use the rounded figure, while the summary prints the unrounded grand total.
    // For example, 1,210,050.4 becomes 1,210,051, then 1,210,100.
    const double roundedTotal = roundUpToHundred(grandTotal);

    Flow flow(40);
    flow.add(_buildHeader(profile))
        .add(title(QStringLiteral("REKAPITULASI RENCANA ANGGARAN BIAYA"), 16))
        .add(_buildProjectInfo(project, client))
        .add(_buildRecapTable(state))
        .add(_buildSummaryTable(grandTotal, overhead, overheadRate, ppn, ppnRate, subtotal))
        .add(_buildTerbilang(roundedTotal));
    co_return flow.bytes();
}

// ---- analysis reports ----

QCoro::Task<QByteArray> PdfReportService::generateDetailedAnalysisReport(QList<AnalysisDetailWithItems> details,
                                                                         std::optional<CompanyProfile> profile,
                                                                         std::shared_ptr<RabRepository> repository,
                                                                         double overheadRate) {
    // The amounts are checked before the two repository reads, so an amount that fails does so
    // without waiting on them.
    requireFinite(details, overheadRate);
    auto categoriesFuture = repository->getAllCategories();
    const QHash<qint64, QString> categories = namesById(co_await categoriesFuture);
    auto unitsFuture = repository->getAllUnits();
    const QHash<qint64, QString> units = namesById(co_await unitsFuture);

    // A 32-point margin, narrower than the 40 of most other reports.
    Flow flow(32);
    flow.add(_buildHeader(profile))
        .add(titleBlock(QStringLiteral("DAFTAR RINCIAN ANALISA SATUAN PEKERJAAN"), 14, overheadSubtitle(overheadRate)));
    for (qsizetype i = 0; i < details.size(); ++i) {
        // The first table follows the title at the standard gap. Each later one follows the
        // 20-point gap added after the table before it, so tables sit 20 points apart.
        flow.add(analysisTable(details[i], categories, units, overheadRate), i == 0 ? kBlockGap : 0);
        flow.add(pdf::gap(20), 0);
    }
    co_return flow.bytes();
}

QCoro::Task<QByteArray> PdfReportService::generateAnalysisListWithOverheadReport(QList<AnalysisDetailWithItems> details,
                                                                                 std::optional<CompanyProfile> profile,
                                                                                 double overheadRate) {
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
        // The OVH column shows base × rate / 100, and TOTAL shows base plus that amount.
        const double overhead = overheadRate / 100 * base;
        t->rows.append(
            Row{{numberCell(QString::number(n), Align::Center), _buildTableCell(d.analysis.sniCode, Align::Center),
                 _buildTableCell(d.analysis.name), numberCell(money(base), Align::Right),
                 numberCell(money(overhead), Align::Right, style(9, false, kMidGrey)),
                 numberCell(money(base + overhead), Align::Right, style(10, true))},
                n % 2 == 1 ? kCyan : pdf::kWhite});
    }
    flow.add(t);
    co_return flow.bytes();
}

QCoro::Task<QByteArray> PdfReportService::generateAnalysisPriceRecapReport(QList<AnalysisDetailWithItems> details,
                                                                           std::optional<CompanyProfile> profile) {
    // A rate of 0 makes the overhead-inclusive check the same as the plain total check.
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
    co_return flow.bytes();
}

// ---- material needs, resource recap, offer letter ----

namespace {

// The analysis of each task, in task order: the details of all of them come from one read.
QList<qint64> analysisIdsOf(const QList<ProjectTaskItemView>& tasks) {
    QList<qint64> ids;
    ids.reserve(tasks.size());
    // Ids are not de-duplicated. Two tasks with the same analysis each get an entry, which keeps
    // index i matched to task i.
    for (const ProjectTaskItemView& task : tasks) ids << task.analysis.id;
    return ids;
}

}  // namespace

QCoro::Task<QByteArray> PdfReportService::generateMaterialNeedsReport(Client client,
                                                                      std::optional<CompanyProfile> profile,
                                                                      Project project,
                                                                      std::shared_ptr<RabRepository> repository,
                                                                      QList<ProjectTaskItemView> tasks) {
    auto categoriesFuture = repository->getAllCategories();
    const QHash<qint64, QString> categories = namesById(co_await categoriesFuture);
    auto unitsFuture = repository->getAllUnits();
    const QHash<qint64, QString> units = namesById(co_await unitsFuture);

    // Category name, then material name; QString's order compares UTF-16 code units, which is
    // the order of the characters' codes (upper case before lower case).
    std::map<QString, std::map<QString, _MaterialSummary>> needs;
    // details[i] is read for every task index, so the reply must hold one entry per requested id,
    // in the order they were requested.
    auto detailsFuture = repository->getAnalysisDetails(analysisIdsOf(tasks));
    const QList<AnalysisDetailWithItems> details = co_await detailsFuture;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const ProjectTaskItemView& task = tasks[i];
        const AnalysisDetailWithItems& detail = details[i];
        for (const AnalysisItemWithMaterial& it : detail.items) {
            const qint64 categoryId = it.material.categoryId;
            // Id 0, or an id with no category, files the material under Lain-lain.
            const QString category = categoryId == 0 || !categories.contains(categoryId) ? QStringLiteral("Lain-lain")
                                                                                         : categories.value(categoryId);
            // operator[] creates the category's inner map the first time that category is met.
            auto& byName = needs[category];
            auto found = byName.find(it.material.name);
            // The first use of a name within a category fixes its unit, and its price starts at
            // that item's snapshot.
            if (found == byName.end())
                found = byName
                            .emplace(it.material.name,
                                     _MaterialSummary{0, it.item.materialPriceSnapshot, it.material.unitId})
                            .first;
            // Quantity adds up over every task and every item with the same name, and each later
            // item sets the price. For example, 0.5 × 10 + 0.2 × 20 gives 9 units; with snapshots
            // of 1,000 and then 1,200, the amount is 10,800.
            found->second.quantity += it.item.coefficient * task.task.volume;
            found->second.price = it.item.materialPriceSnapshot;
        }
    }

    Flow flow(32);
    flow.add(_buildHeader(profile))
        .add(title(QStringLiteral("DAFTAR KEBUTUHAN BAHAN (RAB PECAH)"), 16))
        .add(_buildProjectInfo(project, client));
    double grandTotal = 0;
    TextStyle heading = style(12, true, kDarkBlue);
    heading.underline = true;
    // Categories come out in the map's key order, and so do the materials within each one.
    for (const auto& [category, materials] : needs) {
        // The heading stays on the page of its table's header and first row.
        flow.add(std::make_shared<pdf::KeepWithNext>(pdf::text(category.toUpper(), heading)), 15);
        auto t = bandTable({Column{30, 0}, Column{0, 1}, Column{60, 0}, Column{50, 0}, Column{80, 0}, Column{90, 0}},
                           {QStringLiteral("No"), QStringLiteral("Nama Bahan"), QStringLiteral("Volume"),
                            QStringLiteral("Satuan"), QStringLiteral("Harga Satuan"), QStringLiteral("Jumlah Harga")},
                           {Align::Center, Align::Left, Align::Center, Align::Center, Align::Right, Align::Right},
                           kDarkBlue, kHeaderBand, 1, kBorderGrey);
        double subtotal = 0;
        int n = 0;
        for (const auto& [name, summary] : materials) {
            // Each material's amount is its summed quantity times its price, checked before it
            // joins the subtotal.
            const double amount = summary.quantity * summary.price;
            requireFinite({summary.quantity, summary.price, amount});
            subtotal += amount;
            t->rows.append(
                Row{{numberCell(QString::number(++n), Align::Center), _buildTableCell(name),
                     numberCell(formatFixed(summary.quantity, 2), Align::Center),
                     _buildTableCell(unitName(units, summary.unitId), Align::Center),
                     numberCell(money(summary.price), Align::Right), numberCell(money(amount), Align::Right)},
                    {}});
        }
        // The closing row of each category prints the category name and the sum of its amounts.
        t->rows.append(
            Row{{emptyCell(), emptyCell(), emptyCell(), emptyCell(),
                 styledCell(QStringLiteral("Subtotal ") + category + QLatin1Char(':'), Align::Right, style(10, true)),
                 numberCell(money(subtotal), Align::Right, style(9, true))},
                {}});
        flow.add(t, 5);
        grandTotal += subtotal;
    }
    // The grand total is the sum of the category subtotals, checked once after all tables are
    // added.
    requireFinite({grandTotal});
    flow.add(pdf::rule(1, pdf::kBlack));
    flow.add(pdf::text(QStringLiteral("GRAND TOTAL: ") + money(grandTotal), style(14, true), Align::Right), 6);
    co_return flow.bytes();
}

QCoro::Task<QByteArray> PdfReportService::generateResourceRecapReport(
    Client client, std::optional<CompanyProfile> profile, Project project, std::shared_ptr<RabRepository> repository,
    QList<ProjectTaskItemView> tasks, double overheadRate) {
    auto categoriesFuture = repository->getAllCategories();
    const QHash<qint64, QString> categories = namesById(co_await categoriesFuture);
    // Indexed by AnalysisGroup value: material, labour, equipment.
    double sums[3] = {0, 0, 0};
    auto detailsFuture = repository->getAnalysisDetails(analysisIdsOf(tasks));
    const QList<AnalysisDetailWithItems> details = co_await detailsFuture;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const ProjectTaskItemView& task = tasks[i];
        const AnalysisDetailWithItems& detail = details[i];
        // Each item line adds coefficient × snapshot price × task volume to its group's sum.
        for (const AnalysisItemWithMaterial& it : detail.items)
            sums[static_cast<int>(resourceGroup(it.material, categories))] +=
                it.item.coefficient * it.item.materialPriceSnapshot * task.task.volume;
    }
    const double subtotal = sums[0] + sums[1] + sums[2];
    const double overhead = overheadRate / 100 * subtotal;
    // This recap adds only overhead, with no PPN: a subtotal of 1,000,000 at 10% gives 1,100,000.
    const double grandTotal = subtotal + overhead;
    requireFinite({sums[0], sums[1], sums[2], overhead, grandTotal});

    auto t = std::make_shared<pdf::Table>();
    t->columns = {Column{0, 3}, Column{0, 2}, Column{0, 1}};
    t->gridWidth = 1;
    t->gridColor = kBorderGrey;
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
    // Here the rate is printed with no decimals, unlike the formatRate text used elsewhere.
    t->rows.append(Row{{_buildTableCell(QStringLiteral("OVERHEAD & PROFIT (") + QString::number(overheadRate, 'f', 0) +
                                        QStringLiteral("%)")),
                        numberCell(money(overhead), Align::Right), _buildTableCell(QStringLiteral("-"), Align::Center)},
                       {}});
    t->rows.append(Row{{styledCell(QStringLiteral("GRAND TOTAL PENAWARAN"), Align::Left, bold12),
                        numberCell(money(grandTotal), Align::Right, bold12), emptyCell()},
                       kLightBlue});

    Flow flow(40);
    // The words state the same grand total as the table's last row.
    flow.add(_buildHeader(profile))
        .add(title(QStringLiteral("REKAPITULASI SUMBER DAYA PROYEK"), 16))
        .add(_buildProjectInfo(project, client))
        .add(t, 30)
        .add(_buildTerbilang(grandTotal));
    co_return flow.bytes();
}

QCoro::Task<QByteArray> PdfReportService::generateOfferLetter(Client client, std::optional<CompanyProfile> profile,
                                                              OfferLetterData offerData, Project project,
                                                              double offeredTotal) {
    // A NaN or infinite offer throws before any block is built; the figures and the words both use
    // this value.
    requireFinite({offeredTotal});
    Flow flow(40);
    const TextStyle regular = style(12);
    const TextStyle bold = style(12, true);
    flow.add(_buildHeader(profile));
    flow.add(pdf::text(offerData.city + QStringLiteral(", ") + offerData.letterDate, regular, Align::Right), 10);

    // Label, colon and value in columns of their own, so that a value that wraps (a long subject)
    // runs on under its own first word.
    auto refs = std::make_shared<pdf::Table>();
    // The colon column is exactly as wide as ": " at 12 points in the regular face, so all values
    // start at one x.
    const double colon = pdf::FontMetrics::instance().width(pdf::Face::Regular, ": ", 12);
    refs->columns = {Column{80, 0}, Column{colon, 0}, Column{0, 1}};
    refs->gridWidth = 0;
    refs->verticalCenter = false;
    auto refRow = [](const QString& label, const Span& value) {
        auto cell = [](QList<Span> spans) {
            Cell c;
            c.spans = std::move(spans);
            c.padding = {0, 1, 0, 1};
            return c;
        };
        return Row{{cell({Span{label, style(12)}}), cell({Span{QStringLiteral(":"), style(12)}}), cell({value})}, {}};
    };
    refs->rows = {refRow(QStringLiteral("Nomor"), Span{offerData.letterNumber, regular}),
                  refRow(QStringLiteral("Lampiran"), Span{offerData.attachment, regular}),
                  refRow(QStringLiteral("Perihal"), Span{offerData.subject, bold})};
    flow.add(refs);

    flow.add(pdf::text(QStringLiteral("Kepada Yth,"), regular));
    flow.add(pdf::text(client.name, bold), 0);
    // With a gap of 0 the addressee lines stack tightly; the address line is left out when the
    // client has none.
    if (client.address) flow.add(pdf::text(*client.address, regular), 0);
    flow.add(pdf::text(QStringLiteral("Di Tempat"), regular), 0);

    flow.add(pdf::text(QStringLiteral("Dengan hormat,"), regular));
    flow.add(pdf::paragraph({Span{QStringLiteral("Sehubungan dengan rencana pekerjaan ") + project.name +
                                      QStringLiteral(" yang berlokasi di ") +
                                      (client.address ? *client.address : QStringLiteral("lokasi proyek")) +
                                      QStringLiteral(", bersama ini kami mengajukan penawaran harga untuk pelaksanaan "
                                                     "pekerjaan tersebut sebesar:"),
                                  regular}},
                            Align::Left, 4),
             10);

    auto amount = std::make_shared<pdf::Box>();
    amount->fill = kLightYellow;
    amount->padding = {8, 8, 8, 8};
    amount->children = {pdf::text(money(offeredTotal), style(16, true), Align::Center)};
    flow.add(amount, 10);
    flow.add(_buildTerbilang(offeredTotal), 10);

    flow.add(pdf::text(QStringLiteral("Kondisi penawaran:"), regular));
    const TextStyle small = style(10);
    // Each condition is a bullet column and a text column, so a wrapped condition stays indented
    // under its text.
    auto bullet = [&](const QString& text) {
        auto t = std::make_shared<pdf::Table>();
        t->columns = {Column{16, 0}, Column{0, 1}};
        t->gridWidth = 0;
        t->verticalCenter = false;
        Cell mark;
        mark.spans = {Span{QStringLiteral("\u2022"), small}};
        mark.padding = {4, 1, 0, 1};
        Cell body;
        body.spans = {Span{text, small}};
        body.padding = {0, 1, 0, 1};
        t->rows = {Row{{mark, body}, {}}};
        return t;
    };
    flow.add(bullet(QStringLiteral("Masa berlaku penawaran: ") + offerData.validityPeriod), 2);
    flow.add(bullet(QStringLiteral("Syarat pembayaran: ") + offerData.paymentTerms), 0);

    flow.add(
        pdf::paragraph({Span{QStringLiteral("Demikian penawaran ini kami ajukan. Atas perhatian dan kerjasamanya kami "
                                            "ucapkan terima kasih."),
                             regular}}));

    auto signature = std::make_shared<pdf::Box>();
    signature->width = 200;
    signature->align = Align::Right;
    TextStyle signer = bold;
    signer.underline = true;
    // Without a profile the company line is empty. The 60-point gap separates it from the signer's
    // underlined name.
    signature->children = {pdf::text(QStringLiteral("Hormat Kami,"), regular, Align::Center),
                           pdf::text(profile ? profile->name : QString(), bold, Align::Center), pdf::gap(60),
                           pdf::text(offerData.signerName, signer, Align::Center),
                           pdf::text(offerData.signerPosition, regular, Align::Center)};
    flow.add(signature, 40);
    co_return flow.bytes();
}

}  // namespace venkora
