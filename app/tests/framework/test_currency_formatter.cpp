// The currency formatter: format and parse tables, and the field rule driven
// through a real QLineEdit by key presses.
#include "core/utils/currency_input_formatter.h"

#include <QLineEdit>
#include <QTest>

using venkora::CurrencyInputFormatter;

// Data-driven slots: each X_data adds named columns and rows, and QTest runs X once per row,
// fetching the values by column name.
class TestCurrencyFormatter : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void parse_data();
    void parse();
    void formatShortest_data();
    void formatShortest();
    void pointKeyTypesTheComma_data();
    void pointKeyTypesTheComma();
    void typing_data();
    void typing();
    void editRuleDirect();
};

// "." groups thousands and "," marks the decimals, rounded to the requested count; for example,
// 1234567.6 with 0 decimals gives 1.234.568.
void TestCurrencyFormatter::format_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("default decimals") << 1234567.5 << 2 << "1.234.567,50";
    QTest::newRow("no decimals rounds") << 1234567.6 << 0 << "1.234.568";
    QTest::newRow("one decimal") << 11.0 << 1 << "11,0";
    QTest::newRow("negative") << -1500.0 << 2 << "-1.500,00";
    QTest::newRow("zero") << 0.0 << 2 << "0,00";
    QTest::newRow("small") << 999.0 << 0 << "999";
    QTest::newRow("billions") << 12500000000.0 << 0 << "12.500.000.000";
    // Decimal halves that doubles hold a unit in the last place below the half.
    QTest::newRow("1.005 x 1100") << 1.005 * 1100 << 0 << "1.106";
    QTest::newRow("318.90 x 94625") << 318.90 * 94625 << 0 << "30.175.913";
    // With two decimals, the same product keeps its half as ,50 instead of rounding it away.
    QTest::newRow("318.90 x 94625 with cents") << 318.90 * 94625 << 2 << "30.175.912,50";
    QTest::newRow("half a cent") << 1.005 << 2 << "1,01";
}

void TestCurrencyFormatter::format() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // The formatted text must match the row exactly.
    QCOMPARE(CurrencyInputFormatter::format(value, decimals), text);
}

// A typed text is read strictly: "." only groups thousands in threes, "," marks at most
// `decimals` decimals; anything else is refused with a reason, never read as 0.
void TestCurrencyFormatter::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("value");
    // The reason is checked on every row; it is empty whenever the text is read.
    QTest::addColumn<QString>("why");
    const QString unreadable = QStringLiteral("Angka tidak terbaca; tulis seperti 1.250.000,50");
    QTest::newRow("grouped with decimals") << "1.234.567,50" << 2 << true << 1234567.5 << "";
    QTest::newRow("decimal comma") << "11,5" << 2 << true << 11.5 << "";
    QTest::newRow("grouped") << "1.000" << 2 << true << 1000.0 << "";
    QTest::newRow("grouped millions") << "1.250.000" << 2 << true << 1250000.0 << "";
    QTest::newRow("plain digits") << "1250000" << 2 << true << 1250000.0 << "";
    QTest::newRow("typed comma") << "1.234,56" << 2 << true << 1234.56 << "";
    // A comma with nothing after it yet is accepted, so a half-typed value still reads.
    QTest::newRow("comma not yet followed") << "12," << 2 << true << 12.0 << "";
    QTest::newRow("no whole part") << ",5" << 2 << true << 0.5 << "";
    QTest::newRow("negative") << "-1.500,25" << 2 << true << -1500.25 << "";
    // The decimals argument sets the limit: six allows these four places.
    QTest::newRow("four decimals") << "0,0025" << 6 << true << 0.0025 << "";
    QTest::newRow("letter after the comma") << "120.000,5o" << 2 << false << 0.0 << unreadable;
    QTest::newRow("letter in the decimals") << "1.234,5o" << 2 << false << 0.0 << unreadable;
    QTest::newRow("empty") << "" << 2 << false << 0.0 << "Wajib diisi";
    QTest::newRow("letters") << "abc" << 2 << false << 0.0 << unreadable;
    QTest::newRow("leading dot") << ".234" << 2 << false << 0.0 << unreadable;
    // A point followed by fewer than three digits groups nothing, and it is never taken as a
    // decimal point.
    QTest::newRow("point groups nothing") << "0.5" << 6 << false << 0.0 << unreadable;
    QTest::newRow("short group") << "1.2.3" << 2 << false << 0.0 << unreadable;
    // The first group before a point may hold at most three digits.
    QTest::newRow("long first group") << "1234.567" << 2 << false << 0.0 << unreadable;
    QTest::newRow("point after the comma") << "1,5.0" << 2 << false << 0.0 << unreadable;
    QTest::newRow("inf") << "inf" << 2 << false << 0.0 << unreadable;
    QTest::newRow("nan") << "nan" << 2 << false << 0.0 << unreadable;
    QTest::newRow("exponent") << "1e5" << 2 << false << 0.0 << unreadable;
    QTest::newRow("plus") << "+5" << 2 << false << 0.0 << unreadable;
    QTest::newRow("two commas") << "1,2,3" << 2 << false << 0.0 << unreadable;
    QTest::newRow("minus only") << "-" << 2 << false << 0.0 << unreadable;
    QTest::newRow("comma only") << "," << 2 << false << 0.0 << unreadable;
    QTest::newRow("space") << "1 000" << 2 << false << 0.0 << unreadable;
    // The refusal names the limit, here the 2 passed as decimals.
    QTest::newRow("too many decimals") << "12,345" << 2 << false << 0.0 << "Paling banyak 2 angka di belakang koma";
    // 400 nines exceed the range of a double, which tops out near 309 digits, so the text is
    // refused as too large rather than as unreadable.
    QTest::newRow("huge") << QString(400, QLatin1Char('9')) << 2 << false << 0.0 << "Angka terlalu besar";
}

