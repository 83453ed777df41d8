#pragma once
// Sums of amounts that carry no error into their rounding.
//
// Each addition of two doubles is rounded, and over many lines these roundings pile up: a sum of
// a few hundred amounts whose decimal total is a half of a rupiah can land below that half by more
// than the noise the rounding of decimal_rounding.h allows for, and print a rupiah low. The sum
// kept here carries the error of every addition along (Neumaier's form of compensated summation)
// and adds it back once at the end, so the result is the exact sum of the terms rounded once,
// whatever their number and order. Every sum of amounts that is shown or printed (task lines into
// sections and a plan, analysis lines into a unit price, subtotal, PPN and overhead, the reports'
// and the dashboard's totals, the S-curve's weights) is made with it.

#include <initializer_list>

namespace venkora {

class CompensatedSum {
public:
    void add(double term);
    // The sum of the terms added so far; 0 before the first. A sum that overflowed or met a
    // term that is not finite is that infinity or not-a-number.
    double value() const;

private:
    double sum_ = 0.0;
    double compensation_ = 0.0;
};

// The compensated sum of the terms, in the order given.
double compensatedSum(std::initializer_list<double> terms);

// The compensated sum of term(x) over every x of `range`, in its order.
template <class Range, class Term>
double compensatedSum(const Range& range, Term term) {
    CompensatedSum sum;
    for (const auto& x : range) sum.add(term(x));
    return sum.value();
}

}  // namespace venkora
