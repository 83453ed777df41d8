/*
 * Holds the pieces every PDF report shares: text styles, the rupiah text, the finiteness checks
 * that refuse a report before anything is drawn, the cell and block builders, and the number texts
 * of PdfReportService (rates, dates, amounts in words, Roman numerals, rounding up). A report
 * checks its inputs, builds its blocks with these helpers, adds them to a Flow and awaits
 * Flow::write once. Flow::write moves the whole document to a worker thread, which lays it out,
 * writes it and frees it there. The money format is built once and only read after that.
 */
#include "core/services/pdf_report_common.h"

#include "core/services/report_memory.h"
#include "core/utils/app_exception.h"
#include "core/utils/decimal_rounding.h"
#include "state/worker.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace venkora {

namespace pdf_report {

namespace {

// _terbilang spells numbers only below 10^12 (its last branch is the milyar one), so this is where
// both the words box and amountInWords stop spelling.
constexpr double kWordsLimit = 1e12;
// Rates print with the decimals they were typed with; more than this many come from no input.
constexpr int kRateDecimals = 6;
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// The money format, built at its first use and only read afterwards.
struct CurrencyFormat {
    // Rounds to whole rupiah, then inserts a separator every three digits counted from the right.
    // For 1234567.5: rounded 1234568, digits "1234568", size 7, lead 1, so separators go before
    // index 1 and index 4, giving "Rp 1.234.568". A negative amount puts the sign before the
    // prefix: "-Rp 1.234.568".
    QString format(double amount) const {
        if (!std::isfinite(amount)) return prefix + QLatin1Char('0');
        const double rounded = roundDecimal(amount);  // decimal halves away from zero
        // Anything that rounds to zero, -0.4 included, prints as "Rp 0" with no sign.
        if (rounded == 0) return prefix + QLatin1Char('0');
        const QString digits = QString::number(std::fabs(rounded), 'f', 0);
        QString grouped;
        grouped.reserve(digits.size() + digits.size() / 3);
        const qsizetype lead = digits.size() % 3;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            // When lead is 0, the i > 0 test keeps a separator from coming before the first digit.
            if (i > 0 && (i - lead) % 3 == 0) grouped += groupSeparator;
            grouped += digits[i];
        }
        return (rounded < 0 ? QStringLiteral("-") : QString()) + prefix + grouped;
    }
    QString prefix = QStringLiteral("Rp ");
    QChar groupSeparator = QLatin1Char('.');
};

// A function-local static is initialised exactly once, on first use, even when several threads
// reach it together.
const CurrencyFormat& _currencyFormat() {
    static const CurrencyFormat format;
    return format;
}

}  // namespace

TextStyle style(double size, bool bold, Color color) {
    TextStyle t;
    t.size = size;
    t.bold = bold;
    t.color = color;
    return t;
}

const TextStyle kHeaderBand = style(9, true, pdf::kWhite);

QString money(double v) { return _currencyFormat().format(v); }

// doc_ is moved out here, so a Flow can be written only once. The Worker lives only in the inner
// block, so it is destroyed before co_return and after the bytes have arrived.
QCoro::Task<QByteArray> Flow::write(pdf::Cancellation cancel) {
    QByteArray bytes;
    {
        // The document moves to the writing thread whole: nothing of it is shared with this one.
        auto doc = std::make_shared<const pdf::Document>(std::move(doc_));
        state::Worker thread;
        // The document is let go of on the writing thread before the bytes come back, so that
        // joining the thread does not wait for it to be freed.
        auto writing = thread.run([doc = std::move(doc), cancel]() mutable {
            // The cancellation token goes to the layout and writing itself, so a cancelled report
            // stops inside toPdf.
            QByteArray out = doc->toPdf(cancel);
            // Here rather than on the window's thread: handing the pages back takes a while.
            returnFreedReportMemory([&doc] { doc.reset(); });
            return out;
        });
        bytes = co_await writing;
    }
    co_return bytes;
}

// Throws on the first NaN or infinity. The message is shown to the user and points them to the
// volumes and prices.
void requireFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            throw AppException(QStringLiteral(
                "Laporan tidak dapat dibuat: ada jumlah yang terlalu besar atau bukan angka. Periksa volume dan "
                "harga pekerjaan."));
}

