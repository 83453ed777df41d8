// Rounding of the decimal values that computed doubles stand for: halves that lie a unit in the
// last place below the half, genuine fractions on either side of it, signs and sizes; the places
// a printed figure holds; and the compensated sum that totals are made with.
#include "core/utils/compensated_sum.h"
#include "core/utils/decimal_rounding.h"

#include <QTest>

#include <cmath>

using namespace venkora;

class TestDecimalRounding : public QObject {
    Q_OBJECT
private slots:
    void rounding_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("rounded");
        // 1.005 x 1100 = 1105.5 and 318.90 x 94625 = 30175912.5 in decimals; in doubles both lie
        // just below the half.
        QTest::newRow("1.005 x 1100") << 1.005 * 1100 << 0 << "1106" << 1106.0;
        QTest::newRow("318.90 x 94625") << 318.90 * 94625 << 0 << "30175913" << 30175913.0;
        QTest::newRow("318.90 x 94625, cents") << 318.90 * 94625 << 2 << "30175912.50" << 30175912.5;
        QTest::newRow("typed 2.675") << 2.675 << 2 << "2.68" << 2.68;
        QTest::newRow("typed 1.005") << 1.005 << 2 << "1.01" << 1.01;
        QTest::newRow("exact 0.0625") << 0.0625 << 3 << "0.063" << 0.063;
        QTest::newRow("typed 0.15") << 0.15 << 1 << "0.2" << 0.2;
        QTest::newRow("exact 2.5") << 2.5 << 0 << "3" << 3.0;
        QTest::newRow("below a half") << 1105.49 << 0 << "1105" << 1105.0;
        QTest::newRow("above a half") << 1105.51 << 0 << "1106" << 1106.0;
        QTest::newRow("just below a typed half") << 2.6749 << 2 << "2.67" << 2.67;
        QTest::newRow("negative half") << -(1.005 * 1100) << 0 << "-1106" << -1106.0;
        QTest::newRow("negative exact half") << -2.5 << 0 << "-3" << -3.0;
        QTest::newRow("no negative zero") << -0.001 << 2 << "0.00" << 0.0;
        QTest::newRow("whole with noise") << 1.1 * 100000 << 0 << "110000" << 110000.0;
        QTest::newRow("billions and a half") << 3000000000.5 << 0 << "3000000001" << 3000000001.0;
        QTest::newRow("billions and 0.4") << 3000000000.4 << 0 << "3000000000" << 3000000000.0;
        QTest::newRow("beyond fractions") << 1e17 << 2 << "100000000000000000.00" << 1e17;
    }
    void rounding() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(double, rounded);
        QCOMPARE(fixedDecimal(value, decimals), text);
        QCOMPARE(roundDecimal(value, decimals), rounded);
        QVERIFY(!std::signbit(roundDecimal(value, decimals)) || rounded < 0);
    }

    // The snap takes a value as the decimal next to it only within its noise.
    void snapping_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("snapped");
        QTest::newRow("1.1 x 100000") << 1.1 * 100000 << 0 << 110000.0;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 1 << 0.3;
        QTest::newRow("a unit below a whole") << std::nextafter(3000000100.0, 0.0) << 0 << 3000000100.0;
        QTest::newRow("a real fraction") << 12.2 << 0 << 12.2;
        QTest::newRow("a tenth of a cent") << 5.001 << 2 << 5.001;
        QTest::newRow("negative noise") << -(1.1 * 100000) << 0 << -110000.0;
    }
    void snapping() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, snapped);
        QCOMPARE(snapDecimal(value, decimals), snapped);
    }

    void shortest_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.5") << 12.5 << "12.5";
        QTest::newRow("11") << 11.0 << "11";
        QTest::newRow("0") << 0.0 << "0";
        QTest::newRow("a sum") << 0.1 + 0.2 << "0.3";
        QTest::newRow("many decimals") << 12.3456789 << "12.345679";
    }
    void shortest() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(shortestDecimal(value, 6), text);
    }

    // The places a volume, a coefficient or a quantity is printed with: what it holds, within
    // the bounds, and never the noise past a double's 15 significant digits.
    void heldDecimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        QTest::addColumn<QString>("text");
        QTest::newRow("volume of three places") << 1.455 << 2 << 6 << "1.455";
        QTest::newRow("volume of one place") << 2.5 << 2 << 6 << "2.50";
        QTest::newRow("whole volume") << 10.0 << 2 << 6 << "10.00";
        QTest::newRow("volume beyond the field") << 2.0 / 3 << 2 << 6 << "0.666667";
        QTest::newRow("coefficient of four places") << 0.0625 << 3 << 6 << "0.0625";
        QTest::newRow("coefficient of two places") << 0.25 << 3 << 6 << "0.250";
        QTest::newRow("coefficient 0.0025") << 0.0025 << 3 << 6 << "0.0025";
        // 0.0025 x 3.333: a product a unit in its last place off the decimal 0.0083325.
        QTest::newRow("quantity, a product") << 0.0025 * 3.333 << 2 << 12 << "0.0083325";
        QTest::newRow("quantity, a sum") << 0.1 + 0.2 << 2 << 12 << "0.30";
        // 12345.0083325 in a double: its 16th and 17th digits are noise.
        QTest::newRow("large quantity") << 12345.0083325 << 2 << 12 << "12345.0083325";
        QTest::newRow("no places left") << 1e16 << 2 << 6 << "10000000000000000.00";
        QTest::newRow("negative") << -1.455 << 2 << 6 << "-1.455";
    }
    void heldDecimals() {
        QFETCH(double, value);
        QFETCH(int, least);
        QFETCH(int, most);
        QFETCH(QString, text);
        QCOMPARE(decimalText(value, least, most), text);
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        QCOMPARE(venkora::heldDecimals(value, least, most), int(text.size() - point - 1));
    }

    // The compensated sum gives the terms' exact sum rounded once, where a plain sum drops what
    // each addition rounds off.
    void compensatedSums() {
        // Ten times 0.1 is 1 exactly once compensated; added plainly it is 0.9999999999999999.
        CompensatedSum tenths;
        double plain = 0;
        for (int i = 0; i < 10; ++i) {
            tenths.add(0.1);
            plain += 0.1;
        }
        QVERIFY(plain != 1.0);
        QCOMPARE(tenths.value(), 1.0);
        // A small term between two large ones that cancel survives (Neumaier's case).
        QCOMPARE(compensatedSum({1e16, 1.0, -1e16}), 1.0);
        // 1,000 lines of Rp 0,10: Rp 100 exactly.
        const QList<double> lines(1000, 0.1);
        QCOMPARE(compensatedSum(lines, [](double x) { return x; }), 100.0);
        QCOMPARE(CompensatedSum().value(), 0.0);
        QCOMPARE(compensatedSum({}), 0.0);
        // An overflow stays an infinity rather than turning into not-a-number.
        QVERIFY(std::isinf(compensatedSum({1e308, 1e308})));
        QVERIFY(std::isnan(compensatedSum({1.0, NAN})));
    }

    void notFinitePassesThrough() {
        QVERIFY(std::isnan(roundDecimal(std::nan(""))));
        QCOMPARE(roundDecimal(INFINITY, 2), double(INFINITY));
        QCOMPARE(snapDecimal(-INFINITY), -double(INFINITY));
    }
};

QTEST_GUILESS_MAIN(TestDecimalRounding)
#include "test_decimal_rounding.moc"
