#include "core/utils/currency_input_formatter.h"

#include "core/utils/decimal_rounding.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace venkora {

namespace {
const QLocale& indonesian() {
    static const QLocale l(QLocale::Indonesian, QLocale::Indonesia);
    return l;
}

// Groups a run of decimal digits in threes with ".".
QString groupDigits(const QString& digits) {
    // i counts from the left, and a point goes before each digit that has a multiple of three
    // digits at and after it: for "1250000" (n = 7) points precede i = 1 and i = 4, giving
    // "1.250.000".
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
    // An infinity or not-a-number prints as "0" rather than as the locale's text for it, and a
    // negative count of decimals is taken as none.
    if (!std::isfinite(value)) return QStringLiteral("0");
    decimalDigits = std::max(0, decimalDigits);
    // Rounded as the reports round, so that an amount reads the same on screen and on paper.
    QString s = indonesian().toString(roundDecimal(value, decimalDigits), 'f', decimalDigits);
    // The locale's minus may be a typographic one; amounts use "-".
    s.replace(QChar(0x2212), QLatin1Char('-'));
    return s.trimmed();
}

QString CurrencyInputFormatter::formatShortest(double value, int maxDecimals, int minDecimals) {
    // A minDecimals above maxDecimals is lowered to it, so formatShortest(1, 2, 3) keeps both
    // zeros of "1,00".
    minDecimals = std::clamp(minDecimals, 0, std::max(0, maxDecimals));
    QString s = format(value, maxDecimals);
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    // Zeros after the comma are chopped only while more than minDecimals decimals remain: "37,50"
    // with minDecimals 0 becomes "37,5", and "100,00" becomes "100," and then loses its comma.
    if (comma >= 0) {
        while (s.size() - comma - 1 > minDecimals && s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char(','))) s.chop(1);
    }
    // A negative value rounded to zero reads as zero.
    if (s.startsWith(QLatin1Char('-')) &&
        !std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); }))
        s.remove(0, 1);
    return s;
}

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The whole part as plain digits ("1250000") or grouped in threes ("1.250.000").
bool wellGrouped(QStringView whole) {
    // Without a point every character must be a digit; an empty whole part passes here, so
    // tryParse checks emptiness itself.
    if (!whole.contains(QLatin1Char('.'))) return std::all_of(whole.begin(), whole.end(), isDigit);
    const QList<QStringView> groups = whole.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype n = groups[i].size();
        // The first group holds one to three digits and each later group exactly three: "12.500"
        // passes, while "1.25.000" and ".500" do not.
        if (i == 0 ? (n < 1 || n > 3) : n != 3) return false;
        if (!std::all_of(groups[i].begin(), groups[i].end(), isDigit)) return false;
    }
    return true;
}

}  // namespace

std::optional<double> CurrencyInputFormatter::tryParse(const QString& text, int maxDecimals, QString* why) {
    // Every refusal goes through here, so `why` gets the reason and the caller gets no value.
    auto refuse = [why](const QString& reason) -> std::optional<double> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (why) why->clear();
    if (text.isEmpty()) return refuse(QStringLiteral("Wajib diisi"));
    QStringView s(text);
    // Only one leading "-" is taken off; a second one stays in the whole part as a non-digit, so
    // "--5" is refused.
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative) s = s.mid(1);
    // The first comma splits the text; any later comma sits among the decimals and fails the digit
    // check, so "1,2,3" is refused.
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    const QStringView whole = comma < 0 ? s : s.left(comma);
    const QStringView decimals = comma < 0 ? QStringView() : s.mid(comma + 1);
    // A text without a whole part must have decimals: ",5" reads 0.5, while "," or "-" alone is
    // refused.
    const bool readable = std::all_of(decimals.begin(), decimals.end(), isDigit) &&
                          (whole.isEmpty() ? !decimals.isEmpty() : wellGrouped(whole));
    if (!readable) return refuse(QStringLiteral("Angka tidak terbaca; tulis seperti 1.250.000,50"));
    if (decimals.size() > std::max(0, maxDecimals)) {
        return refuse(maxDecimals <= 0 ? QStringLiteral("Tanpa angka di belakang koma")
                                       : QStringLiteral("Paling banyak %1 angka di belakang koma").arg(maxDecimals));
    }
    QString plain = whole.toString();
    plain.remove(QLatin1Char('.'));
    if (plain.isEmpty()) plain = QStringLiteral("0");
    if (!decimals.isEmpty()) plain += QLatin1Char('.') + decimals.toString();
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // A failed conversion, or a result past the range of a double, is refused with this message.
    if (!ok || !std::isfinite(v)) return refuse(QStringLiteral("Angka terlalu besar"));
    // The sign is applied after the conversion, so "-0" gives negative zero.
    return negative ? -v : v;
}

