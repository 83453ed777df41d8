#pragma once
// ChartView: a cartesian chart drawn with QPainter.
//
// Series are drawn as monotone cubic splines through their points (the line
// never swings past a point, so a curve that ends at 100 % stays below the
// top of the plot and a rise from 0 never dips below the axis), optionally
// with the area down to the x axis filled (spline area) and with round point
// markers. Two axes: numeric (ticks by count or by interval) or, for x,
// categories at x = 0, 1, 2...; each may hide its line, grid or itself.
// Labels of the x axis that would overlap the previous one are skipped. A
// legend above or below the plot with one entry per series, and a tooltip
// for the point nearest to the mouse or tap (within 24 px).

#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

struct ChartSeries {
    enum class Type { Spline, SplineArea };
    QString name;
    QColor color;
    std::vector<QPointF> points;  // sorted by x
    Type type = Type::Spline;
    bool markers = false;     // a filled circle on every point
    double markerSize = 8.0;  // its diameter in logical pixels
};

struct ValueAxis {
    double min = 0.0;
    double max = 1.0;
    int tickCount = 5;  // labelled ticks, both ends included
    QString title;
    std::function<QString(double)> format;  // default: up to two decimals
    double interval = 0.0;                  // > 0: a tick every `interval` from min (instead of tickCount)
    QStringList categories;                 // x only: names of the points at x = 0, 1, 2...
    bool visible = true;                    // labels and title
    bool showLine = true;
    bool showGrid = true;
    QString label(double v) const;
    std::vector<double> ticks() const;
};

class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);

    void setSeries(std::vector<ChartSeries> series);
    const std::vector<ChartSeries>& series() const { return series_; }
    void setXAxis(ValueAxis axis);
    void setYAxis(ValueAxis axis);
    const ValueAxis& xAxis() const { return x_; }
    const ValueAxis& yAxis() const { return y_; }
    void setLegendVisible(bool visible);
    enum class LegendPosition { Top, Bottom };
    void setLegendPosition(LegendPosition position);
    // Text of the tooltip for a point; default "<series>: <y label>".
    void setTooltipFormatter(std::function<QString(const ChartSeries&, const QPointF&)> f);

    struct Hit {
        int series = -1;
        int index = -1;
        QPointF value;
    };
    // The data point nearest to `pos` (widget pixels) within `maxDistance`.
    std::optional<Hit> nearestPoint(const QPointF& pos, double maxDistance = 24.0) const;
    QPointF toPixel(const QPointF& value) const;
    QRectF plotArea() const;
    // The tooltip currently shown (empty when none).
    QString tooltipText() const;
    // Shows the tooltip of the point nearest to `pos` (what hovering does).
    void hoverAt(const QPointF& pos);

    QSize sizeHint() const override { return {480, 300}; }
    QSize minimumSizeHint() const override { return {200, 140}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    std::vector<ChartSeries> series_;
    ValueAxis x_;
    ValueAxis y_;
    bool legend_ = true;
    LegendPosition legendPosition_ = LegendPosition::Top;
    std::function<QString(const ChartSeries&, const QPointF&)> tooltipFormat_;
    std::optional<Hit> hover_;
};

}  // namespace ui
