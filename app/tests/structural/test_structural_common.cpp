// Number reading and result formats shared by every calculator.

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace venkora;

class TestStructuralCommon : public QObject {
    Q_OBJECT

private slots:
    void parsesNumbers_data();
    void parsesNumbers();
    void parsesWholeNumbers_data();
    void parsesWholeNumbers();
    void hugeExponentsReadAsInfinityOrZero();
    void formatsFixed_data();
    void formatsFixed();
    void formatsRoundedUp_data();
    void formatsRoundedUp();
    void formatsNearestAndShortest();
    void unshowableValuesReadDash();
    void outcomeConvention();
};

void TestStructuralCommon::parsesNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << "2.5" << true << 2.5;
    QTest::newRow("blanks around") << "  2.5  " << true << 2.5;
    QTest::newRow("tab and newline") << "\t7\n" << true << 7.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("exponent") << "1e2" << true << 100.0;
    QTest::newRow("upper exponent with sign") << "2.5E-1" << true << 0.25;
    QTest::newRow("plus sign") << "+3" << true << 3.0;
    QTest::newRow("negative") << "-4.25" << true << -4.25;
    QTest::newRow("zero") << "0" << true << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank only") << "   " << false << 0.0;
    QTest::newRow("decimal comma") << "2,5" << true << 2.5;
    // Any single comma is taken as the decimal point, even with three digits after it, so "1,000"
    // reads as one and not as a thousand.
    QTest::newRow("comma with three decimals") << "1,000" << true << 1.0;
    QTest::newRow("leading comma") << ",5" << true << 0.5;
    // Text that mixes a point and a comma, or has more than one comma or point, is refused rather
    // than read as digit grouping.
    QTest::newRow("grouped with comma decimal") << "1.000,5" << false << 0.0;
    QTest::newRow("two commas") << "1,000,5" << false << 0.0;
    QTest::newRow("grouped with point") << "1.000.000" << false << 0.0;
    QTest::newRow("unit") << "10 m" << false << 0.0;
    QTest::newRow("blank inside") << "1 0" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("exponent alone") << "e5" << false << 0.0;
    // Special words and hex notation are refused, so only plain decimal text counts as a number.
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("Infinity") << "Infinity" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("double sign") << "--1" << false << 0.0;
    // A non-ASCII digit is refused even though it is a digit in Unicode.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0663") << false << 0.0;
}

void TestStructuralCommon::parsesNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const auto parsed = parseCalcNumber(text);
    QCOMPARE(parsed.has_value(), isNumber);
    if (isNumber) QCOMPARE(*parsed, value);
    // A field that is not a number takes its fallback.
    QCOMPARE(readCalcNumber(text, 5.0), isNumber ? value : 5.0);
}

void TestStructuralCommon::parsesWholeNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isWhole");
    QTest::addColumn<qint64>("value");

    QTest::newRow("plain") << "10" << true << qint64(10);
    QTest::newRow("blanks and sign") << "  -3 " << true << qint64(-3);
    QTest::newRow("plus") << "+7" << true << qint64(7);
    // Whole numbers refuse any point, exponent or comma, including "1.", which parseCalcNumber
    // accepts as 1.
    QTest::newRow("decimal point") << "1.5" << false << qint64(0);
    QTest::newRow("trailing point") << "1." << false << qint64(0);
    QTest::newRow("exponent") << "1e2" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("comma") << "1,0" << false << qint64(0);
    // Text beyond the 64-bit range is refused, not clamped or wrapped, so readCalcWhole falls back
    // to 42.
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << false << qint64(0);
}

void TestStructuralCommon::parsesWholeNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, isWhole);
    QFETCH(qint64, value);
    // Only the presence of a result is checked here. The value itself is checked through
    // readCalcWhole, which returns the parsed value or the fallback 42.
    const auto parsed = parseCalcWhole(text);
    QCOMPARE(parsed.has_value(), isWhole);
    QCOMPARE(readCalcWhole(text, 42), isWhole ? value : qint64(42));
}

void TestStructuralCommon::hugeExponentsReadAsInfinityOrZero() {
    // Overflowing exponents are not refused: 1e400 reads as infinity, -1e400 keeps its sign, and
    // 1e-400 underflows to zero. Callers therefore get non-finite values to handle.
    QVERIFY(std::isinf(*parseCalcNumber(QStringLiteral("1e400"))));
    QVERIFY(*parseCalcNumber(QStringLiteral("-1e400")) < 0);
    QCOMPARE(*parseCalcNumber(QStringLiteral("1e-400")), 0.0);
}