namespace {

class CommaForPoint : public QObject {
public:
    explicit CommaForPoint(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only key presses are looked at; every other event goes on to the editor.
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool point = key->key() == Qt::Key_Period || key->text() == QLatin1String(".");
        const bool comma = key->key() == Qt::Key_Comma || key->text() == QLatin1String(",");
        if (!point && !comma) return false;
        // A point or comma held with Ctrl, Alt or Meta is a shortcut and passes untouched.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        // The editor is read through its "text" and "selectedText" properties, so any widget that
        // has both (QLineEdit does) can be filtered.
        const QString text = watched->property("text").toString();
        // One decimal separator only (unless the typing replaces the selected one).
        if (text.contains(QLatin1Char(',')) && !watched->property("selectedText").toString().contains(QLatin1Char(',')))
            return true;
        // A real comma key goes on as typed once the one-separator rule above has let it through.
        if (comma) return false;
        // The point is swallowed and a comma key is sent in its place, keeping only the keypad
        // flag, the repeat and the count; the sent event passes this filter again and leaves at
        // the comma check above.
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
    // An emptied field comes back as a null string with its selection kept.
    if (newValue.text.isEmpty()) {
        TextEditingValue v = newValue;
        v.text = QString();
        return v;
    }
    const qsizetype comma = newValue.text.indexOf(QLatin1Char(','));
    if (comma >= 0) return regroupBeforeComma(newValue, comma);

    // Without a comma, every character other than a digit is dropped: "12a5" gives "125".
    QString digits;
    for (QChar c : newValue.text) {
        if (isDigit(c)) digits += c;
    }
    // A negative maxDigits sets no limit; past the limit, the rightmost digits are cut.
    if (maxDigits_ >= 0 && digits.size() > maxDigits_) digits.truncate(maxDigits_);
    // A text with no digit at all stays as typed.
    if (digits.isEmpty()) return newValue;
    // Read as a number: leading zeros go (007 -> 7, 000 -> 0).
    qsizetype lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == QLatin1Char('0')) ++lead;
    const QString text = groupDigits(digits.mid(lead));

    TextEditingValue v;
    v.text = text;
    // The caret always goes to the end, after the last digit: typing "12500" gives "12.500" with
    // the caret at 6.
    v.selectionBase = v.selectionExtent = int(text.size());
    v.downstream = true;
    return v;
}

TextEditingValue CurrencyInputFormatter::regroupBeforeComma(const TextEditingValue& value, qsizetype comma) const {
    // Digits typed into the whole part of "120.000,00" are grouped again, so that the text stays
    // readable; a whole part holding anything but digits and "." is left for tryParse to refuse.
    const QString& t = value.text;
    // A leading "-" stays in front of the regrouped digits; start marks where the digits begin.
    const qsizetype start = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    QString digits;
    for (qsizetype i = start; i < comma; ++i) {
        if (isDigit(t[i]))
            digits += t[i];
        else if (t[i] != QLatin1Char('.'))
            return value;
    }
    if (digits.isEmpty()) return value;
    // Each end of the selection keeps its place among the digits, or in the decimals.
    auto digitsBefore = [&](int pos) {
        int n = 0;
        for (qsizetype i = start; i < std::min<qsizetype>(pos, comma); ++i)
            if (isDigit(t[i])) ++n;
        return n;
    };
    // Each selection end is remembered as the number of whole-part digits before it, because the
    // points around it move when the digits regroup.
    const int baseDigits = digitsBefore(value.selectionBase);
    const int extentDigits = digitsBefore(value.selectionExtent);
    // The digits are cut and their leading zeros dropped as in formatEditUpdate; lead is kept so
    // the remembered counts can be shifted by it.
    if (maxDigits_ >= 0 && digits.size() > maxDigits_) digits.truncate(maxDigits_);
    qsizetype lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == QLatin1Char('0')) ++lead;
    digits = digits.mid(lead);
    const QString grouped = groupDigits(digits);
    TextEditingValue v;
    v.text = t.left(start) + grouped + t.mid(comma);
    auto place = [&](int pos, int before) -> int {
        // An end inside the decimals keeps its distance from the comma, which now sits at start +
        // grouped.size().
        if (pos > comma) return int(pos - comma + start + grouped.size());
        // Otherwise the end goes after the same digit as before, less the stripped zeros: in
        // "1234,5" a caret at 4 counts four digits and lands at 5, just before the comma of
        // "1.234,5".
        before = std::clamp(before - int(lead), 0, int(digits.size()));
        int seen = 0;
        qsizetype i = 0;
        while (i < grouped.size() && seen < before) {
            if (grouped[i] != QLatin1Char('.')) ++seen;
            ++i;
        }
        return int(start + i);
    };
    v.selectionBase = std::clamp(place(value.selectionBase, baseDigits), 0, int(v.text.size()));
    v.selectionExtent = std::clamp(place(value.selectionExtent, extentDigits), 0, int(v.text.size()));
    v.downstream = value.downstream;
    // The composing range survives only when the text did not change; a regrouped text starts with
    // none (-1/-1).
    if (v.text == t) {
        v.composingStart = value.composingStart;
        v.composingEnd = value.composingEnd;
    }
    return v;
}

QValidator::State CurrencyInputFormatter::validate(QString& input, int& pos) const {
    TextEditingValue next;
    next.text = input;
    next.selectionBase = next.selectionExtent = pos;
    // The previous value is not consulted, so an empty one is passed; the caret becomes a
    // collapsed selection at pos.
    const TextEditingValue out = formatEditUpdate(TextEditingValue(), next);
    input = out.text;
    pos = std::clamp(out.selectionExtent, 0, int(input.size()));
    // The text is always accepted; a wrong amount is refused later by tryParse, with a message,
    // instead of the keystroke being blocked.
    return Acceptable;
}

}  // namespace venkora