void TestCurrencyFormatter::parse() {
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(bool, read);
    QFETCH(double, value);
    QFETCH(QString, why);
    // The pre-filled reason makes a success that leaves the reason untouched fail the comparison
    // against the empty expectation.
    QString reason = QStringLiteral("not set");
    // A refusal gives nullopt, never 0.
    const std::optional<double> got = CurrencyInputFormatter::tryParse(text, decimals, &reason);
    QCOMPARE(got.has_value(), read);
    if (read) QCOMPARE(*got, value);
    QCOMPARE(reason, why);
}

// Up to maxDecimals places are shown, with trailing zeros dropped down to minDecimals.
void TestCurrencyFormatter::formatShortest_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("maxDecimals");
    QTest::addColumn<int>("minDecimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("two decimals") << 45.18 << 2 << 0 << "45,18";
    QTest::newRow("rounded to two") << 45.184 << 2 << 0 << "45,18";
    QTest::newRow("trailing zero dropped") << 37.5 << 2 << 0 << "37,5";
    QTest::newRow("whole") << 100.0 << 2 << 0 << "100";
    QTest::newRow("rounds up to whole") << 99.999 << 2 << 0 << "100";
    QTest::newRow("grouped") << 1234.5 << 2 << 0 << "1.234,5";
    QTest::newRow("zero") << 0.0 << 2 << 0 << "0";
    // -0.001 rounds to zero and is shown without a minus sign.
    QTest::newRow("tiny negative") << -0.001 << 2 << 0 << "0";
    // When a place must be kept, the rounded zero still carries no sign: 0,0.
    QTest::newRow("tiny negative, kept decimals") << -0.0001 << 2 << 1 << "0,0";
    // Stored rates and coefficients as their fields open them.
    QTest::newRow("rate with two decimals") << 12.25 << 4 << 1 << "12,25";
    QTest::newRow("whole rate") << 11.0 << 4 << 1 << "11,0";
    QTest::newRow("small coefficient") << 0.0025 << 6 << 3 << "0,0025";
    // A coefficient of 1 is padded to the three minimum places.
    QTest::newRow("coefficient one") << 1.0 << 6 << 3 << "1,000";
    QTest::newRow("five decimals") << 0.00025 << 6 << 3 << "0,00025";
}

void TestCurrencyFormatter::formatShortest() {
    QFETCH(double, value);
    QFETCH(int, maxDecimals);
    QFETCH(int, minDecimals);
    QFETCH(QString, text);
    QCOMPARE(CurrencyInputFormatter::formatShortest(value, maxDecimals, minDecimals), text);
}

