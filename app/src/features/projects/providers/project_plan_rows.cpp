#include "features/projects/providers/project_plan_rows.h"

#include "core/utils/currency_input_formatter.h"
#include "core/utils/decimal_rounding.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace venkora {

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

std::optional<double> parseVolume(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // "," is a decimal mark as "." is: a volume has no thousands grouping.
    const QString t = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (!number.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool taskTotalFits(double volume, double unitPrice) {
    if (!std::isfinite(volume) || !std::isfinite(unitPrice)) return false;
    if (std::fabs(volume) > kMaxTaskTotal) return false;
    const double total = volume * unitPrice;
    return std::isfinite(total) && std::fabs(total) <= kMaxTaskTotal;
}

QString taskTotalTooLargeText() {
    return QStringLiteral("Volume terlalu besar: total pekerjaan melebihi Rp 1.000.000.000.000.000");
}

QString invalidVolumeText() { return QStringLiteral("Masukkan volume yang valid (lebih dari 0)"); }

QString volumeEditText(double volume) {
    QString s = QString::number(volume, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(volume) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

QString rupiahText(double amount) { return QStringLiteral("Rp ") + CurrencyInputFormatter::format(amount); }

QString taskLineSubtitle(const ProjectTaskItemView& line) {
    const double volume = line.task.volume;
    return QStringLiteral("Vol: ") + CurrencyInputFormatter::format(volume, heldDecimals(volume, 2, kVolumeDecimals)) +
           QStringLiteral(" x ") + rupiahText(line.unitPrice);
}

}  // namespace venkora
