// The number texts every report prints: words, Roman numerals, money, fixed-point, rates and the
// ceilings of the words box.
#include "core/services/pdf_report_service.h"

#include <QtTest>

#include <cmath>
#include <limits>

using venkora::PdfReportService;

// Tests only the static text functions of PdfReportService on literal values, with no store or
// report, hence the GUI-less main below.
class TestReportTexts : public QObject {
    Q_OBJECT
private slots:
    // _terbilang writes a whole number in lowercase Indonesian words; the rows pin its exact
    // spacing, such as the trailing space after a round ten or hundred and the double space before
    // "ribu" when the thousands group ends in a round ten or hundred.
    void words_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("words");
        // Zero has no words at all, which is why the words box for 0 later reads " RUPIAH" alone.
        QTest::newRow("0") << qint64(0) << "";
        QTest::newRow("11") << qint64(11) << "sebelas";
        QTest::newRow("15") << qint64(15) << "lima belas";
        QTest::newRow("20") << qint64(20) << "dua puluh ";
        QTest::newRow("21") << qint64(21) << "dua puluh satu";
        QTest::newRow("100") << qint64(100) << "seratus ";
        QTest::newRow("800") << qint64(800) << "delapan ratus ";
        QTest::newRow("999") << qint64(999) << "sembilan ratus sembilan puluh sembilan";
        // One thousand and one hundred take the "se" forms, "seribu" and "seratus", not "satu
        // ribu".
        QTest::newRow("1000") << qint64(1000) << "seribu ";
        QTest::newRow("1001") << qint64(1001) << "seribu satu";
        QTest::newRow("150000") << qint64(150000) << "seratus lima puluh  ribu ";
        QTest::newRow("200000") << qint64(200000) << "dua ratus  ribu ";
        QTest::newRow("2000000") << qint64(2000000) << "dua juta ";
        QTest::newRow("1210000") << qint64(1210000) << "satu juta dua ratus sepuluh ribu ";
        QTest::newRow("milyar") << qint64(3000000005) << "tiga milyar lima";
        // Negative numbers are prefixed "minus"; for the most negative qint64 only the prefix
        // remains.
        QTest::newRow("-5") << qint64(-5) << "minus lima";
        // From 10^12 up no words are written.
        QTest::newRow("10^12") << qint64(1000000000000) << "";
        QTest::newRow("int64 min") << std::numeric_limits<qint64>::min() << "minus ";
    }
    void words() {
        QFETCH(qint64, n);
        QFETCH(QString, words);
        QCOMPARE(PdfReportService::_terbilang(n), words);
    }

    // _toRoman writes tens additively, 40 as XXXX and 50 as XXXXX, using subtraction only in the
    // units, as in IV, IX and XXXXIX; 0 gives an empty string.
    void roman_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("roman");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "I";
        QTest::newRow("3") << 3 << "III";
        QTest::newRow("4") << 4 << "IV";
        QTest::newRow("8") << 8 << "VIII";
        QTest::newRow("9") << 9 << "IX";
        QTest::newRow("14") << 14 << "XIV";
        QTest::newRow("40") << 40 << "XXXX";
        QTest::newRow("49") << 49 << "XXXXIX";
        QTest::newRow("50") << 50 << "XXXXX";
    }
    void roman() {
        QFETCH(int, n);
        QFETCH(QString, roman);
        QCOMPARE(PdfReportService::_toRoman(n), roman);
    }

    // Each value is formatted here while the rows are built; the test slot only compares the two
    // strings.
    void numbers_data() {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("expected");
        // Money rounds halves away from zero and groups thousands with ".": 1,234,567.5 prints
        // 1.234.568, and -1,234.5 prints -Rp 1.235 with the sign before "Rp".
        QTest::newRow("money half up") << PdfReportService::formatMoney(1234567.5) << "Rp 1.234.568";
        QTest::newRow("money negative half") << PdfReportService::formatMoney(-1234.5) << "-Rp 1.235";
        // An amount that rounds to zero prints without a sign, and NaN or infinity print Rp 0 as
        // well.
        QTest::newRow("money below a rupiah") << PdfReportService::formatMoney(-0.4) << "Rp 0";
        QTest::newRow("money 999") << PdfReportService::formatMoney(999) << "Rp 999";
        QTest::newRow("money 1000") << PdfReportService::formatMoney(1000) << "Rp 1.000";
        QTest::newRow("money 10^12") << PdfReportService::formatMoney(1e12) << "Rp 1.000.000.000.000";
        QTest::newRow("money nan") << PdfReportService::formatMoney(std::nan("")) << "Rp 0";
        QTest::newRow("money inf") << PdfReportService::formatMoney(INFINITY) << "Rp 0";
        // Fixed-point texts use "." as the decimal point and no grouping, so 1234.5 prints
        // 1234.50.
        QTest::newRow("volume") << PdfReportService::formatFixed(2.5, 2) << "2.50";
        QTest::newRow("volume big") << PdfReportService::formatFixed(1234.5, 2) << "1234.50";
        QTest::newRow("coefficient") << PdfReportService::formatFixed(0.25, 3) << "0.250";
        // Computed decimal halves lie a unit in the last place below the half in doubles.
        QTest::newRow("money 1.005 x 1100") << PdfReportService::formatMoney(1.005 * 1100) << "Rp 1.106";
        // Both products are treated as decimal halves and rounded up, while 1105.49, a real
        // fraction below the half, rounds down.
        QTest::newRow("money 318.90 x 94625") << PdfReportService::formatMoney(318.90 * 94625) << "Rp 30.175.913";
        QTest::newRow("money negative half") << PdfReportService::formatMoney(-(1.005 * 1100)) << "-Rp 1.106";
        QTest::newRow("money below a half") << PdfReportService::formatMoney(1105.49) << "Rp 1.105";
        // 2.675 and 1.005 are typed decimal halves and print rounded up.
        QTest::newRow("volume 2.675") << PdfReportService::formatFixed(2.675, 2) << "2.68";
        QTest::newRow("volume 1.005") << PdfReportService::formatFixed(1.005, 2) << "1.01";
        QTest::newRow("coefficient 0.0625") << PdfReportService::formatFixed(0.0625, 3) << "0.063";
        QTest::newRow("share 0.15") << PdfReportService::formatFixed(0.15, 1) << "0.2";
        // Rates keep up to two decimals and drop trailing zeros: 12.5, 11 and 0; 0.1 + 0.2 prints
        // 0.3.
        QTest::newRow("rate two decimals") << PdfReportService::formatRate(12.25) << "12.25";
        QTest::newRow("rate of a sum") << PdfReportService::formatRate(0.1 + 0.2) << "0.3";
        QTest::newRow("rate whole") << PdfReportService::formatRate(11) << "11";
        QTest::newRow("rate half") << PdfReportService::formatRate(12.5) << "12.5";
        QTest::newRow("rate zero") << PdfReportService::formatRate(0) << "0";
        // Dates print day/month/year, the time of day left out.
        QTest::newRow("date") << PdfReportService::formatDate(QDateTime(QDate(2026, 3, 5), QTime(23, 59)))
                              << "05/03/2026";
    }
    void numbers() {
        QFETCH(QString, printed);
        QFETCH(QString, expected);
        QCOMPARE(printed, expected);
    }

    // The words state the whole rupiah that the money format prints, the ceilings are those of the
    // recap's next hundred up; float noise is recognised in units of the last place, so real
    // fractions of a rupiah count at every size.
    void ceilings_data() {
        // ceilingRupiah gives the next whole rupiah up, roundUpToHundred the next hundred up, and
        // amountInWords the upper-case words of the nearest rupiah followed by " RUPIAH"; 12.2
        // gives 13, 100 and "DUA BELAS".
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("ceiling");
        QTest::addColumn<double>("hundreds");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << 0.0 << 0.0 << 0.0 << " RUPIAH";
        QTest::newRow("12.2") << 12.2 << 13.0 << 100.0 << "DUA BELAS RUPIAH";
        QTest::newRow("700") << 700.0 << 700.0 << 700.0 << "TUJUH RATUS  RUPIAH";
        QTest::newRow("701") << 701.0 << 701.0 << 800.0 << "TUJUH RATUS SATU RUPIAH";
        // Noise rows: the product or sum may land a unit in the last place off the whole number,
        // yet neither ceiling climbs past it.
        QTest::newRow("1.1 x 100000 (noise)") << 1.1 * 100000 << 110000.0 << 110000.0 << "SERATUS SEPULUH RIBU  RUPIAH";
        QTest::newRow("0.1 + 0.2 (noise)") << (0.1 + 0.2) * 1000 << 300.0 << 300.0 << "TIGA RATUS  RUPIAH";
        QTest::newRow("1210000") << 1000000 + 0.11 * 1000000 + 0.10 * 1000000 << 1210000.0 << 1210000.0
                                 << "SATU JUTA DUA RATUS SEPULUH RIBU  RUPIAH";
        // The words state 1,106, the rupiah formatMoney prints, while the hundreds go up to 1,200.
        QTest::newRow("1.005 x 1100") << 1.005 * 1100 << 1106.0 << 1200.0 << "SERIBU SERATUS ENAM RUPIAH";
        QTest::newRow("318.90 x 94625")
            << 318.90 * 94625 << 30175913.0 << 30176000.0
            << "TIGA PULUH  JUTA SERATUS TUJUH PULUH LIMA RIBU SEMBILAN RATUS TIGA BELAS RUPIAH";
        // -5.5 rounds up to -5 and to the hundred 0, but its words state the nearest rupiah away
        // from zero, -6.
        QTest::newRow("negative") << -5.5 << -5.0 << 0.0 << "MINUS ENAM RUPIAH";

        QTest::newRow("5e8") << 5e8 << 5e8 << 5e8 << "LIMA RATUS  JUTA  RUPIAH";
        // 0.4 over lifts both ceilings by a rupiah and a hundred, while the words keep the nearest
        // rupiah, 500,000,000.
        QTest::newRow("5e8 + 0.4") << 500000000.4 << 500000001.0 << 500000100.0 << "LIMA RATUS  JUTA  RUPIAH";
        QTest::newRow("3e9") << 3e9 << 3e9 << 3e9 << "TIGA MILYAR  RUPIAH";
        QTest::newRow("3e9 + 1") << 3000000001.0 << 3000000001.0 << 3000000100.0 << "TIGA MILYAR SATU RUPIAH";
        QTest::newRow("3e9 + 0.5") << 3000000000.5 << 3000000001.0 << 3000000100.0 << "TIGA MILYAR SATU RUPIAH";
        // 3,000,000,100 plus the rounding error of a sum: one unit in the last place above it.
        QTest::newRow("3000000100 + noise")
            << std::nextafter(3000000100.0, INFINITY) << 3000000100.0 << 3000000100.0 << "TIGA MILYAR SERATUS  RUPIAH";
        // One unit in the last place below 3,000,000,100 also counts as that whole amount.
        QTest::newRow("3000000100 - noise")
            << std::nextafter(3000000100.0, 0.0) << 3000000100.0 << 3000000100.0 << "TIGA MILYAR SERATUS  RUPIAH";
        QTest::newRow("5e10") << 5e10 << 5e10 << 5e10 << "LIMA PULUH  MILYAR  RUPIAH";
        QTest::newRow("5e10 + 0.25") << 50000000000.25 << 50000000001.0 << 50000000100.0
                                     << "LIMA PULUH  MILYAR  RUPIAH";
        // The last amount that still has words; its next hundred is 10^12.
        QTest::newRow("just below 10^12")
            << 999999999999.0 << 999999999999.0 << 1e12
            << "SEMBILAN RATUS SEMBILAN PULUH SEMBILAN MILYAR SEMBILAN RATUS SEMBILAN PULUH "
               "SEMBILAN JUTA SEMBILAN RATUS SEMBILAN PULUH SEMBILAN RIBU SEMBILAN RATUS "
               "SEMBILAN PULUH SEMBILAN RUPIAH";
        // From 10^12 the ceilings are still computed, but the words are empty.
        QTest::newRow("10^12") << 1e12 << 1e12 << 1e12 << " RUPIAH";
        QTest::newRow("10^12 + 0.5") << 1000000000000.5 << 1000000000001.0 << 1000000000100.0 << " RUPIAH";
        QTest::newRow("9.99e14") << 9.99e14 << 9.99e14 << 9.99e14 << " RUPIAH";
        QTest::newRow("9.99e14 + 0.5") << 999000000000000.5 << 999000000000001.0 << 999000000000100.0 << " RUPIAH";
        // At 9.99e14 one unit in the last place is 0.125 rupiah, and it is still recognised as
        // noise.
        QTest::newRow("9.99e14 + noise") << std::nextafter(9.99e14, INFINITY) << 9.99e14 << 9.99e14 << " RUPIAH";
        // 600,000,000.4 and the same fraction on each larger size: the ceiling is always the next
        // rupiah up (at 6e14 the nearest double is .375, three units in the last place above the
        // whole number); the words state the nearest rupiah.
        double six = 6e8;
        // Rows are named "6e8 + 0.4" through "6e14 + 0.4"; 6e12, 6e13 and 6e14 lie at or beyond
        // 10^12, so their words are empty.
        for (int e = 8; e <= 14; ++e, six *= 10)
            QTest::addRow("6e%d + 0.4", e) << six + 0.4 << six + 1 << six + 100
                                           << (e == 8    ? QStringLiteral("ENAM RATUS  JUTA  RUPIAH")
                                               : e == 9  ? QStringLiteral("ENAM MILYAR  RUPIAH")
                                               : e == 10 ? QStringLiteral("ENAM PULUH  MILYAR  RUPIAH")
                                               : e == 11 ? QStringLiteral("ENAM RATUS  MILYAR  RUPIAH")
                                                         : QStringLiteral(" RUPIAH"));
        // Past the range of a qint64 both ceilings return the amount unchanged, and there are no
        // words.
        QTest::newRow("10^30 (beyond an integer)") << 1e30 << 1e30 << 1e30 << " RUPIAH";
    }
    // All three functions run on the same amount, so the ceilings and the words are checked
    // against each other row by row.
    void ceilings() {
        QFETCH(double, amount);
        QFETCH(double, ceiling);
        QFETCH(double, hundreds);
        QFETCH(QString, words);
        QCOMPARE(PdfReportService::ceilingRupiah(amount), ceiling);
        QCOMPARE(PdfReportService::roundUpToHundred(amount), hundreds);
        QCOMPARE(PdfReportService::amountInWords(amount), words);
    }

    // NaN and both infinities give " RUPIAH" with no words rather than failing.
    void nonFiniteAmountsHaveNoWords() {
        QCOMPARE(PdfReportService::amountInWords(std::nan("")), QStringLiteral(" RUPIAH"));
        QCOMPARE(PdfReportService::amountInWords(INFINITY), QStringLiteral(" RUPIAH"));
        QCOMPARE(PdfReportService::amountInWords(-INFINITY), QStringLiteral(" RUPIAH"));
    }
};

QTEST_GUILESS_MAIN(TestReportTexts)
#include "test_report_texts.moc"
