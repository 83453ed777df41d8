#pragma once
// CurrencyInputFormatter: rupiah amounts as Indonesian-style text and back,
// and the input rule that keeps a money or percentage field in grouped
// digits while the user types.
//
//   format(1234567.5)      -> "1.234.567,50"   ("." groups, "," decimals, no symbol)
//   format(1234567.6, 0)   -> "1.234.568"
//   format(1105.4999999999998, 0) -> "1.106" (1.005 x 1100: decimal halves away from zero,
//                                  as roundDecimal of decimal_rounding.h rounds)
//   parse("1.234.567,50")  -> 1234567.5        (every "." dropped, "," -> ".")
//
// parse() accepts, after that rewriting, only an optional "-", digits and at
// most one decimal point; anything else ("abc", "inf", "nan", "1e5", "+3")
// gives 0, as does the empty text.
//
// As a QValidator on a QLineEdit it rewrites the text and the caret after
// every edit (formatEditUpdate): edits leaving the caret at the very start
// and texts holding "," are kept as typed; otherwise the digits (at most
// maxDigits) are regrouped and the caret goes to the end.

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

    static QString format(double value, int decimalDigits = 2);
    // The Indonesian style with at most `maxDecimals` decimals and no trailing
    // zeros: 45.18 gives "45,18", 37.5 gives "37,5", 100 gives "100",
    // 1234.5 gives "1.234,5". For percentages and other plain figures on screen.
    static QString formatShortest(double value, int maxDecimals = 2);
    static double parse(const QString& text);
    // As parse(), but none (instead of 0) for a text that does not read as a
    // number, the empty text included.
    static std::optional<double> tryParse(const QString& text);

    // Makes the "." key (main keyboard or numeric keypad) type the decimal
    // comma in `editor`, as the keypad's decimal key does in Indonesian
    // spreadsheets: "12.5" typed gives "12,5". Once the text holds a comma a
    // second separator is not typed. The filter is a child of `editor`.
    static void typeCommaForPoint(QObject* editor);

    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const;

    State validate(QString& input, int& pos) const override;

private:
    int maxDigits_;
};

}  // namespace venkora
