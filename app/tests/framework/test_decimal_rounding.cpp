// Rounding of the decimal values that computed doubles stand for: halves that lie a unit in the
// last place below the half, genuine fractions on either side of it, signs and sizes.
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

    void notFinitePassesThrough() {
        QVERIFY(std::isnan(roundDecimal(std::nan(""))));
        QCOMPARE(roundDecimal(INFINITY, 2), double(INFINITY));
        QCOMPARE(snapDecimal(-INFINITY), -double(INFINITY));
    }
};

QTEST_GUILESS_MAIN(TestDecimalRounding)
#include "test_decimal_rounding.moc"
