/*
 * Produces display text for doubles and date-times. formatReal takes std::to_chars' shortest
 * round-trip scientific digits and lays them out again as plain or exponent notation.
 * formatDateTime shows UTC values with a trailing Z and other valid values in local time.
 */
#include "orm/value.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace orm {

QString formatReal(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0.0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits in scientific form: d[.ddd]e[+-]x
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    const auto ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    // atoi reads the sign and skips leading zeros, so e-07 gives -7.
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    std::string digits;
    for (char ch : mantissa)
        if (ch != '.') digits += ch;

    const double magnitude = std::fabs(value);
    std::string out;
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        // Example: 0.00125 arrives as 1.25e-03, giving pointPos -2 and the text 0.00125. 1234.5
        // has digits 12345 and pointPos 4, giving 1234.5.
        const int pointPos = exponent + 1;  // digits before the decimal point
        if (pointPos <= 0) {
            out = "0." + std::string(size_t(-pointPos), '0') + digits;
        } else if (size_t(pointPos) >= digits.size()) {
            // 1e20 has one digit and pointPos 21, so twenty zeros come before .0.
            out = digits + std::string(size_t(pointPos) - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, size_t(pointPos)) + "." + digits.substr(size_t(pointPos));
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "e";
        out += exponent < 0 ? "-" : "+";
        // The exponent is not padded: 1.5e-7 prints as 1.5e-7.
        out += std::to_string(std::abs(exponent));
    }
    if (negative) out.insert(0, 1, '-');
    return QString::fromStdString(out);
}

QString formatDateTime(const QDateTime& value) {
    if (!value.isValid()) return QStringLiteral("null");
    const bool utc = value.timeSpec() == Qt::UTC;
    // Any non-UTC spec is shown in local time with no offset mark.
    const QDateTime shown = utc ? value : value.toLocalTime();
    QString text = shown.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (utc) text += QLatin1Char('Z');
    return text;
}

}  // namespace orm
