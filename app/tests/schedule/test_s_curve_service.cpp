// The S-curve computation, the progress map and the progress writes on real database files.

#include "core/database/app_database.h"
#include "core/services/s_curve_service.h"
#include "seeding/seeding_util.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace venkora;

namespace {

// Members initialize in declaration order: dir, then path, then db, then service. Reordering them
// would build the path from a directory that does not exist yet, or the service from a null
// database.
struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath("tarsimo.db");
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(path);
    SCurveService service{db};

    // Awaiting a first select lets the database finish its queued work on the file before raw SQL
    // goes to it.
    Fixture() { db->select(db->units()).waitForFinished(); }
    // QVERIFY2 inside this void helper fails the test and returns only from sql, with the failing
    // statement as the message.
    void sql(const QString& s) { QVERIFY2(RawDb(path).exec(s), qPrintable(s)); }
    // Project 1 of `weeks` weeks with the tasks "volume x price @ start-end" separated by ";"
    // (task ids 1, 2, ... in order), over one analysis.
    void project(qint64 weeks, const QString& tasks) {
        // Each call creates client 1, analysis 1 and project 1, so project is called at most once
        // per Fixture.
        sql(QStringLiteral("INSERT INTO clients (name) VALUES ('PT Uji');"
                           "INSERT INTO analyses (code, sni_code, name) VALUES ('A.1', 'A.1', 'Galian');"
                           "INSERT INTO projects (name, client_id, duration_weeks) VALUES ('Gudang', 1, %1)")
                .arg(weeks));
        for (const QString& t : tasks.split(';', Qt::SkipEmptyParts)) {
            // The groups are volume, price, start and end. The weeks may carry a minus sign, so
            // "-1-2" reads start -1 and end 2, and "9223372036854775807--9223372036854775808"
            // reads start max and end min.
            static const QRegularExpression re(QStringLiteral("^(\\S+)x(\\S+)@(-?\\d+)-(-?\\d+)$"));
            const auto m = re.match(t.trimmed());
            // A task that does not match fails the test and returns from project before anything
            // is inserted for it.
            QVERIFY2(m.hasMatch(), qPrintable(t));
            // The captured text goes into the SQL as it is, so the 64-bit extremes reach the file
            // without any integer conversion here.
            sql(QStringLiteral("INSERT INTO project_tasks (project_id, analysis_id, volume, unit_price_snapshot, "
                               "start_week, end_week) "
                               "VALUES (1, 1, %1, %2, %3, %4)")
                    .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4)));
        }
    }
    // Records "task:week=percent" separated by ";".
    void progress(const QString& records) {
        for (const QString& r : records.split(';', Qt::SkipEmptyParts)) {
            // "1:3=60" splits into task 1, week 3 and 60 percent; "1:-1=70" gives the week "-1".
            const QStringList parts = r.trimmed().split(QRegularExpression(QStringLiteral("[:=]")));
            sql(QStringLiteral("INSERT INTO project_progress (task_id, week, progress_percent) VALUES (%1, %2, %3)")
                    .arg(parts[0], parts[1], parts[2]));
        }
    }
    QList<SCurveDataPoint> curve(qint64 projectId = 1) { return QCoro::waitFor(service.calculateSCurve(projectId)); }
    // The error text of the curve, or "" (waitFor never returns from a task that throws, so
    // the exception is caught inside a coroutine).
    QString curveError(qint64 projectId = 1) { return QCoro::waitFor(errorOf(curveTask(projectId))); }
    // Awaiting the service's task inside this coroutine rethrows its exception there, where
    // errorOf can turn it into text.
    QCoro::Task<void> curveTask(qint64 projectId) { co_await service.calculateSCurve(projectId); }
};

// An empty string gives an empty list, which the data rows never use for a curve.
QList<double> numbers(const QString& csv) {
    QList<double> out;
    for (const QString& s : csv.split(',', Qt::SkipEmptyParts)) out << s.toDouble();
    return out;
}

}  // namespace

