// After "Keluar" the program starts every new router on the login page. In a
// build without a login backend (as here: no backend settings) the sign-in
// cannot be completed, so the page offers the way back to the program that
// a start without sign-in takes, and from then on new routers start as such
// a start does.
#include "core/providers/app_unlocked.h"
#include "core/providers/sign_in_memo.h"
#include "core/router/route_paths.h"
#include "core/services/app_paths.h"
#include "common/wait.h"
#include "shell_pages/app_fixture.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QTest>

using namespace venkora;

class TestLoginWayBack : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::theme::install();
        AppPaths::setAssetFolder(QStringLiteral(VENKORA_SOURCE_DIR "/app"));
    }
    void unconfiguredLoginLeadsBack();
};

void TestLoginWayBack::unconfiguredLoginLeadsBack() {
    venkora::testing::AppFixture f({1280, 720});
    WAIT_VERIFY(f.router() && f.router()->location() == routes::dashboard);
    // As after "Keluar": the routers saw a signed-in user, who is gone now.
    auto memo = f.scope().read(routerSignInMemoProvider);
    memo->signedIn = true;
    const int generation = f.app->routerGeneration();
    f.scope().read(appUnlockedProvider)->unlock();  // any change that builds a new router
    WAIT_VERIFY(f.app->routerGeneration() > generation);
    WAIT_COMPARE(f.router()->location(), routes::googleLogin);

    QAbstractButton* back = nullptr;
    WAIT_VERIFY((back = venkora::testing::find<QAbstractButton>(f.app.get(), QStringLiteral("continueWithoutSignIn"))));
    QCOMPARE(back->text(), QStringLiteral("Lanjutkan tanpa Login"));
    QVERIFY(back->isEnabled());  // no agreement needed to leave
    QVERIFY(f.screenshot(QStringLiteral("login_way_back")));
    back->click();
    WAIT_COMPARE(f.router()->location(), routes::dashboard);
    QVERIFY(!memo->signedOut);
    QVERIFY(venkora::testing::settle(f.scope(), *f.db));
}

QTEST_MAIN(TestLoginWayBack)
#include "test_login_way_back.moc"