void requireFinite(const QList<ReportTaskRow>& tasks) {
    for (const ReportTaskRow& t : tasks) requireFinite({t.volume, t.unitPrice, t.amount});
}

// Totals are computed first and both checks come after them. A throw from either check means no
// totals are returned.
PlanTotals planTotals(const ReportCostPlan& plan, double overheadRate, double ppnRate) {
    const PlanTotals t = costPlanTotals(plan.grandTotal, ReportRates{ppnRate, overheadRate});
    requireFinite(plan.tasks());
    requireFinite({t.ppn, t.overhead, t.grandTotal});
    return t;
}

void requireFinite(const QList<AnalysisDetailWithItems>& details, double overheadRate) {
    for (const AnalysisDetailWithItems& d : details) {
        // The price with overhead is checked as well as the base, because a finite total can
        // overflow once multiplied: 1e308 at a rate of 100 gives 2e308, which is infinity. A NaN
        // or infinite rate also makes this product non-finite, so the rate is covered only when
        // the list has at least one detail.
        requireFinite({d.total, d.total * (overheadRate / 100 + 1)});
        for (const AnalysisItemWithMaterial& it : d.items)
            requireFinite({it.item.coefficient, it.material.price, it.subtotal});
    }
}

// ---- shared blocks ----

Cell _buildTableCell(const QString& text, Align align, bool isHeader, std::optional<TextStyle> cellStyle) {
    // An explicit style replaces the default, which is 9 pt, bold only for header cells. Padding
    // is always 4/6/4/6.
    Cell c;
    c.spans = {Span{text, cellStyle ? *cellStyle : style(9, isHeader)}};
    c.align = align;
    c.padding = {4, 6, 4, 6};
    return c;
}

Cell emptyCell() { return _buildTableCell(QString()); }

Cell numberCell(const QString& text, Align align, std::optional<TextStyle> cellStyle) {
    Cell c = _buildTableCell(text, align, false, cellStyle);
    c.keepWhole = true;
    return c;
}

// The address line appears only when it is set. Phone and email share one line, joined as "Telp: …
// | Email: …", and either may be left out. A gap and a 1.5 pt dark blue rule always close the
// block.
BlockPtr _buildHeader(const std::optional<CompanyProfile>& profile) {
    auto box = std::make_shared<pdf::Box>();
    box->children.append(
        pdf::text(profile ? profile->name : QStringLiteral("Nama Perusahaan"), style(16, true, kDarkBlue)));
    if (profile && profile->address) {
        box->children.append(pdf::gap(4));
        box->children.append(pdf::text(*profile->address, style(10)));
    }
    if (profile && (profile->phone || profile->email)) {
        QStringList parts;
        if (profile->phone) parts << QStringLiteral("Telp: ") + *profile->phone;
        if (profile->email) parts << QStringLiteral("Email: ") + *profile->email;
        box->children.append(pdf::gap(4));
        box->children.append(pdf::text(parts.join(QStringLiteral(" | ")), style(10)));
    }
    box->children.append(pdf::gap(8));
    box->children.append(pdf::rule(1.5, kDarkBlue));
    return box;
}

namespace {

Row _buildInfoRow(const QString& label, const QString& value) {
    Cell l;
    l.spans = {Span{label, style(12, true)}};
    l.padding = {0, 2, 0, 2};
    Cell v;
    // The colon is part of the value cell, so labels of different lengths still line their values
    // up in the second column.
    v.spans = {Span{QStringLiteral(": ") + value, style(12)}};
    v.padding = {0, 2, 0, 2};
    return Row{{l, v}, {}};
}

Row _buildSummaryRow(const QString& label, const QString& amount) {
    return Row{{_buildTableCell(label, Align::Right), numberCell(amount, Align::Right)}, {}};
}

}  // namespace

// A gridless two-column table of label and value, with cells aligned at the top, inside a rounded
// bordered box.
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