class TestSCurveService : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the duration W, the tasks, the progress records, and the expected planned and
    // actual values for weeks 0 to W.
    void curves_data() {
        QTest::addColumn<qint64>("weeks");
        QTest::addColumn<QString>("tasks");
        QTest::addColumn<QString>("records");
        QTest::addColumn<QString>("planned");  // weeks 0..W
        QTest::addColumn<QString>("actual");
        // One task carries all the weight, spread over 4 weeks, so 25 per week.
        QTest::newRow("one task over weeks 1-4") << qint64(4) << "2x50@1-4"
                                                 << ""
                                                 << "0,25,50,75,100"
                                                 << "0,0,0,0,0";
        // The weights are 3 and 1 at price 1: the first task's 75 % splits over weeks 1 and 2,
        // 37.5 each, and the second task adds 25 in week 3.
        QTest::newRow("weights 3 and 1") << qint64(4) << "3x1@1-2; 1x1@3-3"
                                         << ""
                                         << "0,37.5,75,100,100"
                                         << "0,0,0,0,0";
        // A 4-week span gives 25 per week from week 3, and only weeks 3 and 4 fall within W = 4.
        QTest::newRow("weeks 3-6 in W 4") << qint64(4) << "1x1@3-6"
                                          << ""
                                          << "0,0,0,25,50"
                                          << "0,0,0,0,0";
        // The 8-week span is clamped to W = 6, giving 100/6 per week from week 3 to week 6.
        QTest::newRow("weeks 3-10 in W 6") << qint64(6) << "1x1@3-10"
                                           << ""
                                           << "0,0,0,16.666666666666668,33.333333333333336,50,66.66666666666667"
                                           << "0,0,0,0,0,0,0";
        // The first task (weeks 3 to 2) keeps its 50 % weight but plans nothing; the second
        // spreads 50 % over weeks 1 and 2. The first task's 100 % in week 1 still counts as actual
        // 50.
        QTest::newRow("start after end plans nothing") << qint64(2) << "1x1@3-2; 1x1@1-2"
                                                       << "1:1=100"
                                                       << "0,25,50"
                                                       << "0,50,50";
        // Weights are 40 % and 60 %. Task 1 at 60 % in week 3 gives 24, which carries into week 4;
        // 80 % in week 5 gives 32.
        QTest::newRow("latest record holds")
            << qint64(6) << "40x1@1-6; 60x1@1-6"
            << "1:3=60; 1:5=80"
            << "0,16.666666666666668,33.333333333333336,50,66.66666666666667,83.33333333333334,100"
            << "0,0,0,24,24,32,32";
        // 120 is clamped to 100, so task 1 gives 50 in week 1. Task 2's -5 becomes 0, and its 50 %
        // in week 2 adds 25, for 75.
        QTest::newRow("records clamped") << qint64(2) << "1x1@1-1; 1x1@2-2"
                                         << "1:1=120; 2:1=-5; 2:2=50"
                                         << "0,50,100"
                                         << "0,50,75";
        // Weeks 0, 3 and -1 lie outside 1 to W = 2, so they add no actual progress.
        QTest::newRow("week 0 and beyond W ignored") << qint64(2) << "1x1@1-2"
                                                     << "1:0=50; 1:3=90; 1:-1=70"
                                                     << "0,50,100"
                                                     << "0,0,0";
        // With two rows for the same week, the later one (70) is used.
        QTest::newRow("later row of a week wins") << qint64(1) << "1x1@1-1"
                                                  << "1:1=30; 1:1=70"
                                                  << "0,100"
                                                  << "0,70";
        // Weeks at the ends of the 64-bit integers (a file placed by hand): no overflow.
        QTest::newRow("weeks from the least to the largest integer")
            << qint64(2) << "1x1@-9223372036854775808-9223372036854775807; 1x1@1-2"
            << ""
            << "0,50,100"
            << "0,0,0";
        // Here start is after end, so this task weighs half but plans nothing; the other task
        // gives 25 and 50.
        QTest::newRow("weeks from the largest to the least integer")
            << qint64(2) << "1x1@9223372036854775807--9223372036854775808; 1x1@1-2"
            << ""
            << "0,25,50"
            << "0,0,0";
        QTest::newRow("weeks before 1") << qint64(3) << "1x1@-1-2"
                                        << ""  // n = 4 clamped to W = 3
                                        << "0,33.333333333333336,66.66666666666667,66.66666666666667"
                                        << "0,0,0,0";
    }
    void curves() {
        QFETCH(qint64, weeks);
        QFETCH(QString, tasks);
        QFETCH(QString, records);
        QFETCH(QString, planned);
        QFETCH(QString, actual);
        Fixture f;
        f.project(weeks, tasks);
        f.progress(records);
        const QList<SCurveDataPoint> points = f.curve();
        const QList<double> p = numbers(planned), a = numbers(actual);
        // A curve has one point for each week from 0 to W.
        QCOMPARE(points.size(), weeks + 1);
        for (qsizetype i = 0; i < points.size(); ++i) {
            QCOMPARE(points[i].week, qint64(i));
            // A tolerance of 1e-9 absorbs rounding in the summed shares, and the message prints 17
            // significant digits so any difference shows.
            QVERIFY2(std::fabs(points[i].planned - p[i]) < 1e-9,
                     qPrintable(QStringLiteral("week %1 planned %2, expected %3")
                                    .arg(i)
                                    .arg(points[i].planned, 0, 'g', 17)
                                    .arg(p[i])));
            QVERIFY2(std::fabs(points[i].actual - a[i]) < 1e-9,
                     qPrintable(QStringLiteral("week %1 actual %2, expected %3")
                                    .arg(i)
                                    .arg(points[i].actual, 0, 'g', 17)
                                    .arg(a[i])));
        }
    }

    // With no tasks, or only a task of price 0, there is no weight, and the curve is empty.
    void emptyCurves() {
        Fixture f;
        f.project(4, "");
        QVERIFY(f.curve().isEmpty());
        f.sql("INSERT INTO project_tasks (project_id, analysis_id, volume, unit_price_snapshot) VALUES (1, 1, 5, 0)");
        QVERIFY(f.curve().isEmpty());
        // Without weight, a duration the curve could not use does not matter.
        f.sql("UPDATE projects SET duration_weeks = 0");
        QVERIFY(f.curve().isEmpty());
    }

    void refusedProjects() {
        Fixture f;
        f.project(0, "1x1@1-1");
        // Only durations from 1 to 520 are accepted: 0 and 521 are refused with this text, and 520
        // gives 521 points (weeks 0 to 520).
        QCOMPARE(f.curveError(), QString::fromUtf8("Durasi proyek 0 minggu di luar rentang 1–520 minggu"));
        f.sql("UPDATE projects SET duration_weeks = 521");
        QCOMPARE(f.curveError(), QString::fromUtf8("Durasi proyek 521 minggu di luar rentang 1–520 minggu"));
        f.sql("UPDATE projects SET duration_weeks = 520");
        QCOMPARE(f.curve().size(), 521);
        // Project 2 does not exist, so the curve throws.
        QVERIFY(!f.curveError(2).isEmpty());  // no such project
    }

    void weightsUseTheStoredPrice() {
        Fixture f;
        f.project(2, "1x300@1-1; 1x100@2-2");
        // The analysis's current price would weigh the tasks otherwise; it is not read.
        f.sql(
            "INSERT INTO units (name) VALUES ('kg'); INSERT INTO categories (name) VALUES ('Material');"
            "INSERT INTO materials (name, price, unit_id, category_id) VALUES ('Semen', 1000000, 1, 1);"
            "INSERT INTO analysis_items (analysis_id, material_id, coefficient) VALUES (1, 1, 1)");
        // The stored prices 300 and 100 give the week-1 task 75 %. Both tasks share analysis 1, so
        // weighing by the analysis's price would split 50/50.
        QCOMPARE(f.curve()[1].planned, 75.0);
    }

    // A task whose analysis is gone is out of the plan's totals, so it weighs nothing here either:
    // with the other task done the project is done.
    void tasksWithoutTheirAnalysisWeighNothing() {
        Fixture f;
        f.project(2, "1x300@1-1; 1x100@2-2");
        f.sql(
            "INSERT INTO analyses (code, sni_code, name) VALUES ('A.2', 'A.2', 'Urug');"
            "UPDATE project_tasks SET analysis_id = 2 WHERE id = 2");
        f.progress("2:2=100");
        // With both analyses present the weights stay 300 to 100, so task 2 done in week 2 gives
        // only 25.
        QCOMPARE(f.curve()[2].actual, 25.0);
        // Once analysis 1 is gone, task 2 is the whole plan: nothing is planned in week 1 and 100
        // % is planned in week 2.
        f.sql("DELETE FROM analyses WHERE id = 1");
        const QList<SCurveDataPoint> points = f.curve();
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[1].planned, 0.0);
        QCOMPARE(points[2].planned, 100.0);
        QCOMPARE(points[2].actual, 100.0);
        // With every task's analysis gone there is nothing to weigh.
        f.sql("DELETE FROM analyses");
        QVERIFY(f.curve().isEmpty());
    }

    void progressMap() {
        Fixture f;
        // Tasks 1 to 3 belong to project 1; the second project's task becomes task 4.
        f.project(2, "1x1@1-1; 1x1@2-2; 1x1@1-2");
        f.sql(
            "INSERT INTO projects (name, client_id) VALUES ('Lain', 1);"
            "INSERT INTO project_tasks (project_id, analysis_id, volume) VALUES (2, 1, 1)");
        // Unlike the curve, the map keeps weeks 0 and 3 and clamps 150 to 100. Task 4 of the other
        // project is left out, and task 3, which has no records, has no entry.
        f.progress("1:3=90; 1:0=10; 2:1=150; 4:1=40");
        const ProgressMap map = QCoro::waitFor(f.service.getProgressMap(1));
        ProgressMap expected;
        expected[1] = {{0, 10.0}, {3, 90.0}};
        expected[2] = {{1, 100.0}};
        QCOMPARE(map, expected);
        // A project with no tasks gives an empty map rather than an error.
        QVERIFY(QCoro::waitFor(f.service.getProgressMap(3)).isEmpty());
    }

    void updateProgress() {
        Fixture f;
        f.project(4, "1x1@1-4");
        // Each write inserts or updates the single row for its task and week. The second write to
        // week 2 updates row 1 in place, and 150 and -3 are stored as 100 and 0.
        QCoro::waitFor(f.service.updateProgress(1, 2, 45.5));
        QCoro::waitFor(f.service.updateProgress(1, 3, 150));
        QCoro::waitFor(f.service.updateProgress(1, 4, -3));
        QCoro::waitFor(f.service.updateProgress(1, 2, 60));
        QCOMPARE(RawDb(f.path).rows("SELECT id, task_id, week, progress_percent FROM project_progress ORDER BY id"),
                 (QStringList{"1|1|2|60.0", "2|1|3|100.0", "3|1|4|0.0"}));

        // Two rows for one pair: the write fails and changes nothing.
        f.progress("1:3=20");
        // A second row for task 1, week 3 makes the write fail, and both rows stay as they were.
        QVERIFY(!QCoro::waitFor(errorOf(f.service.updateProgress(1, 3, 50))).isEmpty());
        QCOMPARE(RawDb(f.path).rows("SELECT progress_percent FROM project_progress WHERE week = 3 ORDER BY id"),
                 (QStringList{"100.0", "20.0"}));
    }
};

QTEST_GUILESS_MAIN(TestSCurveService)
#include "test_s_curve_service.moc"
