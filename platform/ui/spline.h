#pragma once
// Cubic splines through a list of knots.
//
// NaturalCubicSpline: second derivative zero at both ends; smooth, but it
// swings past the knots (above 100 % on a curve that ends at 100, below 0
// before a rise).
// MonotoneCubicSpline: the chart view's spline series. Piecewise cubic
// Hermite with Fritsch-Butland tangents: monotone knots give a monotone
// curve, every segment stays between its two knots' values (so the curve
// never leaves the knots' range), and a local peak or valley is a flat
// tangent at that knot.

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
