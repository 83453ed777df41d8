#pragma once
// Natural cubic spline through a list of knots (second derivative zero at
// both ends), as used by the chart view's spline series.

#include <QPointF>

#include <vector>

namespace ui {

class NaturalCubicSpline {
public:
    // Knots must be sorted by x; knots with equal x are joined by straight
    // segments. Fewer than three knots give straight lines.
    explicit NaturalCubicSpline(std::vector<QPointF> knots);

    // The curve's y at x (clamped to the knots' range).
    double valueAt(double x) const;
    // Points along the curve: every knot plus `perSegment - 1` points between
    // consecutive knots.
    std::vector<QPointF> sample(int perSegment) const;

    const std::vector<QPointF>& knots() const { return knots_; }

private:
    std::vector<QPointF> knots_;
    std::vector<double> m_;  // second derivatives at the knots
};

}  // namespace ui