// The point is pressed once on the main keyboard and once with the keypad modifier.
void TestCurrencyFormatter::pointKeyTypesTheComma_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("main keyboard") << Qt::KeyboardModifiers();
    QTest::newRow("numeric keypad") << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

// The "." key types the decimal comma; a second separator is not typed.
void TestCurrencyFormatter::pointKeyTypesTheComma() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QLineEdit edit;
    // The constructor argument is the digit limit, the same one typing() takes from its maxDigits
    // column.
    CurrencyInputFormatter formatter(5);
    edit.setValidator(&formatter);
    CurrencyInputFormatter::typeCommaForPoint(&edit);
    edit.show();
    // Key events are sent only after the field is shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Period, modifiers);
    QCOMPARE(edit.text(), QStringLiteral("12,"));
    QTest::keyClicks(&edit, QStringLiteral("5"));
    // Once 12,5 holds a separator, neither a point nor a literal comma adds another.
    QTest::keyClick(&edit, Qt::Key_Period, modifiers);
    QTest::keyClick(&edit, Qt::Key_Comma);
    QCOMPARE(edit.text(), QStringLiteral("12,5"));
    // Read with the default decimals, the shown 12,5 gives 12.5.
    QCOMPARE(CurrencyInputFormatter::tryParse(edit.text()), 12.5);
}

// Each step: keys to press (a lower-case letter, a digit, "," or one of
// "<" backspace, "^" Home, ">" Right arrow, "{" Left arrow) and the text shown afterwards.
// Each step: keys to press (a lower-case letter, a digit, "," or one of
// "<" backspace, "^" Home, ">" Right arrow, "{" Left arrow, "}" End) and the text shown afterwards;
// then the value the text reads as (none: refused).
void TestCurrencyFormatter::typing_data() {
    QTest::addColumn<int>("maxDigits");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QVariant>("value");
    // An invalid QVariant marks a row whose final text must be refused.
    const QVariant none;
    QTest::newRow("grouping while typing") << 15 << "" << QStringList{"1", "2", "3", "4", "5"}
                                           << QStringList{"1", "12", "123", "1.234", "12.345"} << QVariant(12345.0);
    // With maxDigits 5, the sixth digit is not taken and the text is unchanged.
    QTest::newRow("max digits") << 5 << "" << QStringList{"12345", "6"} << QStringList{"12.345", "12.345"}
                                << QVariant(12345.0);
    QTest::newRow("decimal comma kept") << 15 << "" << QStringList{"1234", ",", "5", "6"}
                                        << QStringList{"1.234", "1.234,", "1.234,5", "1.234,56"} << QVariant(1234.56);
    // "{" steps the caret back over the 5 and "<" deletes the comma, so the digits 12345 are
    // regrouped as 12.345.
    QTest::newRow("comma removed regroups")
        << 15 << "" << QStringList{"1234", ",", "5", "{", "<"}
        << QStringList{"1.234", "1.234,", "1.234,5", "1.234,5", "12.345"} << QVariant(12345.0);
    QTest::newRow("letter dropped") << 15 << "" << QStringList{"1234", "a"} << QStringList{"1.234", "1.234"}
                                    << QVariant(1234.0);
    QTest::newRow("only a letter") << 15 << "" << QStringList{"a"} << QStringList{"a"} << none;
    // Leading zeros are not kept: a second 0 still shows 0, and the 7 replaces it.
    QTest::newRow("leading zeros") << 15 << "" << QStringList{"0", "0", "7"} << QStringList{"0", "0", "7"}
                                   << QVariant(7.0);
    // Home and Right put the caret after the 1; Backspace removes it, and the resulting .234 is
    // shown as it is, then refused when read.
    QTest::newRow("deleting the first digit")
        << 15 << "" << QStringList{"1234", "^", ">", "<"} << QStringList{"1.234", "1.234", "1.234", ".234"} << none;
    // A stored price opened as "120.000,00": digits typed before the comma are grouped again.
    QTest::newRow("digit before the comma")
        << 15 << "120.000,00" << QStringList{"}", "{", "{", "{", "5", "5"}
        << QStringList{"120.000,00", "120.000,00", "120.000,00", "120.000,00", "1.200.005,00", "12.000.055,00"}
        << QVariant(12000055.0);
    // Backspace at the end removes the last decimal, and the typed 5 takes its place.
    QTest::newRow("digit after the comma")
        << 15 << "120.000,00" << QStringList{"}", "<", "5"} << QStringList{"120.000,00", "120.000,0", "120.000,05"}
        << QVariant(120000.05);
    // Backspaces before the comma delete whole-part digits one by one, regrouping each time; the
    // decimals stay.
    QTest::newRow("whole part emptied") << 15 << "120.000,00" << QStringList{"}", "{", "{", "{", "<", "<", "<"}
                                        << QStringList{"120.000,00", "120.000,00", "120.000,00", "120.000,00",
                                                       "12.000,00",  "1.200,00",   "120,00"}
                                        << QVariant(120.0);
    // Unlike a letter in the whole part, a letter after the comma stays in the field, so the final
    // text is refused.
    QTest::newRow("letter after the comma stays to be refused")
        << 15 << "" << QStringList{"120000", ",", "5", "o"}
        << QStringList{"120.000", "120.000,", "120.000,5", "120.000,5o"} << none;
}

