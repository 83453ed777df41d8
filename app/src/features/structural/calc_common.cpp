/*
 * Reads calculator number fields and writes result texts and result-card items, with no widget
 * involved. parseCalcNumber and parseCalcWhole check the trimmed text against a fixed pattern
 * before converting it, so a read gives either the field's number or the caller's fallback.
 * Results pass through snapToWhole and roundUpCalc before the integer formatters. Every formatter
 * shares isCalcShowable and writes "-" for a value it cannot show. Each item builder fills one
 * CalcResultItem kind and leaves the other fields at their defaults.
 */
#include "features/structural/calc_common.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace venkora {

namespace {

// Built once on first use and shared by every later call. The alternation needs at least one
// digit, so "." or "+" alone fail while "5." and ".5" pass.
const QRegularExpression& decimalPattern() {
    static const QRegularExpression re(QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    return re;
}

const QRegularExpression& wholePattern() {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re;
}

const QString kNotShown = QStringLiteral("-");

}  // namespace

std::optional<double> parseCalcNumber(const QString& text) {
    // "," is a decimal mark as "." is: calculator inputs have no thousands grouping.
    const QString t = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty() || !decimalPattern().match(t).hasMatch()) return std::nullopt;
    // The pattern admits only ASCII digits, one point and an exponent, so
    // the C locale reads it exactly; a value beyond the range of a double
    // comes back as infinity (overflow) or 0 (underflow) with ok = false,
    // which is the value the text stands for.
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return v;
}

double readCalcNumber(const QString& text, double fallback) { return parseCalcNumber(text).value_or(fallback); }

std::optional<qint64> parseCalcWhole(const QString& text) {
    const QString t = text.trimmed();
    // The pattern rejects a lone sign, points and exponents. A digit string too long for 64 bits
    // still matches, and toLongLong then rejects it through ok.
    if (t.isEmpty() || !wholePattern().match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

qint64 readCalcWhole(const QString& text, qint64 fallback) { return parseCalcWhole(text).value_or(fallback); }

bool isCalcShowable(double value) { return std::isfinite(value) && std::fabs(value) < kCalcShownLimit; }

QString formatFixed(double value, int decimals) {
    if (!isCalcShowable(value)) return kNotShown;
    return QString::number(value, 'f', decimals);
}

double snapToWhole(double value) {
    if (!std::isfinite(value) || value == 0) return value;
    const double nearest = std::round(value);
    // The tolerance scales with the value: 5.999999999999999 lies about 1e-15 from 6, under 6e-12,
    // so it becomes 6, while 5.9999 lies 1e-4 away and stays.
    if (nearest != value && std::fabs(value - nearest) <= 1e-12 * std::fabs(value)) return nearest;
    return value;
}

double roundUpCalc(double value) {
    if (!std::isfinite(value)) return value;
    // Snapping before ceil keeps noise from adding a whole unit: 110.00000000000001 snaps to 110
    // and stays 110 instead of rounding up to 111.
    return std::ceil(snapToWhole(value));
}

namespace {
QString integerText(double whole) {
    // Showable values stay below 1e15 in magnitude, so they fit in qint64 without loss. A -0.0
    // from ceil(-0.5) casts to 0 and prints "0".
    if (!isCalcShowable(whole)) return kNotShown;
    return QString::number(static_cast<qint64>(whole));
}
}  // namespace

QString formatRoundedUp(double value) { return integerText(roundUpCalc(value)); }

QString formatWhole(double value) { return integerText(std::trunc(value)); }

QString formatNearest(double value) { return integerText(std::round(value)); }

QString formatShortest(double value, bool atLeastOneDecimal) {
    if (!isCalcShowable(value)) return kNotShown;
    // FloatingPointShortest as the precision asks for the fewest digits that read back to the same
    // double, in fixed notation, so 8.3 prints "8.3" and not "8.300000".
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (atLeastOneDecimal && !s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    return s;
}

CalcResultItem calcHeading(const QString& text) {
    CalcResultItem i;
    i.kind = CalcItemKind::Heading;
    i.text = text;
    return i;
}

CalcResultItem calcCaption(const QString& text) {
    CalcResultItem i;
    i.kind = CalcItemKind::Caption;
    i.text = text;
    return i;
}

CalcResultItem calcBigValue(const QString& text, const QString& id, bool centred) {
    CalcResultItem i;
    i.kind = CalcItemKind::BigValue;
    i.text = text;
    i.id = id;
    i.centred = centred;
    return i;
}

CalcResultItem calcRow(const QString& label, const QString& text, const QString& id, const QString& icon) {
    CalcResultItem i;
    i.kind = CalcItemKind::Row;
    i.label = label;
    i.text = text;
    i.id = id;
    i.icon = icon;
    return i;
}

CalcResultItem calcStats(std::vector<CalcStat> stats) {
    CalcResultItem i;
    i.kind = CalcItemKind::Stats;
    i.stats = std::move(stats);
    return i;
}

CalcResultItem calcDivider() {
    CalcResultItem i;
    i.kind = CalcItemKind::Divider;
    return i;
}

CalcResultItem calcNote(const QString& text, bool centred) {
    CalcResultItem i;
    i.kind = CalcItemKind::Note;
    i.text = text;
    i.centred = centred;
    return i;
}

CalcResultItem calcText(const QString& text, const QString& id, bool centred) {
    CalcResultItem i;
    i.kind = CalcItemKind::Text;
    i.text = text;
    i.id = id;
    i.centred = centred;
    return i;
}

CalcResultItem calcBadge(const QString& text, bool good) {
    CalcResultItem i;
    i.kind = CalcItemKind::Badge;
    i.text = text;
    i.good = good;
    return i;
}

CalcResultItem calcBox(const QString& text, const QString& id) {
    CalcResultItem i;
    i.kind = CalcItemKind::Box;
    i.text = text;
    i.id = id;
    return i;
}

CalcResultItem calcTable(QStringList headers, std::vector<QStringList> rows, int selectedRow, int boldColumn) {
    CalcResultItem i;
    i.kind = CalcItemKind::Table;
    i.headers = std::move(headers);
    i.rows = std::move(rows);
    i.selectedRow = selectedRow;
    i.boldColumn = boldColumn;
    return i;
}

}  // namespace venkora