void TestStructuralCommon::formatsFixed_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    QTest::newRow("pads") << 12.5 << 2 << "12.50";
    // Ties round away from zero on the stored binary value. 0.125 is exact, so it goes up; 2.675
    // and 1.005 are stored slightly below their ties, so they go down.
    QTest::newRow("exact tie rounds away") << 0.125 << 2 << "0.13";
    QTest::newRow("binary value below the tie") << 2.675 << 2 << "2.67";
    QTest::newRow("1.005 is below its tie") << 1.005 << 2 << "1.00";
    QTest::newRow("negative tie") << -2.5 << 0 << "-3";
    QTest::newRow("half to zero decimals") << 0.5 << 0 << "1";
    // A negative value that rounds to zero still prints its minus sign.
    QTest::newRow("negative keeps its sign") << -0.001 << 2 << "-0.00";
    QTest::newRow("zero") << 0.0 << 3 << "0.000";
    QTest::newRow("no grouping") << 1234567.891 << 1 << "1234567.9";
    // No digit grouping is inserted. With 17 decimals, the binary error of 0.1 + 0.2 shows through
    // unchanged.
    QTest::newRow("noise is not snapped") << 0.1 + 0.2 << 17 << "0.30000000000000004";
}

void TestStructuralCommon::formatsFixed() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(formatFixed(value, decimals), text);
}

void TestStructuralCommon::formatsRoundedUp_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("fraction") << 2.01 << "3";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("whole") << 7.0 << "7";
    // Rounding up goes toward positive infinity, so -2.5 gives -2. The -0.5 case gives 0 printed
    // without a minus sign.
    QTest::newRow("negative fraction") << -2.5 << "-2";
    QTest::newRow("small negative is 0, not -0") << -0.5 << "0";
    // 20 m of column gives 6.000000000000001 stirrup bars; 1.1 * 100 is
    // 110.00000000000001.
    QTest::newRow("6 stirrup bars stay 6") << 4.0 * 5 / 0.15 * 0.54 / 12 << "6";
    QTest::newRow("110 tiles stay 110") << 1.1 * 100 << "110";
    // Only float noise is absorbed. 6.000001 and 1000.000001 still round up, so any tolerance must
    // be below one part in a billion of the value.
    QTest::newRow("a real fraction is not snapped") << 6.000001 << "7";
    QTest::newRow("one part in a billion is not noise") << 1000.000001 << "1001";
}

void TestStructuralCommon::formatsRoundedUp() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatRoundedUp(value), text);
}

void TestStructuralCommon::formatsNearestAndShortest() {
    // formatNearest rounds ties away from zero in both directions. formatShortest drops trailing
    // zeros, and its true flag keeps at least one decimal.
    QCOMPARE(formatNearest(2.5), QStringLiteral("3"));
    QCOMPARE(formatNearest(-2.5), QStringLiteral("-3"));
    QCOMPARE(formatNearest(16.666), QStringLiteral("17"));
    QCOMPARE(formatWhole(18.0), QStringLiteral("18"));
    QCOMPARE(formatShortest(8.3), QStringLiteral("8.3"));
    QCOMPARE(formatShortest(12.45), QStringLiteral("12.45"));
    QCOMPARE(formatShortest(70), QStringLiteral("70"));
    QCOMPARE(formatShortest(70, true), QStringLiteral("70.0"));
    QCOMPARE(formatShortest(8.3, true), QStringLiteral("8.3"));
}

void TestStructuralCommon::unshowableValuesReadDash() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinities, NaN and magnitudes from 1e15 up print as a dash in every format.
    for (double v : {inf, -inf, nan, 1e15, -1e300}) {
        QCOMPARE(formatFixed(v, 2), QStringLiteral("-"));
        QCOMPARE(formatRoundedUp(v), QStringLiteral("-"));
        QCOMPARE(formatWhole(v), QStringLiteral("-"));
        QCOMPARE(formatNearest(v), QStringLiteral("-"));
        QCOMPARE(formatShortest(v), QStringLiteral("-"));
    }
    // The largest value tested below that limit still prints: 999999999999998.5 rounds up to
    // 999999999999999.
    QCOMPARE(formatRoundedUp(999999999999999.0 - 0.5), QStringLiteral("999999999999999"));
    // roundUpCalc passes infinity through unchanged; only the formatters turn it into a dash.
    QVERIFY(std::isinf(roundUpCalc(inf)));
}

void TestStructuralCommon::outcomeConvention() {
    struct R {
        double a = 0;
    };
    // unchanged leaves the shown result alone, computed replaces it, and zeroed sets it back to
    // zero.
    R shown{3};
    applyCalcResult(CalcResult<R>::unchanged(), shown);
    QCOMPARE(shown.a, 3.0);
    applyCalcResult(CalcResult<R>::computed({5}), shown);
    QCOMPARE(shown.a, 5.0);
    applyCalcResult(CalcResult<R>::zeroed(), shown);
    QCOMPARE(shown.a, 0.0);
}

QTEST_GUILESS_MAIN(TestStructuralCommon)
#include "test_structural_common.moc"
