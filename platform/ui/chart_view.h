#pragma once
// ChartView: a cartesian chart drawn with QPainter.
//
// Series are drawn as natural cubic splines through their points, optionally
// with the area down to the x axis filled (spline area). Two value axes with
// evenly spaced ticks and labels, a legend with one entry per series, and a
// tooltip for the point nearest to the mouse (within 24 px).

#include <QColor>
#include <QPointF>
#include <QString>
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
};

struct ValueAxis {
    double min = 0.0;
    double max = 1.0;
    int tickCount = 5;  // labelled ticks, both ends included
    QString title;
    std::function<QString(double)> format;  // default: up to two decimals
    QString label(double v) const;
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
    void leaveEvent(QEvent* e) override;

private:
    std::vector<ChartSeries> series_;
    ValueAxis x_;
    ValueAxis y_;
    bool legend_ = true;
    std::function<QString(const ChartSeries&, const QPointF&)> tooltipFormat_;
    std::optional<Hit> hover_;
};

}  // namespace ui
