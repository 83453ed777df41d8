/*
 * Draws a cartesian chart of spline series, with axes, a grid, a legend and a tooltip for a
 * hovered point. ValueAxis turns an axis's settings into tick positions and label text. plotArea
 * subtracts margins for the labels, titles and legend, and toPixel maps data values into that
 * rectangle. Painting, hit-testing and tooltip placement all go through toPixel, so they agree on
 * where each point lies. Mouse moves and presses call hoverAt, which keeps hover_ pointing to the
 * nearest point; paintEvent draws that point's tooltip last, above everything else.
 */
#include "ui/chart_view.h"

#include "ui/spline.h"
#include "ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace ui {

namespace {
// The number of sampled points handed to the spline between each pair of data points.
constexpr int kSamplesPerSegment = 16;
// Margins in pixels around the plot: kLeft holds the y labels, kBottom the x labels, and kLegend
// is the height of one legend row.
constexpr double kLeft = 56, kRight = 16, kTop = 16, kBottom = 40, kLegend = 28;
}  // namespace

QString ValueAxis::label(double v) const {
    if (!categories.isEmpty()) {
        // Category positions are rounded, so 1.6 names category 2. Values outside the list get an
        // empty label.
        const long long i = std::llround(v);
        return i >= 0 && i < categories.size() ? categories[int(i)] : QString();
    }
    if (format) return format(v);
    QString s = QString::number(v, 'f', 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    return s;
}

std::vector<double> ValueAxis::ticks() const {
    std::vector<double> t;
    if (!categories.isEmpty()) {
        for (int i = 0; i < categories.size(); ++i) t.push_back(i);
        return t;
    }
    if (max < min) return t;
    if (interval > 0) {
        // The 1e-9 keeps floating error from dropping the last tick, for example when a span of
        // 1.0 divided by an interval of 0.1 comes out just under 10.
        const int n = int(std::floor((max - min) / interval + 1e-9));
        // The count is capped at 10000, which bounds the loop when the interval is tiny compared
        // with the range.
        for (int i = 0; i <= n && i < 10000; ++i) t.push_back(min + i * interval);
        return t;
    }
    const int n = std::max(2, tickCount);
    // Evenly spaced ticks with both ends included. With min 0, max 1 and tickCount 5 this gives 0,
    // 0.25, 0.5, 0.75 and 1. Counts below 2 are raised to 2.
    for (int i = 0; i < n; ++i) t.push_back(min + (max - min) * i / (n - 1));
    return t;
}

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setObjectName(QStringLiteral("chartView"));
}

void ChartView::setSeries(std::vector<ChartSeries> series) {
    series_ = std::move(series);
    // hover_ holds an index into series_, so it is cleared before it can point past the new
    // series.
    hover_.reset();
    update();
}

void ChartView::setXAxis(ValueAxis axis) {
    x_ = std::move(axis);
    update();
}

void ChartView::setYAxis(ValueAxis axis) {
    y_ = std::move(axis);
    update();
}

void ChartView::setLegendVisible(bool visible) {
    legend_ = visible;
    update();
}

void ChartView::setLegendPosition(LegendPosition position) {
    legendPosition_ = position;
    update();
}

void ChartView::setTooltipFormatter(std::function<QString(const ChartSeries&, const QPointF&)> f) {
    tooltipFormat_ = std::move(f);
}

QRectF ChartView::plotArea() const {
    const bool legend = legend_ && !series_.empty();
    const double top = kTop + (legend && legendPosition_ == LegendPosition::Top ? kLegend : 0);
    double bottom = (x_.visible ? kBottom + (x_.title.isEmpty() ? 0 : 16) : 12) +
                    (legend && legendPosition_ == LegendPosition::Bottom ? kLegend : 0);
    const double left = y_.visible ? kLeft + (y_.title.isEmpty() ? 0 : 16) : 12;
    // With a 480×300 widget, a top legend and no titles, the area is (56, 44) with size 408×216.
    // The size never drops below 1 px.
    return QRectF(left, top, std::max(1.0, width() - left - kRight), std::max(1.0, height() - top - bottom));
}

