// The pieces every report of PdfReportService shares: colours and text styles, the money text,
// the finiteness checks, the header block, the project box, the summary table, the words box,
// the banded tables and the document flow. Used by the pdf_report_*.cpp files only.
#pragma once

#include "core/services/pdf_report_service.h"
#include "pdf/document.h"

#include <QCoro/QCoroFuture>
#include <QHash>

#include <initializer_list>
#include <optional>

namespace venkora::pdf_report {

using pdf::Align;
using pdf::BlockPtr;
using pdf::Cell;
using pdf::Color;
using pdf::Column;
using pdf::Row;
using pdf::Span;
using pdf::TextStyle;

constexpr Color kDarkBlue = Color::hex(0x0D47A1);
constexpr Color kLightBlue = Color::hex(0xE3F2FD);
constexpr Color kBorderGrey = Color::hex(0xBDBDBD);
constexpr Color kGridGrey = Color::hex(0xE0E0E0);
constexpr Color kOrange = Color::hex(0xFF9800);
constexpr Color kCyan = Color::hex(0xB2EBF2);
constexpr Color kLightYellow = Color::hex(0xFFF9C4);
constexpr Color kLightGrey = Color::hex(0xEEEEEE);
constexpr Color kMidGrey = Color::hex(0x616161);

constexpr double kBlockGap = 20;

TextStyle style(double size, bool bold = false, Color color = pdf::kBlack);
// The white bold 9 pt text of a dark blue header band.
extern const TextStyle kHeaderBand;

// "Rp 1.234.568" (PdfReportService::formatMoney).
QString money(double v);

// A total that is not a number (a volume or price beyond what a double holds) is refused rather
// than printed as "Rp 0".
void requireFinite(std::initializer_list<double> values);
void requireFinite(const QList<ReportTaskRow>& tasks);
void requireFinite(const QList<AnalysisDetailWithItems>& details, double overheadRate);

// The summary of the plan (costPlanTotals); refuses a plan whose lines or totals are not finite.
PlanTotals planTotals(const ReportCostPlan& plan, double overheadRate, double ppnRate);

// ---- cells ----

Cell _buildTableCell(const QString& text, Align align = Align::Left, bool isHeader = false,
                     std::optional<TextStyle> cellStyle = std::nullopt);
Cell emptyCell();
// A number or an amount: never broken between its characters; set smaller when the column is
// too narrow for it.
Cell numberCell(const QString& text, Align align, std::optional<TextStyle> cellStyle = std::nullopt);
Cell styledCell(const QString& text, Align align, const TextStyle& s);

// ---- blocks ----

// The company's name, address and contacts over a rule ("Nama Perusahaan" without a profile).
BlockPtr _buildHeader(const std::optional<CompanyProfile>& profile);
// The boxed project name, client and date.
BlockPtr _buildProjectInfo(const Project& project, const Client& client);
// Subtotal, PPN, overhead and the grand total band, at the right; with `rounded`, a last row
// "DIBULATKAN" of that amount.
BlockPtr _buildSummaryTable(double grandTotal, double overhead, double overheadRate, double ppn, double ppnRate,
                            double subtotal, std::optional<double> rounded = std::nullopt);
// "TERBILANG:" over the amount in words.
BlockPtr _buildTerbilang(double amount);
BlockPtr title(const QString& text, double size);
// A centred title over a centred 10 pt subtitle.
BlockPtr titleBlock(const QString& heading, double size, const QString& subtitle);
// "(Termasuk Overhead & Profit 12.5%)".
QString overheadSubtitle(double rate);
// A table with a header band, its cells aligned like the columns unless given.
std::shared_ptr<pdf::Table> bandTable(QList<Column> columns, const QStringList& headers, QList<Align> headerAligns,
                                      Color band, const TextStyle& headerStyle, double gridWidth, Color gridColor);

// Document with the blocks separated by the standard gap.
class Flow {
public:
    explicit Flow(double margin) : doc_(pdf::PageSetup{pdf::PageSetup::kA4Width, pdf::PageSetup::kA4Height, margin}) {}
    Flow& add(BlockPtr b, double gapBefore = kBlockGap) {
        if (!first_ && gapBefore > 0) doc_.add(pdf::gap(gapBefore));
        first_ = false;
        doc_.add(std::move(b));
        return *this;
    }
    // Items whose blocks make(i) builds only when the writer reaches them (on the writing
    // thread: make reads nothing but what it holds), the standard gap before the first.
    Flow& addEach(qsizetype count, std::function<QList<BlockPtr>(qsizetype)> make, double gapBefore = kBlockGap) {
        if (count <= 0) return *this;
        if (!first_ && gapBefore > 0) doc_.add(pdf::gap(gapBefore));
        first_ = false;
        doc_.addEach(count, std::move(make));
        return *this;
    }
    // Lays the document out and writes it on a thread of its own; the flow is used up.
    QCoro::Task<QByteArray> write(pdf::Cancellation cancel);
    double width() const { return doc_.contentWidth(); }

private:
    pdf::Document doc_;
    bool first_ = true;
};

// ---- lookups ----

template <class Record>
QHash<qint64, QString> namesById(const QList<Record>& rows) {
    QHash<qint64, QString> out;
    for (const Record& r : rows) out.insert(r.id, r.name);
    return out;
}
// The unit's name, "-" when there is none of that id.
QString unitName(const QHash<qint64, QString>& units, qint64 id);
// The analysis of each task, in task order: the details of all of them come from one read.
QList<qint64> analysisIdsOf(const QList<ReportTaskRow>& tasks);

// Groups of the detailed analysis report and of the resource recap, in their print order.
enum class AnalysisGroup { Material = 0, Labour = 1, Equipment = 2 };

}  // namespace venkora::pdf_report
