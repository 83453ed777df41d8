// The currency formatter: format and parse tables, and the field rule driven
// through a real QLineEdit by key presses.
#include "core/utils/currency_input_formatter.h"

#include <QLineEdit>
#include <QTest>

using venkora::CurrencyInputFormatter;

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
    QTest::newRow("318.90 x 94625 with cents") << 318.90 * 94625 << 2 << "30.175.912,50";
    QTest::newRow("half a cent") << 1.005 << 2 << "1,01";
}

void TestCurrencyFormatter::format() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(CurrencyInputFormatter::format(value, decimals), text);
}

void TestCurrencyFormatter::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("grouped with decimals") << "1.234.567,50" << 1234567.5;
    QTest::newRow("decimal comma") << "11,5" << 11.5;
    QTest::newRow("grouped") << "1.000" << 1000.0;
    QTest::newRow("leading dot") << ".234" << 234.0;
    QTest::newRow("typed comma") << "1.234,56" << 1234.56;
    QTest::newRow("negative") << "-1.500,25" << -1500.25;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("exponent") << "1e5" << 0.0;
    QTest::newRow("plus") << "+5" << 0.0;
    QTest::newRow("two commas") << "1,2,3" << 0.0;
    QTest::newRow("minus only") << "-" << 0.0;
    QTest::newRow("space") << "1 000" << 0.0;
}

void TestCurrencyFormatter::parse() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(CurrencyInputFormatter::parse(text), value);
}

void TestCurrencyFormatter::formatShortest_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("two decimals") << 45.18 << "45,18";
    QTest::newRow("rounded to two") << 45.184 << "45,18";
    QTest::newRow("trailing zero dropped") << 37.5 << "37,5";
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("rounds up to whole") << 99.999 << "100";
    QTest::newRow("grouped") << 1234.5 << "1.234,5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("tiny negative") << -0.001 << "0";
}

void TestCurrencyFormatter::formatShortest() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CurrencyInputFormatter::formatShortest(value, 2), text);
}

void TestCurrencyFormatter::pointKeyTypesTheComma_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("main keyboard") << Qt::KeyboardModifiers();
    QTest::newRow("numeric keypad") << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

// The "." key types the decimal comma; a second separator is not typed.
void TestCurrencyFormatter::pointKeyTypesTheComma() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QLineEdit edit;
    CurrencyInputFormatter formatter(5);
    edit.setValidator(&formatter);
    CurrencyInputFormatter::typeCommaForPoint(&edit);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Period, modifiers);
    QCOMPARE(edit.text(), QStringLiteral("12,"));
    QTest::keyClicks(&edit, QStringLiteral("5"));
    QTest::keyClick(&edit, Qt::Key_Period, modifiers);
    QTest::keyClick(&edit, Qt::Key_Comma);
    QCOMPARE(edit.text(), QStringLiteral("12,5"));
    QCOMPARE(CurrencyInputFormatter::parse(edit.text()), 12.5);
}

// Each step: keys to press (a lower-case letter, a digit, "," or one of
// "<" backspace, "^" Home, ">" Right arrow, "{" Left arrow) and the text shown afterwards.
void TestCurrencyFormatter::typing_data() {
    QTest::addColumn<int>("maxDigits");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("grouping while typing")
        << 15 << QStringList{"1", "2", "3", "4", "5"} << QStringList{"1", "12", "123", "1.234", "12.345"};
    QTest::newRow("max digits") << 5 << QStringList{"12345", "6"} << QStringList{"12.345", "12.345"};
    QTest::newRow("decimal comma kept") << 15 << QStringList{"1234", ",", "5", "6"}
                                        << QStringList{"1.234", "1.234,", "1.234,5", "1.234,56"};
    QTest::newRow("comma removed regroups") << 15 << QStringList{"1234", ",", "5", "{", "<"}
                                            << QStringList{"1.234", "1.234,", "1.234,5", "1.234,5", "12.345"};
    QTest::newRow("letter dropped") << 15 << QStringList{"1234", "a"} << QStringList{"1.234", "1.234"};
    QTest::newRow("only a letter") << 15 << QStringList{"a"} << QStringList{"a"};
    QTest::newRow("leading zeros") << 15 << QStringList{"0", "0", "7"} << QStringList{"0", "0", "7"};
    QTest::newRow("deleting the first digit")
        << 15 << QStringList{"1234", "^", ">", "<"} << QStringList{"1.234", "1.234", "1.234", ".234"};
}

void TestCurrencyFormatter::typing() {
    QFETCH(int, maxDigits);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, shown);
    QLineEdit edit;
    CurrencyInputFormatter formatter(maxDigits);
    edit.setValidator(&formatter);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    for (int i = 0; i < keys.size(); ++i) {
        const QString& k = keys[i];
        if (k == "<")
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else if (k == "^")
            QTest::keyClick(&edit, Qt::Key_Home);
        else if (k == ">")
            QTest::keyClick(&edit, Qt::Key_Right);
        else if (k == "{")
            QTest::keyClick(&edit, Qt::Key_Left);
        else
            QTest::keyClicks(&edit, k);
        QCOMPARE(edit.text(), shown[i]);
    }
    if (shown.last() == ".234") QCOMPARE(CurrencyInputFormatter::parse(edit.text()), 234.0);
    if (shown.last() == "1.234,56") QCOMPARE(CurrencyInputFormatter::parse(edit.text()), 1234.56);
}

void TestCurrencyFormatter::editRuleDirect() {
    CurrencyInputFormatter f(15);
    venkora::TextEditingValue v{"1.2345", 6, 6, true, 2, 4};
    const auto out = f.formatEditUpdate({}, v);
    QCOMPARE(out.text, QStringLiteral("12.345"));
    QCOMPARE(out.selectionBase, 6);
    QCOMPARE(out.selectionExtent, 6);
    QCOMPARE(out.composingStart, -1);  // no composing range after regrouping
    // Caret at the start: taken as typed, selection and all.
    venkora::TextEditingValue atStart{"x1234", 0, 2, false, -1, -1};
    QCOMPARE(f.formatEditUpdate({}, atStart), atStart);
    // Emptied field keeps its selection.
    venkora::TextEditingValue empty{"", 3, 3, true, -1, -1};
    QCOMPARE(f.formatEditUpdate({}, empty).selectionBase, 3);
}

QTEST_MAIN(TestCurrencyFormatter)
#include "test_currency_formatter.moc"
