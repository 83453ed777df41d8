#include "core/utils/currency_input_formatter.h"

#include "core/utils/decimal_rounding.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>

#include <cmath>

namespace venkora {

namespace {
const QLocale& indonesian() {
    static const QLocale l(QLocale::Indonesian, QLocale::Indonesia);
    return l;
}

// Groups a run of decimal digits in threes with ".".
QString groupDigits(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}
}  // namespace

CurrencyInputFormatter::CurrencyInputFormatter(int maxDigits, QObject* parent)
    : QValidator(parent), maxDigits_(maxDigits) {}

QString CurrencyInputFormatter::format(double value, int decimalDigits) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    decimalDigits = std::max(0, decimalDigits);
    // Rounded as the reports round, so that an amount reads the same on screen and on paper.
    QString s = indonesian().toString(roundDecimal(value, decimalDigits), 'f', decimalDigits);
    // The locale's minus may be a typographic one; amounts use "-".
    s.replace(QChar(0x2212), QLatin1Char('-'));
    return s.trimmed();
}

QString CurrencyInputFormatter::formatShortest(double value, int maxDecimals) {
    QString s = format(value, maxDecimals);
    if (s.contains(QLatin1Char(','))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char(','))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

double CurrencyInputFormatter::parse(const QString& text) { return tryParse(text).value_or(0.0); }

std::optional<double> CurrencyInputFormatter::tryParse(const QString& text) {
    QString s = text;
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    qsizetype i = 0;
    if (s.startsWith(QLatin1Char('-'))) i = 1;
    int digits = 0;
    int points = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && ++points <= 1)
            continue;
        else
            return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

namespace {

class CommaForPoint : public QObject {
public:
    explicit CommaForPoint(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool point = key->key() == Qt::Key_Period || key->text() == QLatin1String(".");
        const bool comma = key->key() == Qt::Key_Comma || key->text() == QLatin1String(",");
        if (!point && !comma) return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString text = watched->property("text").toString();
        // One decimal separator only (unless the typing replaces the selected one).
        if (text.contains(QLatin1Char(',')) && !watched->property("selectedText").toString().contains(QLatin1Char(',')))
            return true;
        if (comma) return false;
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_Comma, key->modifiers() & Qt::KeypadModifier, QStringLiteral(","),
                        key->isAutoRepeat(), ushort(key->count()));
        QCoreApplication::sendEvent(watched, &typed);
        return true;
    }
};

}  // namespace

void CurrencyInputFormatter::typeCommaForPoint(QObject* editor) {
    editor->installEventFilter(new CommaForPoint(editor));
}

TextEditingValue CurrencyInputFormatter::formatEditUpdate(const TextEditingValue&,
                                                          const TextEditingValue& newValue) const {
    if (newValue.selectionBase == 0) return newValue;
    if (newValue.text.isEmpty()) {
        TextEditingValue v = newValue;
        v.text = QString();
        return v;
    }
    if (newValue.text.contains(QLatin1Char(','))) return newValue;

    QString digits;
    for (QChar c : newValue.text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    if (maxDigits_ >= 0 && digits.size() > maxDigits_) digits.truncate(maxDigits_);
    if (digits.isEmpty()) return newValue;
    // Read as a number: leading zeros go (007 -> 7, 000 -> 0).
    qsizetype lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == QLatin1Char('0')) ++lead;
    const QString text = groupDigits(digits.mid(lead));

    TextEditingValue v;
    v.text = text;
    v.selectionBase = v.selectionExtent = int(text.size());
    v.downstream = true;
    return v;
}

QValidator::State CurrencyInputFormatter::validate(QString& input, int& pos) const {
    TextEditingValue next;
    next.text = input;
    next.selectionBase = next.selectionExtent = pos;
    const TextEditingValue out = formatEditUpdate(TextEditingValue(), next);
    input = out.text;
    pos = std::clamp(out.selectionExtent, 0, int(input.size()));
    return Acceptable;
}

}  // namespace venkora