// All amounts are passed in; nothing is computed here. The row order is subtotal, PPN, overhead,
// the dark blue GRAND TOTAL band, and then DIBULATKAN, which appears only when `rounded` has a
// value. The table is kept on one page.
BlockPtr _buildSummaryTable(double grandTotal, double overhead, double overheadRate, double ppn, double ppnRate,
                            double subtotal, std::optional<double> rounded) {
    auto t = std::make_shared<pdf::Table>();
    t->width = 300;
    t->align = Align::Right;
    t->columns = {Column{0, 2}, Column{0, 1}};
    t->gridWidth = 1;
    t->gridColor = kBorderGrey;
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
    if (rounded) {
        const TextStyle bold = style(10, true);
        t->rows.append(Row{{_buildTableCell(QStringLiteral("DIBULATKAN"), Align::Right, false, bold),
                            numberCell(money(*rounded), Align::Right, bold)},
                           {}});
    }
    return t;
}

BlockPtr _buildTerbilang(double amount) {
    auto box = std::make_shared<pdf::Box>();
    box->borderWidth = 1;
    box->borderColor = kBorderGrey;
    box->padding = {8, 8, 8, 8};
    TextStyle words = style(12, true);
    words.italic = true;
    box->children = {pdf::text(QStringLiteral("TERBILANG:"), style(10, true)), pdf::gap(4)};
    // Words stop below a trillion; from there the box says so instead of standing empty.
    if (std::isfinite(amount) && std::fabs(roundDecimal(amount)) >= kWordsLimit) {
        TextStyle note = style(10);
        note.italic = true;
        box->children.append(pdf::text(
            QStringLiteral("Jumlah satu triliun rupiah atau lebih tidak dieja dengan huruf; lihat angkanya di atas."),
            note));
    } else {
        box->children.append(pdf::text(PdfReportService::amountInWords(amount), words));
    }
    return box;
}

BlockPtr title(const QString& text, double size) { return pdf::text(text, style(size, true), Align::Center); }

// The header row is filled with `band`. headerAligns is read at every header index, so it must
// have at least as many entries as headers.
std::shared_ptr<pdf::Table> bandTable(QList<Column> columns, const QStringList& headers, QList<Align> headerAligns,
                                      Color band, const TextStyle& headerStyle, double gridWidth, Color gridColor) {
    auto t = std::make_shared<pdf::Table>();
    t->columns = std::move(columns);
    t->gridWidth = gridWidth;
    t->gridColor = gridColor;
    t->tooTallMessage = QStringLiteral("Tabel terlalu panjang untuk satu halaman");
    Row header;
    header.fill = band;
    header.keepWithNext = true;  // never alone at a page foot
    for (qsizetype i = 0; i < headers.size(); ++i)
        header.cells.append(_buildTableCell(headers[i], headerAligns[i], true, headerStyle));
    t->rows.append(header);
    return t;
}

// A single hash lookup. Both a missing unit and the id 0 print as "-".
QString unitName(const QHash<qint64, QString>& units, qint64 id) {
    const auto it = units.constFind(id);
    return it == units.constEnd() ? QStringLiteral("-") : *it;
}

BlockPtr titleBlock(const QString& heading, double size, const QString& subtitle) {
    auto box = std::make_shared<pdf::Box>();
    box->children = {title(heading, size), pdf::text(subtitle, style(10), Align::Center)};
    return box;
}

QString overheadSubtitle(double rate) {
    return QStringLiteral("(Termasuk Overhead & Profit ") + PdfReportService::formatRate(rate) + QStringLiteral("%)");
}

Cell styledCell(const QString& text, Align align, const TextStyle& s) { return _buildTableCell(text, align, false, s); }

// Duplicates are kept, so position i of the result, and of the details read with it, belongs to
// task i.
QList<qint64> analysisIdsOf(const QList<ReportTaskRow>& tasks) {
    QList<qint64> ids;
    ids.reserve(tasks.size());
    for (const ReportTaskRow& task : tasks) ids << task.analysisId;
    return ids;
}

}  // namespace pdf_report

// ---- number texts ----

QString PdfReportService::formatMoney(double amount) { return pdf_report::money(amount); }

QString PdfReportService::formatFixed(double value, int decimals) { return fixedDecimal(value, decimals); }

// Keeps at most six decimals and drops trailing zeros, which gives "12.5" for 12.5.
QString PdfReportService::formatRate(double rate) { return shortestDecimal(rate, pdf_report::kRateDecimals); }

