#include "core/utils/decimal_rounding.h"

#include <algorithm>
#include <cmath>

namespace venkora {

namespace {

// Powers of ten up to 10^15, each exact in a double.
constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMaxDecimals = 15;
// The significant digits of a decimal number that a double always keeps.
constexpr int kSignificantDigits = 15;
// From 2^52 on a scaled value has no fraction left to round.
constexpr double kNoFraction = 4503599627370496.0;

// The double nearest to k / 10^places for a whole k below 2^53: one correctly rounded division
// (the half between two values is likewise (2n + 1) / (2 x 10^places)).
double atPlace(double k, int places) { return k / kPowers[places]; }

double noiseOf(double magnitude) { return kDecimalNoiseUlps * (std::nextafter(magnitude, INFINITY) - magnitude); }

// The two values of `decimals` places around |x| and the half between them.
struct Neighbours {
    double below = 0, above = 0, half = 0;
};
// False when |x| has no digit left to round at that place.
bool neighbours(double magnitude, int decimals, Neighbours& out) {
    const double scaled = magnitude * kPowers[decimals];
    if (!(scaled < kNoFraction)) return false;
    // `scaled` is rounded, so n may be one off when |x| lies next to a value of the place; the
    // comparisons below then still pick that value, which is the one |x| is nearest to.
    const double n = std::floor(scaled);
    out.below = atPlace(n, decimals);
    out.above = atPlace(n + 1, decimals);
    out.half = (2 * n + 1) / (2 * kPowers[decimals]);
    return true;
}

double withSign(double magnitude, double x) { return magnitude == 0 ? 0.0 : std::copysign(magnitude, x); }

}  // namespace

double roundDecimal(double x, int decimals) {
    if (!std::isfinite(x)) return x;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const double a = std::fabs(x);
    Neighbours at;
    if (!neighbours(a, decimals, at)) return x;
    const bool half = std::fabs(a - at.half) <= noiseOf(a);
    return withSign(half || a > at.half ? at.above : at.below, x);
}

double snapDecimal(double x, int decimals) {
    if (!std::isfinite(x)) return x;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const double a = std::fabs(x);
    Neighbours at;
    if (!neighbours(a, decimals, at)) return x;
    const double noise = noiseOf(a);
    if (std::fabs(a - at.below) <= noise) return withSign(at.below, x);
    if (std::fabs(a - at.above) <= noise) return withSign(at.above, x);
    return x;
}

QString fixedDecimal(double x, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    return QString::number(roundDecimal(x, decimals), 'f', decimals);
}

QString shortestDecimal(double x, int maxDecimals) {
    QString s = fixedDecimal(x, maxDecimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

QString decimalText(double x, int minDecimals, int maxDecimals) {
    minDecimals = std::clamp(minDecimals, 0, kMaxDecimals);
    maxDecimals = std::clamp(maxDecimals, minDecimals, kMaxDecimals);
    if (!std::isfinite(x)) return fixedDecimal(x, minDecimals);
    // Digits before the point; every place after the 15th significant digit is noise.
    int whole = 0;
    for (const double a = std::fabs(x); whole <= kMaxDecimals && a >= kPowers[whole];) ++whole;
    const int places = std::clamp(kSignificantDigits - whole, minDecimals, maxDecimals);
    QString s = fixedDecimal(x, places);
    for (int held = places; held > minDecimals && s.endsWith(QLatin1Char('0')); --held) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

int heldDecimals(double x, int minDecimals, int maxDecimals) {
    const QString s = decimalText(x, minDecimals, maxDecimals);
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(s.size() - point - 1);
}

}  // namespace venkora
