// The bounds of every value the application stores: what a restore takes (backup_validator.h)
// and what every writer (the imports, the forms) lets in, so that a database the program wrote
// always backs up into a file its restore takes again.
//
// - Numbers (prices, volumes, coefficients, rates, totals): finite and at most 10^15 either way,
//   as large as a plan still computes to the rupiah in a double.
// - Texts: at most 32,767 characters (UTF-16 units, as Qt counts them), what a form's line field
//   takes (QLineEdit's own maximum) and what a workbook cell holds.
// - Weeks of a schedule: 1 to 520.
#pragma once

#include "core/utils/currency_input_formatter.h"

#include <QString>

#include <cmath>

namespace venkora {

inline constexpr double kMaxStoredNumber = 1e15;
inline constexpr int kMaxStoredTextLength = 32767;
inline constexpr int kMaxStoredWeeks = 520;

inline bool isStorableNumber(double value) { return std::isfinite(value) && std::fabs(value) <= kMaxStoredNumber; }
inline bool isStorableText(const QString& text) { return text.size() <= kMaxStoredTextLength; }

// The bounds as the messages show them: "1.000.000.000.000.000" and "32.767".
inline QString storedNumberLimitText() { return CurrencyInputFormatter::format(kMaxStoredNumber, 0); }
inline QString storedTextLimitText() { return CurrencyInputFormatter::format(kMaxStoredTextLength, 0); }

// A count grouped as the messages show it: 40012 gives "40.012".
inline QString groupedCount(qint64 n) { return CurrencyInputFormatter::format(double(n), 0); }

// The message of a form's text field holding more than kMaxStoredTextLength characters.
inline QString textTooLongMessage(qsizetype length) {
    return QStringLiteral("Terlalu panjang: %1 karakter, paling banyak %2")
        .arg(groupedCount(length), storedTextLimitText());
}

}  // namespace venkora
