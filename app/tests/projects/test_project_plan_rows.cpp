// The rows of the plan list, the strict volume reading and the number texts of task lines.
#include "features/projects/providers/project_plan_rows.h"

#include <QtTest>

#include <cmath>

using namespace venkora;

namespace {

// Sets the line total as volume times unit price, so each subtitle check below sees an amount that
// agrees with its own volume and price.
ProjectTaskItemView line(qint64 id, double volume, double unitPrice) {
    ProjectTaskItemView v;
    v.task.id = id;
    v.task.volume = volume;
    v.unitPrice = unitPrice;
    v.total = volume * unitPrice;
    return v;
}

// Encodes each row as a short token: H or E followed by the section index, or T followed by
// section.task. The tokens are joined with spaces, so an empty row list gives an empty string.
QString describe(const QList<ProjectPlanRow>& rows) {
    QStringList out;
    for (const ProjectPlanRow& r : rows) {
        switch (r.kind) {
            case ProjectPlanRow::Kind::SectionHeader:
                out << QStringLiteral("H%1").arg(r.section);
                break;
            case ProjectPlanRow::Kind::EmptySection:
                out << QStringLiteral("E%1").arg(r.section);
                break;
            case ProjectPlanRow::Kind::Task:
                out << QStringLiteral("T%1.%2").arg(r.section).arg(r.task);
                break;
        }
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace

class TestProjectPlanRows : public QObject {
    Q_OBJECT
private slots:
    void rows();
    void parseVolume_data();
    void parseVolume();
    void texts();
};

// A default plan has no sections, so it must produce no rows at all.
void TestProjectPlanRows::rows() {
    ProjectDetailState plan;
    QCOMPARE(describe(projectPlanRows(plan)), QString());
    // No group: bare lines; a group with lines: header then lines; an empty group: header and the
    // empty line.
    plan.sections = {ProjectSectionView{std::nullopt, {line(1, 1, 1), line(2, 1, 1)}},
                     ProjectSectionView{ProjectGroup{.id = 5, .projectId = 1, .name = "Pondasi"}, {line(3, 1, 1)}},
                     ProjectSectionView{ProjectGroup{.id = 6, .projectId = 1, .name = "Atap"}, {}}};
    // Section numbers are positions in plan.sections, and task numbers are positions within their
    // section. The ungrouped section 0 gets no header, and the empty group 2 gets a header
    // followed by an E row.
    QCOMPARE(describe(projectPlanRows(plan)), QStringLiteral("T0.0 T0.1 H1 T1.0 H2 E2"));
}

// The value column is compared only on valid rows, so the invalid rows carry 0.0.
void TestProjectPlanRows::parseVolume_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("blanks around") << " 12.5 " << true << 12.5;
    QTest::newRow("integer") << "3" << true << 3.0;
    QTest::newRow("zero") << "0" << true << 0.0;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("plus sign") << "+2.5" << true << 2.5;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("decimal comma") << "12,5" << true << 12.5;
    QTest::newRow("leading comma") << ",5" << true << 0.5;
    // A text holding both "." and "," is refused rather than read as thousands grouping.
    QTest::newRow("grouped") << "1.000,5" << false << 0.0;
    QTest::newRow("two commas") << "1,000,5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("Infinity") << "Infinity" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("overflows to infinity") << "1e400" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("inner blank") << "1 2" << false << 0.0;
    // A "." before exactly three digits, nothing else: grouping or decimal point, refused.
    QTest::newRow("1.250") << "1.250" << false << 0.0;
    QTest::newRow("12.500 signed") << "-12.500" << false << 0.0;
    QTest::newRow("999.999") << " 999.999 " << false << 0.0;
    // A comma before three digits is still read as a decimal comma: 1,250 gives 1.25.
    QTest::newRow("1,250 comma") << "1,250" << true << 1.25;
    // A "." before three digits is accepted when the text does not fit the refused shape: a
    // leading zero here, four integer digits in 1234.567, and four decimals in 1.2500.
    QTest::newRow("0.125") << "0.125" << true << 0.125;
    QTest::newRow("1234.567") << "1234.567" << true << 1234.567;
    QTest::newRow("1.25") << "1.25" << true << 1.25;
    QTest::newRow("1.2500") << "1.2500" << true << 1.25;
    QTest::newRow("1250") << "1250" << true << 1250.0;
    // An exponent part also takes the text out of the refused shape, so 1.250e0 reads as 1.25.
    QTest::newRow("1.250e0") << "1.250e0" << true << 1.25;
}

void TestProjectPlanRows::parseVolume() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const std::optional<double> v = venkora::parseVolume(text);
    QCOMPARE(v.has_value(), valid);
    // QCOMPARE on doubles compares fuzzily, so 1234.567 matches despite binary rounding.
    if (valid) QCOMPARE(*v, value);
}

void TestProjectPlanRows::texts() {
    // The refusal trims the blanks and offers both readings: the digits joined (1250) or a decimal
    // comma (1,25). For 2.000, the decimal reading shortens to 2.
    QCOMPARE(volumeRefusalText(QStringLiteral(" 1.250 ")),
             QStringLiteral("\"1.250\" tidak jelas: tulis 1250 atau 1,25"));
    QCOMPARE(volumeRefusalText(QStringLiteral("2.000")), QStringLiteral("\"2.000\" tidak jelas: tulis 2000 atau 2"));
    // Text that fails to parse for any other reason gets the generic invalid-volume text instead.
    QCOMPARE(volumeRefusalText(QStringLiteral("abc")), invalidVolumeText());
    // The edit text uses "." and always keeps at least one decimal, so 10 becomes 10.0 and -3
    // becomes -3.0.
    QCOMPARE(volumeEditText(10.0), QStringLiteral("10.0"));
    QCOMPARE(volumeEditText(2.5), QStringLiteral("2.5"));
    QCOMPARE(volumeEditText(0.1), QStringLiteral("0.1"));
    QCOMPARE(volumeEditText(-3.0), QStringLiteral("-3.0"));
    // Subtitles group thousands with "." and use "," for decimals, with at least two decimals on
    // both the volume and the price.
    QCOMPARE(taskLineSubtitle(line(1, 10.0, 100000.0)), QStringLiteral("Vol: 10,00 x Rp 100.000,00"));
    QCOMPARE(taskLineSubtitle(line(1, 10.5, 12000.5)), QStringLiteral("Vol: 10,50 x Rp 12.000,50"));
    // The volume with the decimals it holds, so that it times the price gives the line's amount.
    QCOMPARE(taskLineSubtitle(line(1, 1.455, 5255260.0)), QStringLiteral("Vol: 1,455 x Rp 5.255.260,00"));
    // The volume keeps up to its four held decimals, so 1234.5678 shows as 1.234,5678, while the
    // price stays at two decimals.
    QCOMPARE(taskLineSubtitle(line(1, 1234.5678, 10.0)), QStringLiteral("Vol: 1.234,5678 x Rp 10,00"));
    QCOMPARE(rupiahText(0.0), QStringLiteral("Rp 0,00"));
    QCOMPARE(rupiahText(1050000.0), QStringLiteral("Rp 1.050.000,00"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestProjectPlanRows)
#include "test_project_plan_rows.moc"
