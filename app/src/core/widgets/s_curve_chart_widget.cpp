/*
 * Shows weekly cumulative progress as two spline series, planned and actual, inside a card. When
 * there are no points it shows a centred text instead. A stacked layout switches between that text
 * and the card, and setPoints decides which one is visible. Each call to setPoints rebuilds both
 * series and the x axis from the list it is given. The y axis is fixed once in the constructor.
 */
#include "core/widgets/s_curve_chart_widget.h"

#include "core/utils/currency_input_formatter.h"
#include "ui/card.h"
#include "ui/chart_view.h"
#include "ui/theme.h"

#include <QFrame>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace venkora {

namespace {

const QColor kPlannedColor{0x21, 0x96, 0xF3};  // blue
const QColor kActualColor{0xFF, 0x98, 0x00};   // orange

// Percentages in the Indonesian style: "45,18", "37,5", "100".
QString percentText(double v) { return CurrencyInputFormatter::formatShortest(v, 2); }

}  // namespace

SCurveChartWidget::SCurveChartWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sCurveChart"));
    // Holds exactly two pages, `empty_` and `panel_`; setPoints picks one of them on every call.
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    empty_ = new QLabel(QStringLiteral("Belum ada data jadwal untuk ditampilkan."), this);
    empty_->setObjectName(QStringLiteral("sCurveEmpty"));
    empty_->setTextFormat(Qt::PlainText);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    ui::theme::setTextStyle(empty_, ui::theme::Type::BodyLarge, ui::theme::kOnSurfaceVariant);
    stack_->addWidget(empty_);

    panel_ = ui::whiteCard(QStringLiteral("sCurvePanel"), this, 12);
    auto* col = new QVBoxLayout(panel_);
    col->setContentsMargins(12, 12, 12, 8);
    col->setSpacing(8);
    auto* heading = new QLabel(QStringLiteral("Kurva S Progres Proyek"), panel_);
    heading->setObjectName(QStringLiteral("sCurveHeading"));
    heading->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(heading, ui::theme::Type::TitleSmall);
    col->addWidget(heading);
    chart_ = new ui::ChartView(panel_);
    chart_->setObjectName(QStringLiteral("sCurveChartView"));
    chart_->setLegendVisible(true);
    chart_->setLegendPosition(ui::ChartView::LegendPosition::Bottom);
    chart_->setTooltipFormatter([](const ui::ChartSeries& s, const QPointF& p) {
        // The week is rounded for display, so a pointer between weeks still shows a whole number,
        // as in "Minggu 3: 45,18%".
        return QStringLiteral("%1\nMinggu %2: %3%").arg(s.name).arg(qRound64(p.x())).arg(percentText(p.y()));
    });
    // The y range stays 0 to 100 whatever the data holds; values outside it are not clamped here.
    ui::ValueAxis y;
    y.min = 0;
    y.max = 100;
    y.interval = 10;
    y.title = QStringLiteral("Progres Kumulatif (%)");
    y.format = [](double v) { return percentText(v) + QLatin1Char('%'); };
    chart_->setYAxis(y);
    col->addWidget(chart_, 1);
    stack_->addWidget(panel_);

    // Starts on the empty page, with the chart's series cleared.
    setPoints({});
}

void SCurveChartWidget::setPoints(QList<SCurveDataPoint> points) {
    points_ = std::move(points);
    if (points_.isEmpty()) {
        // The old curves are cleared as well, so the hidden chart does not keep showing a previous
        // project's data.
        chart_->setSeries({});
        stack_->setCurrentWidget(empty_);
        return;
    }
    ui::ChartSeries planned;
    planned.name = QStringLiteral("Rencana");
    planned.color = kPlannedColor;
    ui::ChartSeries actual;
    actual.name = QStringLiteral("Aktual");
    actual.color = kActualColor;
    // Both bounds start at the first point, so the list need not be sorted by week. For weeks 3,
    // 1, 5 the axis spans 1 to 5.
    double minWeek = double(points_.first().week);
    double maxWeek = minWeek;
    for (const SCurveDataPoint& p : points_) {
        planned.points.emplace_back(double(p.week), p.planned);
        actual.points.emplace_back(double(p.week), p.actual);
        minWeek = std::min(minWeek, double(p.week));
        maxWeek = std::max(maxWeek, double(p.week));
    }
    // Both series get the same styling; only their names and colours differ.
    for (ui::ChartSeries* s : {&planned, &actual}) {
        s->type = ui::ChartSeries::Type::Spline;
        s->markers = true;
        s->markerSize = 8.0;
    }
    ui::ValueAxis x;
    x.min = minWeek;
    x.max = maxWeek;
    // One tick per week; a single point gives an axis whose minimum equals its maximum.
    x.interval = 1;
    x.title = QStringLiteral("Minggu Ke-");
    x.format = [](double v) { return QString::number(qRound64(v)); };
    chart_->setXAxis(x);
    chart_->setSeries({planned, actual});
    stack_->setCurrentWidget(panel_);
}

}  // namespace venkora