QString PdfReportService::formatDate(const QDateTime& date) {
    // The C locale keeps the day/month/four-digit-year text the same whatever the system language
    // is.
    return QLocale::c().toString(date, QStringLiteral("dd/MM/yyyy"));
}

// Spells the number by recursing on the quotient and the remainder of each scale. For 1234: below
// 2000, so "seribu " + words(234). 234 gives words(2) + " ratus " + words(34). 34 gives "tiga
// puluh empat". The result is "seribu dua ratus tiga puluh empat". Ten and eleven are single
// words, and twelve to nineteen add " belas".
QString PdfReportService::_terbilang(qint64 n) {
    static const char* const kWords[] = {"",     "satu",  "dua",     "tiga",     "empat",   "lima",
                                         "enam", "tujuh", "delapan", "sembilan", "sepuluh", "sebelas"};
    if (n < 0) {
        // Negating the smallest qint64 would overflow, so that value gets only the minus word.
        if (n == std::numeric_limits<qint64>::min()) return QStringLiteral("minus ");
        return QStringLiteral("minus ") + _terbilang(-n);
    }
    if (n < 12) return QLatin1String(kWords[n]);
    if (n < 20) return _terbilang(n - 10) + QStringLiteral(" belas");
    if (n < 100) return _terbilang(n / 10) + QStringLiteral(" puluh ") + _terbilang(n % 10);
    if (n < 200) return QStringLiteral("seratus ") + _terbilang(n - 100);
    if (n < 1000) return _terbilang(n / 100) + QStringLiteral(" ratus ") + _terbilang(n % 100);
    if (n < 2000) return QStringLiteral("seribu ") + _terbilang(n - 1000);
    if (n < 1000000) return _terbilang(n / 1000) + QStringLiteral(" ribu ") + _terbilang(n % 1000);
    if (n < 1000000000) return _terbilang(n / 1000000) + QStringLiteral(" juta ") + _terbilang(n % 1000000);
    if (n < 1000000000000LL)
        return _terbilang(n / 1000000000) + QStringLiteral(" milyar ") + _terbilang(n % 1000000000);
    return QString();
}

// Uses only X, IX, V, IV and I, so 14 gives "XIV" and 40 gives "XXXX". Zero and negative numbers
// give an empty string.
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

double PdfReportService::ceilingRupiah(double amount) {
    if (!std::isfinite(amount)) return amount;
    // The noise of a sum or a product of rupiah amounts is a few units in the last place of the
    // result, whatever its size; a real fraction of a rupiah is many of them up to 10^15, where
    // one unit is 1/8 rupiah.
    return std::ceil(snapDecimal(amount, 0));
}

// Raises to whole rupiah, then to the next multiple of 100. For 12301: (12301 + 99) / 100 = 124,
// giving 12400, while 12300 stays 12300.
double PdfReportService::roundUpToHundred(double x) {
    if (!std::isfinite(x)) return x;
    const double whole = ceilingRupiah(x);
    // Whole numbers up to 2^53 are exact in a double and in qint64: the multiple of 100 is found
    // without dividing a double, which could land a hair below the next hundred.
    if (std::fabs(whole) >= pdf_report::kExactIntegers) return std::ceil(whole / 100.0) * 100.0;
    const qint64 w = static_cast<qint64>(whole);
    // Integer division truncates toward zero, which for a negative number is already the ceiling:
    // -12350 / 100 = -123, giving -12300.
    const qint64 hundreds = w >= 0 ? (w + 99) / 100 : w / 100;
    return static_cast<double>(hundreds * 100);
}

// The amount is rounded to whole rupiah, spelled, upper-cased and followed by " RUPIAH". For
// example, 1234 gives "SERIBU DUA RATUS TIGA PULUH EMPAT RUPIAH". From 10^12 up nothing is
// spelled, and from -10^12 down only the minus word is kept.
QString PdfReportService::amountInWords(double amount) {
    QString words;
    if (std::isfinite(amount)) {
        const double whole = roundDecimal(amount);
        if (whole >= pdf_report::kWordsLimit)
            words = QString();
        else if (whole <= -pdf_report::kWordsLimit)
            words = QStringLiteral("minus ");
        else
            words = _terbilang(static_cast<qint64>(whole));
    }
    return words.toUpper() + QStringLiteral(" RUPIAH");
}

}  // namespace venkora
