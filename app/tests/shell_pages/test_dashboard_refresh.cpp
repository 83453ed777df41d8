// The dashboard inside the running application: it is built once and kept by
// the shell, so coming back to it must show what changed meanwhile, with the
// old figures on screen (no spinner) until the new ones arrive.
#include "app_fixture.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "ui/async_view.h"
#include "common/wait.h"
#include "common/widget_lookup.h"

#include <QTest>

using namespace venkora;
using venkora::testing::AppFixture;

namespace {

template <class T>
T wait(QFuture<T> f) {
    f.waitForFinished();
    return f.result();
}

}  // namespace

class TestDashboardRefresh : public QObject {
    Q_OBJECT
private slots:
    void figuresFollowWorkDoneElsewhere_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("800") << 800;
    }
    void figuresFollowWorkDoneElsewhere() {
        QFETCH(int, width);
        AppFixture f({width, 720});
        WAIT_VERIFY(f.router() && f.router()->location() == QStringLiteral("/dashboard"));
        auto* dashboard = f.app->findChild<DashboardPage*>();
        QVERIFY(dashboard);
        WAIT_COMPARE(venkora::testing::labelText(dashboard, QStringLiteral("statValue:Total Proyek")),
                     QStringLiteral("0"));
        QCOMPARE(venkora::testing::labelText(dashboard, QStringLiteral("statValue:Klien Aktif")), QStringLiteral("0"));

        // To the menu branch (rail at 1280, bottom bar at 800) ...
        const QString nav = width > 800 ? QStringLiteral("rail_%1") : QStringLiteral("bar_%1");
        QWidget* toMenu = f.find<QWidget>(nav.arg(1));
        QVERIFY(toMenu);
        f.click(toMenu);
        WAIT_COMPARE(f.router()->location(), QStringLiteral("/menu"));
        WAIT_VERIFY(!dashboard->isVisible());

        // ... where two clients and two projects with tasks are made.
        auto repo = f.repo();
        const qint64 unit = wait(repo->addUnit(UnitsCompanion::insert({.name = QStringLiteral("m3")})));
        const qint64 cat = wait(repo->addCategory(CategoriesCompanion::insert({.name = QStringLiteral("Bahan")})));
        const qint64 m = wait(repo->addMaterial(MaterialsCompanion::insert(
            {.name = QStringLiteral("Semen"), .price = 250000.0, .unitId = unit, .categoryId = cat})));
        const qint64 a = wait(repo->createAnalysis(
            AnalysesCompanion::insert(
                {.code = QStringLiteral("A.1"), .sniCode = QStringLiteral("A.1"), .name = QStringLiteral("Beton")}),
            {AnalysisItemsCompanion{.materialId = m, .coefficient = 2.0}}));  // 500 000 per unit
        const qint64 budi = wait(repo->addClient(ClientsCompanion::insert({.name = QStringLiteral("Budi")})));
        wait(repo->addClient(ClientsCompanion::insert({.name = QStringLiteral("Sari")})));
        for (int i = 0; i < 2; ++i) {
            const qint64 p = wait(repo->createProject(
                ProjectsCompanion::insert({.name = QStringLiteral("Rumah %1").arg(i), .clientId = budi})));
            wait(repo->addProjectTask(
                ProjectTasksCompanion::insert({.projectId = p, .analysisId = a, .volume = 3.0})));  // 1 500 000
        }

        // Back on the dashboard: the old figures stay while the new ones load.
        QWidget* toDashboard = f.find<QWidget>(nav.arg(0));
        f.click(toDashboard);
        WAIT_COMPARE(f.router()->location(), QStringLiteral("/dashboard"));
        auto* view = dashboard->findChild<ui::AsyncView*>();
        QVERIFY(view);
        QVERIFY(view->currentWidget() != view->loadingWidget());
        WAIT_COMPARE(venkora::testing::labelText(dashboard, QStringLiteral("statValue:Total Proyek")),
                     QStringLiteral("2"));
        QCOMPARE(venkora::testing::labelText(dashboard, QStringLiteral("statValue:Total Estimasi")),
                 QStringLiteral("3.0 jt"));
        QCOMPARE(venkora::testing::labelText(dashboard, QStringLiteral("statValue:Klien Aktif")), QStringLiteral("2"));
        QVERIFY(view->currentWidget() != view->loadingWidget());
        QVERIFY(venkora::testing::settle(f.scope(), *f.db));  // every figure in, the page laid out
        QVERIFY(f.screenshot(QStringLiteral("dashboard_refreshed_%1").arg(width)));

        // A page pushed above the shell and closed again counts as coming back too.
        wait(repo->addClient(ClientsCompanion::insert({.name = QStringLiteral("Tono")})));
        f.router()->go(QStringLiteral("/menu"));
        WAIT_COMPARE(f.router()->location(), QStringLiteral("/menu"));
        f.click(f.find<QWidget>(QStringLiteral("menuTile:/clients")));
        WAIT_COMPARE(f.router()->location(), QStringLiteral("/clients"));
        QWidget* back = nullptr;
        for (QWidget* b : f.app->findChildren<QWidget*>(QStringLiteral("backButton")))
            if (b->isVisible()) back = b;
        QVERIFY(back);
        f.click(back);
        WAIT_COMPARE(f.router()->location(), QStringLiteral("/menu"));
        f.click(f.find<QWidget>(nav.arg(0)));
        WAIT_COMPARE(f.router()->location(), QStringLiteral("/dashboard"));
        WAIT_COMPARE(venkora::testing::labelText(dashboard, QStringLiteral("statValue:Klien Aktif")),
                     QStringLiteral("3"));
    }
};

QTEST_MAIN(TestDashboardRefresh)
#include "test_dashboard_refresh.moc"