QPointF ChartView::toPixel(const QPointF& v) const {
    const QRectF a = plotArea();
    // A collapsed range (max ≤ min) maps every value to the left or bottom edge instead of
    // dividing by zero.
    const double xs = x_.max > x_.min ? (v.x() - x_.min) / (x_.max - x_.min) : 0.0;
    const double ys = y_.max > y_.min ? (v.y() - y_.min) / (y_.max - y_.min) : 0.0;
    // The y axis is flipped, because pixel rows grow downwards.
    return {a.left() + xs * a.width(), a.bottom() - ys * a.height()};
}

std::optional<ChartView::Hit> ChartView::nearestPoint(const QPointF& pos, double maxDistance) const {
    std::optional<Hit> best;
    double bestD = maxDistance * maxDistance;
    for (int s = 0; s < int(series_.size()); ++s) {
        const auto& pts = series_[s].points;
        for (int i = 0; i < int(pts.size()); ++i) {
            const QPointF p = toPixel(pts[i]);
            const double d = (p.x() - pos.x()) * (p.x() - pos.x()) + (p.y() - pos.y()) * (p.y() - pos.y());
            // Squared distances spare a square root. The <= test lets the later of two equally
            // near points win, including points of a later series.
            if (d <= bestD) {
                bestD = d;
                best = Hit{s, i, pts[i]};
            }
        }
    }
    return best;
}

QString ChartView::tooltipText() const {
    if (!hover_) return {};
    const ChartSeries& s = series_[hover_->series];
    if (tooltipFormat_) return tooltipFormat_(s, hover_->value);
    return s.name + QStringLiteral(": ") + y_.label(hover_->value.y());
}

void ChartView::hoverAt(const QPointF& pos) {
    auto hit = nearestPoint(pos);
    // A repaint happens only when the hovered point changes, not on every mouse move.
    const bool changed = hit.has_value() != hover_.has_value() ||
                         (hit && (hit->series != hover_->series || hit->index != hover_->index));
    hover_ = hit;
    if (changed) update();
}

void ChartView::mouseMoveEvent(QMouseEvent* e) {
    hoverAt(e->position());
    QWidget::mouseMoveEvent(e);
}

void ChartView::mousePressEvent(QMouseEvent* e) {
    hoverAt(e->position());
    QWidget::mousePressEvent(e);
}

