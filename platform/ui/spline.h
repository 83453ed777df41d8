#pragma once
// A cubic spline through a list of knots.
//
// MonotoneCubicSpline: the chart view's spline series. Piecewise cubic
// Hermite with Fritsch-Butland tangents: monotone knots give a monotone
// curve, every segment stays between its two knots' values (so the curve
// never leaves the knots' range), and a local peak or valley is a flat
// tangent at that knot.

#include <QPointF>

#include <vector>

namespace ui {

class MonotoneCubicSpline {
public:
    // Knots must be sorted by x; knots with equal x are joined by straight
    // segments. Two knots give a straight line.
    explicit MonotoneCubicSpline(std::vector<QPointF> knots);

    // The curve's y at x (clamped to the knots' range).
    double valueAt(double x) const;
    // Points along the curve: every knot plus `perSegment - 1` points between
    // consecutive knots.
    std::vector<QPointF> sample(int perSegment) const;
    // The tangent (dy/dx) at knot i.
    double tangentAt(size_t i) const { return i < t_.size() ? t_[i] : 0.0; }

    const std::vector<QPointF>& knots() const { return knots_; }

private:
    std::vector<QPointF> knots_;
    std::vector<double> t_;  // tangents at the knots
};

}  // namespace ui
