#pragma once
// CurrencyInputFormatter: rupiah amounts as Indonesian-style text and back,
// and the input rule that keeps a money or percentage field in grouped
// digits while the user types.
//
//   format(1234567.5)      -> "1.234.567,50"   ("." groups, "," decimals, no symbol)
//   format(1234567.6, 0)   -> "1.234.568"
//   format(1105.4999999999998, 0) -> "1.106" (1.005 x 1100: decimal halves away from zero,
//                                  as roundDecimal of decimal_rounding.h rounds)
//   tryParse("1.234.567,50") -> 1234567.5      ("." groups thousands, "," decimals)
//
// tryParse() is the one reading of a typed amount, coefficient or rate. It
// takes an optional "-", the whole part either as plain digits ("1250000") or
// grouped in threes ("1.250.000"), then optionally "," and at most
// `maxDecimals` decimals. Anything else is refused (none), never read as 0 or
// as another number: "abc", "", "120.000,5o", "1.2.3", "0.5" (a point that
// groups nothing), "1e5", "+3", too many decimals.
//
// As a QValidator on a QLineEdit it rewrites the text and the caret after
// every edit (formatEditUpdate): edits leaving the caret at the very start
// are kept as typed; otherwise the digits of the whole part (at most
// maxDigits) are regrouped, before a "," too, and what follows the "," is
// kept as typed (a letter there is refused by tryParse, with its message).

#include "core/utils/decimal_rounding.h"

#include <QString>
#include <QValidator>

#include <optional>

namespace venkora {

// A text field's editing value: text, selection (base/extent), affinity and
// composing range (-1/-1 when none).
struct TextEditingValue {
    QString text;
    int selectionBase = 0;
    int selectionExtent = 0;
    bool downstream = true;
    int composingStart = -1;
    int composingEnd = -1;

    bool operator==(const TextEditingValue&) const = default;
};

class CurrencyInputFormatter : public QValidator {
    Q_OBJECT
public:
    explicit CurrencyInputFormatter(int maxDigits, QObject* parent = nullptr);

    int maxDigits() const { return maxDigits_; }

    // The most decimals each kind of field takes; a typed value keeps every one of them.
    static constexpr int kPriceDecimals = 2;                                    // rupiah prices: sen
    static constexpr int kRateDecimals = 4;                                     // PPN and overhead percentages
    static constexpr int kCoefficientDecimals = venkora::kCoefficientDecimals;  // analysis coefficients

    static QString format(double value, int decimalDigits = 2);
    // The Indonesian style with at most `maxDecimals` decimals and no trailing
    // zeros beyond `minDecimals`: 45.18 gives "45,18", 37.5 gives "37,5", 100
    // gives "100", 1234.5 gives "1.234,5"; with 3 to 6 decimals 0.0025 gives
    // "0,0025" and 1 gives "1,000". For percentages and other plain figures on
    // screen, and for a stored value opened in its field.
    static QString formatShortest(double value, int maxDecimals = 2, int minDecimals = 0);
    // The value of a typed text (see above), or none. `why`, when given, gets
    // the Indonesian reason of a refusal ("Wajib diisi" for the empty text),
    // and is emptied when the text is read.
    static std::optional<double> tryParse(const QString& text, int maxDecimals = kCoefficientDecimals,
                                          QString* why = nullptr);

    // Makes the "." key (main keyboard or numeric keypad) type the decimal
    // comma in `editor`, as the keypad's decimal key does in Indonesian
    // spreadsheets: "12.5" typed gives "12,5". Once the text holds a comma a
    // second separator is not typed. The filter is a child of `editor`.
    static void typeCommaForPoint(QObject* editor);

    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const;

    State validate(QString& input, int& pos) const override;

private:
    // formatEditUpdate of a text holding "," at `comma`.
    TextEditingValue regroupBeforeComma(const TextEditingValue& value, qsizetype comma) const;

    int maxDigits_;
};

}  // namespace venkora