void ChartView::leaveEvent(QEvent* e) {
    hover_.reset();
    update();
    QWidget::leaveEvent(e);
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const QRectF area = plotArea();
    const QFontMetricsF fm(font());

    // Grid and axes.
    for (double v : y_.ticks()) {
        const double py = toPixel({x_.min, v}).y();
        if (y_.showGrid) {
            p.setPen(QPen(theme::kOutlineVariant, 1, Qt::DashLine));
            p.drawLine(QPointF(area.left(), py), QPointF(area.right(), py));
        }
        if (y_.visible) {
            p.setPen(theme::kOnSurfaceVariant);
            // Y labels are right-aligned to end 6 px left of the plot and centred on their tick.
            p.drawText(QRectF(0, py - fm.height() / 2, area.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                       y_.label(v));
        }
    }
    double lastRight = -1e9;
    for (double v : x_.ticks()) {
        const double px = toPixel({v, y_.min}).x();
        if (x_.showGrid) {
            p.setPen(QPen(theme::kOutlineVariant, 1, Qt::DashLine));
            p.drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
        }
        if (x_.visible) {
            const QString t = x_.label(v);
            const double w = fm.horizontalAdvance(t);
            // A label starting within 4 px of the last drawn label's right edge is skipped.
            // Because lastRight only moves when a label is drawn, dense ticks show every second or
            // third label.
            if (px - w / 2 <= lastRight + 4) continue;  // would overlap the previous label
            lastRight = px + w / 2;
            p.setPen(theme::kOnSurfaceVariant);
            p.drawText(QRectF(px - w / 2 - 2, area.bottom() + 6, w + 4, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                       t);
        }
    }
    p.setPen(QPen(theme::kOutline, 1));
    if (x_.showLine) p.drawLine(area.bottomLeft(), area.bottomRight());
    if (y_.showLine) p.drawLine(area.bottomLeft(), area.topLeft());
    if (x_.visible && !x_.title.isEmpty()) {
        p.setPen(theme::kOnSurface);
        p.drawText(QRectF(area.left(), area.bottom() + 8 + fm.height(), area.width(), fm.height() + 4), Qt::AlignCenter,
                   x_.title);
    }
    if (y_.visible && !y_.title.isEmpty()) {
        p.save();
        p.setPen(theme::kOnSurface);
        p.translate(4 + fm.height() / 2, area.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-area.height() / 2, -fm.height() / 2, area.height(), fm.height()), Qt::AlignCenter, y_.title);
        p.restore();
    }

    // Series, clipped to the plot area.
    p.save();
    // The 2 px slack keeps the 2.5 px stroke and markers at the edges from being cut in half.
    p.setClipRect(area.adjusted(-2, -2, 2, 2));
    for (const auto& s : series_) {
        if (s.points.empty()) continue;
        const auto curve = MonotoneCubicSpline(s.points).sample(kSamplesPerSegment);
        QPainterPath path;
        path.moveTo(toPixel(curve.front()));
        for (size_t i = 1; i < curve.size(); ++i) path.lineTo(toPixel(curve[i]));
        if (s.type == ChartSeries::Type::SplineArea) {
            // The area fills down to y = 0 when 0 lies in the axis range, otherwise to the nearer
            // end. With y from 20 to 80 it fills down to 20.
            const double base = std::clamp(0.0, y_.min, y_.max);
            QPainterPath fill = path;
            fill.lineTo(toPixel({curve.back().x(), base}));
            fill.lineTo(toPixel({curve.front().x(), base}));
            fill.closeSubpath();
            QColor c = s.color;
            c.setAlphaF(0.25);
            // The fill is painted before the stroke, so the line stays on top of its own
            // translucent area.
            p.fillPath(fill, c);
        }
        p.setPen(QPen(s.color, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        if (s.markers) {
            p.setPen(Qt::NoPen);
            p.setBrush(s.color);
            // Markers sit on the data points themselves, not on the sampled curve.
            for (const QPointF& pt : s.points) p.drawEllipse(toPixel(pt), s.markerSize / 2, s.markerSize / 2);
        }
    }
    p.restore();

    // Legend.
    if (legend_ && !series_.empty()) {
        double x = area.left();
        // Entries run left to right from the plot's left edge. A bottom legend sits 4 px below the
        // top of its kLegend band.
        const double y = legendPosition_ == LegendPosition::Top ? kTop : height() - kLegend + 4;
        for (const auto& s : series_) {
            p.setPen(Qt::NoPen);
            p.setBrush(s.color);
            p.drawRoundedRect(QRectF(x, y + 4, 12, 12), 2, 2);
            p.setPen(theme::kOnSurface);
            const double w = fm.horizontalAdvance(s.name);
            p.drawText(QRectF(x + 18, y, w + 4, 20), Qt::AlignLeft | Qt::AlignVCenter, s.name);
            // Each entry advances by a 12 px swatch, a 6 px gap, the name's width and a 20 px gap
            // before the next entry.
            x += 18 + w + 20;
        }
    }

    // Tooltip of the hovered point.
    if (hover_) {
        const ChartSeries& s = series_[hover_->series];
        const QPointF c = toPixel(hover_->value);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(s.color);
        p.drawEllipse(c, 5, 5);
        const QString text = tooltipText();
        const QStringList lines = text.split(QLatin1Char('\n'));
        double tw = 0;
        for (const auto& l : lines) tw = std::max(tw, fm.horizontalAdvance(l));
        const double th = fm.height() * lines.size();
        // The box starts above and to the right of the point, sized to the widest line and the
        // line count of a multi-line tooltip.
        QRectF box(c.x() + 10, c.y() - th - 16, tw + 16, th + 10);
        // The box flips left of the point when it would cross the right edge, and below it when it
        // would cross the top.
        if (box.right() > width() - 2) box.moveRight(c.x() - 10);
        if (box.top() < 2) box.moveTop(c.y() + 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x32, 0x32, 0x32, 0xE6));
        p.drawRoundedRect(box, 4, 4);
        p.setPen(Qt::white);
        p.drawText(box.adjusted(8, 5, -8, -5), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

}  // namespace ui
