#pragma once
// The S-curve of a project: "Rencana" (planned) and "Aktual" (actual) cumulative progress per
// week as two smooth curves with point markers, weeks along x and 0-100 % up y, with a legend
// below and the tooltip of the nearest point. An empty list shows a short text instead.

#include "core/services/s_curve_service.h"

#include <QList>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace ui {
class ChartView;
}

namespace venkora {

class SCurveChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit SCurveChartWidget(QWidget* parent = nullptr);

    void setPoints(QList<SCurveDataPoint> points);
    const QList<SCurveDataPoint>& points() const { return points_; }

    ui::ChartView* chart() const { return chart_; }

private:
    QList<SCurveDataPoint> points_;
    QStackedLayout* stack_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* panel_ = nullptr;
    ui::ChartView* chart_ = nullptr;
};

}  // namespace venkora
