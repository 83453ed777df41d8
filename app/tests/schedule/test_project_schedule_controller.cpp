// The schedule controller and the progress map over a real temporary database: the curve they
// hold, what each write stores, and which states reload after it.

#include "features/projects/providers/project_schedule_provider.h"
#include "projects/projects_fixture.h"
#include "seeding/seeding_util.h"

#include <QtTest>

using namespace venkora;
using venkora::testing::ProjectsFixture;
using venkora::testing::wait;

namespace {

// A project of two tasks (analyses of 3000 and 1000, volume 1) over the default 4 weeks.
struct Schedule : ProjectsFixture {
    qint64 projectId = 0;
    qint64 first = 0;
    qint64 second = 0;
    Schedule() {
        projectId = project(client(QStringLiteral("PT Uji")));
        first = task(projectId, analysis(QStringLiteral("Galian"), 3000), 1);
        second = task(projectId, analysis(QStringLiteral("Urugan"), 1000), 1);
    }
    QString path() const { return dir.filePath(QStringLiteral("tarsimo.db")); }
    template <class N>
    void settle(const std::shared_ptr<N>& n) {
        scope.flush();
        QCoro::waitFor(n->settled());
    }
    QList<double> planned(const std::shared_ptr<ProjectScheduleController>& c) {
        QList<double> out;
        for (const SCurveDataPoint& p : c->state().value()) out << p.planned;
        return out;
    }
};

}  // namespace

class TestProjectScheduleController : public QObject {
    Q_OBJECT
private slots:
    void curveOfTheProject() {
        Schedule f;
        auto c = f.scope.read(projectScheduleControllerProvider(f.projectId));
        f.settle(c);
        QCOMPARE(c->projectId(), f.projectId);
        // Both tasks in week 1 of 4.
        QCOMPARE(f.planned(c), (QList<double>{0, 100, 100, 100, 100}));
        QCOMPARE(f.scope.read(projectScheduleControllerProvider(f.projectId)).get(), c.get());
        c.reset();
        QVERIFY(!f.scope.isAlive(projectScheduleControllerProvider(f.projectId)));

        auto missing = f.scope.read(projectScheduleControllerProvider(99));
        f.settle(missing);
        QVERIFY(missing->state().hasError());
    }

    void durationAndWeeks() {
        Schedule f;
        auto c = f.scope.read(projectScheduleControllerProvider(f.projectId));
        f.settle(c);
        QCoro::waitFor(c->updateProjectDuration(f.projectId, 6));
        QCOMPARE(RawDb(f.path()).rows("SELECT name, duration_weeks FROM projects"), QStringList{"Rumah|6"});
        f.settle(c);
        QCOMPARE(c->state().value().size(), 7);

        // An end before the start becomes the start; moving the start past the end moves the end.
        QCoro::waitFor(c->updateTaskSchedule(f.first, 5, 2));
        QCoro::waitFor(c->updateTaskSchedule(f.second, 6, 4));
        QCOMPARE(RawDb(f.path()).rows(
                     "SELECT start_week, end_week, volume, unit_price_snapshot FROM project_tasks ORDER BY id"),
                 (QStringList{"5|5|1.0|3000.0", "6|6|1.0|1000.0"}));
        f.settle(c);
        QCOMPARE(f.planned(c), (QList<double>{0, 0, 0, 0, 0, 75, 100}));
    }

    void progressSavesReloadTheMapAndTheCurve() {
        Schedule f;
        auto c = f.scope.read(projectScheduleControllerProvider(f.projectId));
        auto map = f.scope.read(projectProgressMapProvider(f.projectId));
        f.settle(c);
        f.settle(map);
        QVERIFY(map->state().value().isEmpty());
        QCoro::waitFor(c->saveTaskProgress(f.first, {{3, 40.0}, {1, 10.0}}));
        QCOMPARE(RawDb(f.path()).rows("SELECT task_id, week, progress_percent FROM project_progress ORDER BY id"),
                 (QStringList{QStringLiteral("%1|1|10.0").arg(f.first), QStringLiteral("%1|3|40.0").arg(f.first)}));
        f.settle(map);
        f.settle(c);
        QCOMPARE(map->state().value().value(f.first), (QMap<qint64, double>{{1, 10.0}, {3, 40.0}}));
        QCOMPARE(c->state().value()[3].actual, 30.0);  // 40 % of a 75 % share

        // A failing save throws and reloads nothing: two rows for week 1 of the second task.
        QVERIFY(RawDb(f.path()).exec(QStringLiteral("INSERT INTO project_progress (task_id, week, progress_percent) "
                                                    "VALUES (%1, 1, 5), (%1, 1, 6)")
                                         .arg(f.second)));
        QVERIFY(!QCoro::waitFor(errorOf(c->saveTaskProgress(f.second, {{1, 50.0}}))).isEmpty());
        f.scope.flush();
        QVERIFY(!map->state().isLoading());
        QVERIFY(!map->state().value().contains(f.second));
    }
};

QTEST_GUILESS_MAIN(TestProjectScheduleController)
#include "test_project_schedule_controller.moc"
