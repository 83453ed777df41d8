#pragma once

// Shared pieces of every construction calculator: reading the number fields,
// writing the result texts, the compute-result convention and the
// description of a result card. Nothing here touches a widget, so each
// calculator's arithmetic and texts can be checked without a window.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace venkora {

// ---------------------------------------------------------------------------
// Number fields
//
// A number field's text is a decimal number when, with blanks around it
// ignored, it reads: an optional sign, digits with "." or "," as the decimal
// mark where either the digits before the mark (".5") or after it ("5,") may
// be missing, and an optional exponent ("e"/"E", optional sign, digits).
// Anything else is not a number: the empty text, "1.000,5", "1,000.5", "10 m",
// "nan", "inf", "0x10", non-ASCII digits.
//
// A syntactically valid number whose magnitude exceeds the range of a double
// ("1e400") reads as +/- infinity and one below it ("1e-400") as 0; the
// result formats below turn a non-finite result into "-".

// The value of `text`, or nothing when it is not a number.
std::optional<double> parseCalcNumber(const QString& text);

// The value of `text`, or `fallback` when it is not a number.
double readCalcNumber(const QString& text, double fallback);

// A whole-number field: an optional sign and ASCII decimal digits, blanks
// around them ignored. "1.5", "1e2", "" and values outside 64-bit range are
// not whole numbers.
std::optional<qint64> parseCalcWhole(const QString& text);
qint64 readCalcWhole(const QString& text, qint64 fallback);

// ---------------------------------------------------------------------------
// Result formats
//
// Every formatter writes "-" for a value that is not finite or whose
// magnitude reaches kCalcShownLimit (beyond it a double no longer holds
// every whole number and a result is meaningless on a building site); the
// page keeps working either way.

inline constexpr double kCalcShownLimit = 1e15;

// True when a value can be written by the formatters below.
bool isCalcShowable(double value);

// "Fixed n": rounded to `decimals` places, ties away from zero on the exact
// binary value (2.675 is 2.67499.. and gives "2.67"; 0.125 gives "0.13"),
// "." as decimal point, no grouping, "-" in front of negative values
// (-0.001 gives "-0.00"). Not snapped.
QString formatFixed(double value, int decimals);

// A value within a relative 1e-12 of a whole number becomes that whole
// number (floating-point noise such as 5.999999999999999 or
// 110.00000000000001); other values, 0 and non-finite values pass through.
double snapToWhole(double value);

// "Rounded up" as a number: the smallest whole number not below the snapped
// value. Non-finite values pass through. Use it where a rounded-up count
// feeds further arithmetic (tiles -> boxes).
double roundUpCalc(double value);

// "Rounded up" as text: roundUpCalc written as a plain integer ("3" for
// 2.01, "0" for 0 and for -0.5, "-2" for -2.5).
QString formatRoundedUp(double value);

// "Whole": a result that already holds a whole number, written as a plain
// integer; a fraction, should one reach it, is truncated toward zero.
QString formatWhole(double value);

// Nearest whole number, halves away from zero (2.5 -> "3", -2.5 -> "-3").
QString formatNearest(double value);

// Shortest decimal text that reads back as the same double ("8.3", "12.45",
// "70"); with atLeastOneDecimal a whole value gets ".0" ("70.0").
QString formatShortest(double value, bool atLeastOneDecimal = false);

// ---------------------------------------------------------------------------
// Compute-result convention
//
// A calculator's compute step is a pure function from its typed inputs to a
// CalcResult. Its guard decides one of three outcomes:
//   Computed  - `values` holds the new results;
//   Zeroed    - the guard failed and the calculator shows zeros: `values`
//               holds the zeroed results (R{} unless the calculator keeps
//               some part, which it then receives as an input);
//   Unchanged - the guard failed and the page keeps the results it showed
//               before; `values` is meaningless.

enum class CalcOutcome { Computed, Zeroed, Unchanged };

template <typename R>
struct CalcResult {
    CalcOutcome outcome = CalcOutcome::Unchanged;
    R values{};

    static CalcResult computed(R v) { return {CalcOutcome::Computed, std::move(v)}; }
    static CalcResult zeroed(R zero = R{}) { return {CalcOutcome::Zeroed, std::move(zero)}; }
    static CalcResult unchanged() { return {CalcOutcome::Unchanged, R{}}; }
};

// Applies a result to the results a page shows.
template <typename R>
void applyCalcResult(const CalcResult<R>& result, R& shown) {
    if (result.outcome != CalcOutcome::Unchanged) shown = result.values;
}

// ---------------------------------------------------------------------------
// Result card description
//
// A calculator's presentation step turns its results into a list of items;
// the page renders them top to bottom. All texts are final (formatted,
// with their units).

enum class CalcItemKind {
    Heading,   // bold line: text
    Caption,   // grey line: text
    BigValue,  // value in large bold type: text
    Row,       // label on the left, bold value on the right: label, text
    Stats,     // figures side by side: stats (value above grey caption)
    Divider,   // horizontal line
    Note,      // small grey italic note: text (centred when `centred`)
    Text,      // plain line: text
    Badge,     // rounded badge: text, tinted by `good` (green) or not (red)
    Box,       // tinted box holding bold text: text
    Table,     // headers, rows, selectedRow (-1 for none)
};

struct CalcStat {
    QString value;
    QString caption;  // empty for a bare word between figures ("ATAU")
};

struct CalcResultItem {
    CalcItemKind kind = CalcItemKind::Text;
    QString text;                   // the value or the line's text
    QString label;                  // Row: the label
    QString id;                     // optional; the page names the value's label "result.<id>"
    bool centred = false;           // Note, Text, BigValue
    bool good = true;               // Badge
    QString icon;                   // Row: optional icon name for the row's badge
    bool stacked = false;           // Row: the grey label above the bold value (beside the icon)
    std::vector<CalcStat> stats;    // Stats
    bool captionAbove = false;      // Stats: each caption stands above its value
    QStringList headers;            // Table
    std::vector<QStringList> rows;  // Table
    int selectedRow = -1;           // Table
    int boldColumn = -1;            // Table: a column written in bold
};

using CalcResultItems = std::vector<CalcResultItem>;

// What a calculator shows below its inputs: the result card, and items that
// stand under the card outside it (a reference table with its heading).
struct CalcResultView {
    CalcResultItems card;
    CalcResultItems below;
};

// Builders for the items, so presentation steps read like the card.
CalcResultItem calcHeading(const QString& text);
CalcResultItem calcCaption(const QString& text);
CalcResultItem calcBigValue(const QString& text, const QString& id = {}, bool centred = false);
CalcResultItem calcRow(const QString& label, const QString& text, const QString& id = {}, const QString& icon = {});
CalcResultItem calcStats(std::vector<CalcStat> stats);
CalcResultItem calcDivider();
CalcResultItem calcNote(const QString& text, bool centred = false);
CalcResultItem calcText(const QString& text, const QString& id = {}, bool centred = false);
CalcResultItem calcBadge(const QString& text, bool good);
CalcResultItem calcBox(const QString& text, const QString& id = {});
CalcResultItem calcTable(QStringList headers, std::vector<QStringList> rows, int selectedRow = -1, int boldColumn = -1);

}  // namespace venkora
