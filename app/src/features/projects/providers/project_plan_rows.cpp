/*
 * Flattens the cost plan into the rows the detail page lists, and holds the number handling of the
 * volume fields: reading a typed volume, explaining a refusal, checking that a line's total stays
 * in range, and formatting volumes and amounts. The rows hold only indices into the plan's
 * sections and tasks, so they fit only the ProjectDetailState they were built from.
 */
#include "features/projects/providers/project_plan_rows.h"

#include "core/utils/currency_input_formatter.h"
#include "core/utils/decimal_rounding.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace venkora {

// Example: sections [group A with no tasks, no group with 2 tasks] give SectionHeader(0),
// EmptySection(0), Task(1,0), Task(1,1).
QList<ProjectPlanRow> projectPlanRows(const ProjectDetailState& plan) {
    QList<ProjectPlanRow> rows;
    for (int s = 0; s < plan.sections.size(); ++s) {
        const ProjectSectionView& section = plan.sections[s];
        if (section.group) {
            rows.append({ProjectPlanRow::Kind::SectionHeader, s, -1});
            if (section.tasks.isEmpty()) rows.append({ProjectPlanRow::Kind::EmptySection, s, -1});
        }
        for (int t = 0; t < section.tasks.size(); ++t) rows.append({ProjectPlanRow::Kind::Task, s, t});
    }
    return rows;
}

namespace {

// "1.250": one to three digits (the first not 0), "." and exactly three digits, nothing else.
// The page writes volumes with "." grouping thousands ("1.250,00") while the field takes "." as
// a decimal mark too: such a text reads either way, so it is refused rather than guessed.
bool groupingOrDecimal(const QString& trimmed) {
    // Static, so the pattern is compiled once. The anchors make it match the whole trimmed text
    // only.
    static const QRegularExpression ambiguous(QStringLiteral("^[+-]?[1-9]\\d{0,2}\\.\\d{3}$"));
    return ambiguous.match(trimmed).hasMatch();
}

}  // namespace

std::optional<double> parseVolume(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // The check runs before "," becomes ".", so "1,250" is not caught here and reads as 1.25.
    if (groupingOrDecimal(text.trimmed())) return std::nullopt;
    // "," is a decimal mark as "." is: a volume has no thousands grouping.
    const QString t = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    // After the replacement, a text with two marks such as "1.250,5" becomes "1.250.5", which the
    // pattern refuses. Words such as "inf" or "nan" fail the pattern too.
    if (!number.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    // The C locale reads "." as the decimal mark whatever the system locale is.
    const double v = QLocale::c().toDouble(t, &ok);
    // An exponent can still overflow, as in "1e400", and that value is refused by one check or the
    // other.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The volume is bounded first, so an oversize volume is refused even at a zero price. The product
// is then checked for overflow and range. Example with limit L: volume 2 at price L gives 2L and
// is refused.
bool taskTotalFits(double volume, double unitPrice) {
    if (!std::isfinite(volume) || !std::isfinite(unitPrice)) return false;
    if (std::fabs(volume) > kMaxTaskTotal) return false;
    const double total = volume * unitPrice;
    return std::isfinite(total) && std::fabs(total) <= kMaxTaskTotal;
}

QString taskTotalTooLargeText() {
    return QStringLiteral("Volume terlalu besar: total pekerjaan melebihi Rp ") + storedNumberLimitText();
}

QString invalidVolumeText() { return QStringLiteral("Masukkan volume yang valid (lebih dari 0)"); }

// Trace for "1.250": the decimal reading becomes "1,250", then "1,25" once the trailing zero is
// dropped, and the grouped reading is "1250". For "2.000" the zeros leave "2,", the trailing ","
// goes too, and the hint offers "2000" or "2".
QString volumeRefusalText(const QString& text) {
    const QString t = text.trimmed();
    // A text that does not read two ways gets the general message.
    if (!groupingOrDecimal(t)) return invalidVolumeText();
    // Both readings spelled out: "1.250" -> "1250" or "1,25".
    QString decimal = QString(t).replace(QLatin1Char('.'), QLatin1Char(','));
    while (decimal.endsWith(QLatin1Char('0'))) decimal.chop(1);
    if (decimal.endsWith(QLatin1Char(','))) decimal.chop(1);
    return QStringLiteral("\"%1\" tidak jelas: tulis %2 atau %3").arg(t, QString(t).remove(QLatin1Char('.')), decimal);
}

QString volumeEditText(double volume) {
    // FloatingPointShortest gives the fewest digits that read back to the same double. With 'g',
    // very large or small values come out with an exponent, and then no ".0" is added.
    QString s = QString::number(volume, 'g', QLocale::FloatingPointShortest);
    // Infinity and NaN texts are returned as they are.
    if (std::isfinite(volume) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

QString rupiahText(double amount) { return QStringLiteral("Rp ") + CurrencyInputFormatter::format(amount); }

QString taskLineSubtitle(const ProjectTaskItemView& line) {
    const double volume = line.task.volume;
    // heldDecimals gets the volume, a minimum of 2 and kVolumeDecimals. The price goes through
    // rupiahText, so it reads like the line totals.
    return QStringLiteral("Vol: ") + CurrencyInputFormatter::format(volume, heldDecimals(volume, 2, kVolumeDecimals)) +
           QStringLiteral(" x ") + rupiahText(line.unitPrice);
}

}  // namespace venkora
