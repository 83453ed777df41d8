#include "core/utils/compensated_sum.h"

#include <cmath>

namespace venkora {

void CompensatedSum::add(double term) {
    const double t = sum_ + term;
    // The part of the smaller operand that the rounded sum t lost, exact in a double.
    if (std::fabs(sum_) >= std::fabs(term))
        compensation_ += (sum_ - t) + term;
    else
        compensation_ += (term - t) + sum_;
    sum_ = t;
}

double CompensatedSum::value() const {
    // Past an overflow the compensation holds no meaning (inf - inf).
    if (!std::isfinite(sum_)) return sum_;
    return sum_ + compensation_;
}

double compensatedSum(std::initializer_list<double> terms) {
    CompensatedSum sum;
    for (double x : terms) sum.add(x);
    return sum.value();
}

}  // namespace venkora
