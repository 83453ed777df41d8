#pragma once
// Rounding of the decimal numbers that doubles stand for.
//
// A value computed from decimal inputs (1.005 x 1100, 318.90 x 94625, a sum of amounts) lies a
// unit or two in its last place away from the decimal result. When that result is a half at the
// place rounded to, the double often lies just below it (1.005 x 1100 is 1105.4999999999998), and
// rounding the double itself would go down. Here a value within kDecimalNoiseUlps units in its
// last place of a decimal value at the place, or of a half at the place, is taken as that value;
// halves then go away from zero. Every rounded number the program shows or prints goes through
// these functions, so that a figure, its words and the same figure on another page agree.

#include <QString>

namespace venkora {

// How many units in the last place a computed value may lie from the decimal value it stands for.
inline constexpr double kDecimalNoiseUlps = 2;

// x rounded to `decimals` places (0 to 15), halves away from zero: 1105.4999999999998 gives 1106,
// 2.675 with 2 places 2.68, -2.5 gives -3. The result is the double nearest to the rounded decimal
// value; a value too large to have a digit at that place, or not finite, comes back unchanged.
double roundDecimal(double x, int decimals = 0);

// The nearest value of `decimals` places when x lies within the noise of it, else x itself:
// 110000.00000000001 (1.1 x 100000) gives 110000, 12.2 stays 12.2.
double snapDecimal(double x, int decimals = 0);

// roundDecimal(x, decimals) as fixed-point text with "." as the decimal point and no grouping:
// 2.675 gives "2.68", 0.0625 with 3 places "0.063", -0.001 with 2 places "0.00".
QString fixedDecimal(double x, int decimals);

// x with at most `maxDecimals` places (rounded as above) and no trailing zeros, "." as the decimal
// point: 12.5 gives "12.5", 11 gives "11", 0.30000000000000004 gives "0.3".
QString shortestDecimal(double x, int maxDecimals);

// The most decimals a typed volume and a typed coefficient keep; the figures printed and shown
// for them hold no more. A material quantity (coefficient x volume, summed) holds their sum.
inline constexpr int kVolumeDecimals = 6;
inline constexpr int kCoefficientDecimals = 6;

// The places x holds: the fewest from `minDecimals` to `maxDecimals` that show it without
// trailing zeros once rounded as above, and never places beyond the 15 significant digits a
// double is exact to (the noise of a computed value lies past them). 1.455 gives 3 (between 2
// and 6), 1.5 gives 2, 0.0025 with 3 to 6 gives 4, 0.0083325000000000001 with 2 to 12 gives 7.
int heldDecimals(double x, int minDecimals, int maxDecimals);

// fixedDecimal(x, heldDecimals(x, minDecimals, maxDecimals)): the figure of a volume, a coefficient
// or a quantity as printed, so that the printed figure times a printed price gives the printed
// amount. 1.455 with 2 to 6 gives "1.455", 2.5 gives "2.50", 0.0625 with 3 to 6 "0.0625".
QString decimalText(double x, int minDecimals, int maxDecimals);

}  // namespace venkora
