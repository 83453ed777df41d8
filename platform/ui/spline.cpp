#include "ui/spline.h"

#include <algorithm>

namespace ui {

namespace {

// The knots themselves and perSegment - 1 points between each pair of them; a segment of
// zero width adds its end knot only.
template <typename Spline>
std::vector<QPointF> sampleKnots(const std::vector<QPointF>& knots, int perSegment, const Spline& spline) {
    std::vector<QPointF> out;
    if (knots.empty()) return out;
    perSegment = std::max(1, perSegment);
    out.push_back(knots.front());
    for (size_t k = 1; k < knots.size(); ++k) {
        const QPointF& p0 = knots[k - 1];
        const QPointF& p1 = knots[k];
        if (p1.x() > p0.x()) {
            for (int s = 1; s < perSegment; ++s) {
                const double x = p0.x() + (p1.x() - p0.x()) * s / perSegment;
                out.emplace_back(x, spline.valueAt(x));
            }
        }
        out.push_back(p1);
    }
    return out;
}

}  // namespace

MonotoneCubicSpline::MonotoneCubicSpline(std::vector<QPointF> knots) : knots_(std::move(knots)) {
    const size_t n = knots_.size();
    t_.assign(n, 0.0);
    // Each run of strictly increasing x is a spline of its own.
    size_t start = 0;
    while (n > 1 && start < n - 1) {
        size_t end = start;
        while (end + 1 < n && knots_[end + 1].x() > knots_[end].x()) ++end;
        if (end > start) {
            auto slope = [this](size_t k) {
                return (knots_[k + 1].y() - knots_[k].y()) / (knots_[k + 1].x() - knots_[k].x());
            };
            t_[start] = slope(start);
            t_[end] = slope(end - 1);
            for (size_t k = start + 1; k < end; ++k) {
                const double d0 = slope(k - 1);
                const double d1 = slope(k);
                if (d0 * d1 <= 0.0) {
                    t_[k] = 0.0;  // a peak, a valley or a flat side: no swing past the knot
                    continue;
                }
                // Weighted harmonic mean of the neighbouring slopes: never more
                // than three times the smaller one, which keeps each segment
                // monotone between its knots.
                const double h0 = knots_[k].x() - knots_[k - 1].x();
                const double h1 = knots_[k + 1].x() - knots_[k].x();
                const double w0 = 2.0 * h1 + h0;
                const double w1 = h1 + 2.0 * h0;
                t_[k] = (w0 + w1) / (w0 / d0 + w1 / d1);
            }
        }
        start = end + 1;
    }
}

double MonotoneCubicSpline::valueAt(double x) const {
    const size_t n = knots_.size();
    if (n == 0) return 0.0;
    if (n == 1 || x <= knots_.front().x()) return knots_.front().y();
    if (x >= knots_.back().x()) return knots_.back().y();
    auto it = std::upper_bound(knots_.begin(), knots_.end(), x, [](double v, const QPointF& p) { return v < p.x(); });
    const size_t k = size_t(it - knots_.begin());  // knots_[k-1].x <= x < knots_[k].x
    const QPointF& p0 = knots_[k - 1];
    const QPointF& p1 = knots_[k];
    const double h = p1.x() - p0.x();
    if (h <= 0) return p1.y();
    const double t = (x - p0.x()) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double y = (2 * t3 - 3 * t2 + 1) * p0.y() + (t3 - 2 * t2 + t) * h * t_[k - 1] + (-2 * t3 + 3 * t2) * p1.y() +
                     (t3 - t2) * h * t_[k];
    // Rounding may step a hair outside the segment's two values.
    return std::clamp(y, std::min(p0.y(), p1.y()), std::max(p0.y(), p1.y()));
}

std::vector<QPointF> MonotoneCubicSpline::sample(int perSegment) const {
    return sampleKnots(knots_, perSegment, *this);
}

}  // namespace ui
