// The S-curve chart view offscreen, drawing a curve computed from a real database file.

#include "common/wait.h"
#include "common/widget_lookup.h"
#include "core/database/app_database.h"
#include "core/services/s_curve_service.h"
#include "core/widgets/s_curve_chart_widget.h"
#include "seeding/seeding_util.h"
#include "ui/chart_view.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace venkora;

class TestSCurveChart : public QObject {
    Q_OBJECT
private slots:
    // With no points set, the widget shows its empty-state label, has no series and keeps the
    // chart hidden.
    void emptyListShowsTheText() {
        SCurveChartWidget w;
        w.resize(600, 350);
        w.show();
        QVERIFY(venkora::testing::find(&w, QStringLiteral("sCurveEmpty")));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("sCurveEmpty"))->text(),
                 QStringLiteral("Belum ada data jadwal untuk ditampilkan."));
        QVERIFY(w.chart()->series().empty());
        QVERIFY(!w.chart()->isVisible());
    }

    void curveOfAProject() {
        QTemporaryDir dir;
        const QString path = dir.filePath("tarsimo.db");
        auto db = std::make_shared<AppDatabase>(path);
        // A first select is awaited so the database has done its queued work on the file before
        // RawDb writes to it directly.
        db->select(db->units()).waitForFinished();
        // Weights 3 and 1 over weeks 1-2 and 3 of W = 6; the first task is 50 % done in week 2
        // and complete in week 4.
        QVERIFY(RawDb(path).exec(
            "INSERT INTO clients (name) VALUES ('PT Uji'); INSERT INTO analyses (code, sni_code, name) VALUES ('A.1', "
            "'A.1', 'Galian');"
            "INSERT INTO projects (name, client_id, duration_weeks) VALUES ('Gudang', 1, 6);"
            "INSERT INTO project_tasks (project_id, analysis_id, volume, unit_price_snapshot, start_week, end_week) "
            "VALUES (1, 1, 3, 1, 1, 2), (1, 1, 1, 1, 3, 3);"
            "INSERT INTO project_progress (task_id, week, progress_percent) VALUES (1, 2, 50), (1, 4, 100)"));
        SCurveService service(db);
        // The service reads the rows inserted above, and the curve covers weeks 0 to 6, seven
        // points in all.
        const QList<SCurveDataPoint> points = QCoro::waitFor(service.calculateSCurve(1));

        SCurveChartWidget w;
        w.resize(720, 350);
        w.show();
        w.setPoints(points);
        QVERIFY(QTest::qWaitForWindowExposed(&w, venkora::testing::kWaitMs));
        QVERIFY(!venkora::testing::find(&w, QStringLiteral("sCurveEmpty")));
        const auto& series = w.chart()->series();
        // There is one series for the planned curve and one for the actual curve.
        QCOMPARE(series.size(), size_t(2));
        QCOMPARE(series[0].name, QStringLiteral("Rencana"));
        QCOMPARE(series[1].name, QStringLiteral("Aktual"));
        for (const auto& s : series) {
            // Each series has one point per week from 0 to W = 6.
            QCOMPARE(s.points.size(), size_t(7));
            QVERIFY(s.markers);
            QCOMPARE(s.markerSize, 8.0);
            QCOMPARE(s.type, ui::ChartSeries::Type::Spline);
        }
        // Planned at week 1: the first task weighs 3 of 4, or 75 %, spread over weeks 1 and 2, so
        // 37.5 % per week.
        QCOMPARE(series[0].points[1], QPointF(1, 37.5));
        // Actual at week 4: the first task is at 100 % of its 75 % share, and the second task has
        // no records.
        QCOMPARE(series[1].points[4], QPointF(4, 75));

        const ui::ValueAxis& x = w.chart()->xAxis();
        QCOMPARE(x.min, 0.0);
        QCOMPARE(x.max, 6.0);
        QCOMPARE(x.interval, 1.0);
        QCOMPARE(x.title, QStringLiteral("Minggu Ke-"));
        // From 0 to 6 at interval 1 gives 7 ticks.
        QCOMPARE(x.ticks().size(), size_t(7));
        const ui::ValueAxis& y = w.chart()->yAxis();
        QCOMPARE(y.min, 0.0);
        QCOMPARE(y.max, 100.0);
        // 11 ticks from 0 to 100 means one every 10 %.
        QCOMPARE(y.ticks().size(), size_t(11));
        QCOMPARE(y.label(30), QStringLiteral("30%"));
        QCOMPARE(y.title, QStringLiteral("Progres Kumulatif (%)"));
        QCOMPARE(w.findChild<QLabel*>("sCurveHeading")->text(), QStringLiteral("Kurva S Progres Proyek"));

        // The tooltip of the point under the pointer.
        w.chart()->hoverAt(w.chart()->toPixel(QPointF(2, 75)));
        // At week 2 the first task's whole 75 % share is planned, so the point reads 75 %.
        QCOMPARE(w.chart()->tooltipText(), QStringLiteral("Rencana\nMinggu 2: 75%"));
        // Fractions with the decimal comma.
        w.chart()->hoverAt(w.chart()->toPixel(QPointF(1, 37.5)));
        // The label uses the decimal comma, so 37.5 prints as "37,5".
        QCOMPARE(w.chart()->tooltipText(), QStringLiteral("Rencana\nMinggu 1: 37,5%"));

        // VENKORA_BINARY_DIR is a string literal joined to "/screenshots" at compile time, and
        // mkpath creates the folder if it is missing.
        const QString shots = QStringLiteral(VENKORA_BINARY_DIR "/screenshots");
        QDir().mkpath(shots);
        // grab renders the shown widget to a pixmap, and save returns false if the file cannot be
        // written.
        QVERIFY(w.grab().save(shots + "/s_curve_chart.png"));

        // Back to nothing: the text again.
        w.setPoints({});
        // Clearing the points brings the empty-state label back.
        QVERIFY(venkora::testing::find(&w, QStringLiteral("sCurveEmpty")));
    }
};

QTEST_MAIN(TestSCurveChart)
#include "test_s_curve_chart.moc"