void TestCurrencyFormatter::typing() {
    QFETCH(int, maxDigits);
    QFETCH(QString, start);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, shown);
    QLineEdit edit;
    // The start text is set before the validator is attached, so it is shown as given.
    edit.setText(start);
    CurrencyInputFormatter formatter(maxDigits);
    edit.setValidator(&formatter);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    for (int i = 0; i < keys.size(); ++i) {
        const QString& k = keys[i];
        // The marker characters map to editing keys; any other step is typed character by
        // character.
        if (k == "<")
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else if (k == "^")
            QTest::keyClick(&edit, Qt::Key_Home);
        else if (k == ">")
            QTest::keyClick(&edit, Qt::Key_Right);
        else if (k == "{")
            QTest::keyClick(&edit, Qt::Key_Left);
        else if (k == "}")
            QTest::keyClick(&edit, Qt::Key_End);
        else
            QTest::keyClicks(&edit, k);
        // The text is checked after every step, not only at the end.
        QCOMPARE(edit.text(), shown[i]);
    }
    // What is shown at the end is either read as the number it shows or refused, never read as 0.
    QFETCH(QVariant, value);
    const std::optional<double> read = CurrencyInputFormatter::tryParse(edit.text());
    // Either the text is read as the expected number or it is refused, matching the row's
    // QVariant.
    QCOMPARE(read.has_value(), value.isValid());
    if (read) QCOMPARE(*read, value.toDouble());
}

// The edit rule is called without a widget; the empty first argument stands for the previous
// value.
void TestCurrencyFormatter::editRuleDirect() {
    CurrencyInputFormatter f(15);
    // "1.2345" with the caret at 6, its end, regroups to "12.345" of the same length, so the caret
    // stays at 6.
    venkora::TextEditingValue v{"1.2345", 6, 6, true, 2, 4};
    const auto out = f.formatEditUpdate({}, v);
    QCOMPARE(out.text, QStringLiteral("12.345"));
    QCOMPARE(out.selectionBase, 6);
    QCOMPARE(out.selectionExtent, 6);
    QCOMPARE(out.composingStart, -1);  // no composing range after regrouping
    // Caret at the start: taken as typed, selection and all.
    venkora::TextEditingValue atStart{"x1234", 0, 2, false, -1, -1};
    // A selection beginning at 0 is returned as it is, even with a letter in the text.
    QCOMPARE(f.formatEditUpdate({}, atStart), atStart);
    // Emptied field keeps its selection.
    venkora::TextEditingValue empty{"", 3, 3, true, -1, -1};
    // An emptied field still keeps selection base 3, although the text has no characters.
    QCOMPARE(f.formatEditUpdate({}, empty).selectionBase, 3);
}

// QTEST_MAIN creates the application object that QLineEdit needs.
QTEST_MAIN(TestCurrencyFormatter)
#include "test_currency_formatter.moc"
