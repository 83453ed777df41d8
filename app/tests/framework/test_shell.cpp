// The application frame: rail and bar of the shell, branch state through the
// destinations, the root view installing rebuilt routers (also from inside a
// click handler), snack bars across navigation, dialogs popped by the router.
#include "core/database/database_provider.h"
#include "core/presentation/main_wrapper_page.h"
#include "core/providers/app_unlocked.h"
#include "core/providers/package_info_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/router/app_router.h"
#include "core/router/route_paths.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "venkora_app.h"
#include "common/wait.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace venkora;

namespace {

// Names the page after the route path, which is what topName and findChild look for. The label
// text shows the full location.
QWidget* labelPage(const router::RouteState& s) {
    auto* l = new QLabel(s.location);
    l->setObjectName(s.path);
    return l;
}

// Two full-screen routes plus a shell with three branches. The menu branch holds two routes so
// that a push inside one branch and the branch's saved stack can be tested.
router::RouterConfig shellConfig() {
    router::RouterConfig c;
    c.initialLocation = "/start";
    c.routes = {{"/start", labelPage}, {"/full", labelPage}};
    router::ShellRoute shell;
    shell.branches = {{"dashboard", "/dashboard", {{"/dashboard", labelPage}}},
                      {"menu", "/menu", {{"/menu", labelPage}, {"/settings", labelPage}}},
                      {"company", "/company-info", {{"/company-info", labelPage}}}};
    shell.build = [](router::StatefulNavigationShell* s) -> QWidget* { return new MainWrapperPage(s); };
    c.shell = shell;
    return c;
}

// Returns an empty string when there is no current navigator or its stack is empty.
QString topName(router::Router& r) {
    QWidget* w = r.currentNavigator() ? r.currentNavigator()->top() : nullptr;
    return w ? w->objectName() : QString();
}

// Writes the grab under the build directory's screenshots folder, creating it if needed. A failed
// save records a test failure, and QVERIFY returns only from this helper.
void saveShot(QWidget* w, const QString& name) {
    const QString dir = QStringLiteral(VENKORA_BINARY_DIR) + "/screenshots";
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(dir + "/" + name));
}

// The application's router and redirect over a table of plain pages, so the
// frame is tested without the pages of the features.
router::RouterConfig plainTable(state::Scope&, router::Redirect redirect) {
    // Reuses shellConfig and adds /splash, /auth and /elsewhere as label pages, because the
    // redirect sends the app to those locations and each needs a route to land on.
    router::RouterConfig c = shellConfig();
    c.initialLocation = "/splash";
    c.routes.push_back({"/splash", labelPage});
    c.routes.push_back({"/auth", labelPage});
    c.routes.push_back({"/elsewhere", labelPage});
    c.redirect = std::move(redirect);
    // The app's own not-found and error builders are kept, so notFoundPageOffersTheWayOut checks
    // the real pages on top of this table.
    c.notFound = &buildNotFoundPage;
    c.error = &buildRouterErrorPage;
    return c;
}

// The router provider is overridden to build from plainTable through makeAppRouter. The preference
// file and the database file both live in dir, so dir must outlive the scope; each test declares
// it before the app so it is destroyed after.
std::unique_ptr<state::Scope> scopeWithPrefs(const QTemporaryDir& dir, std::shared_ptr<prefs::Preferences>* out) {
    auto scope = std::make_unique<state::Scope>();
    scope->overrideWith(goRouterProvider, [](state::Ref& ref) { return makeAppRouter(ref, &plainTable); });
    auto store = std::make_shared<prefs::Preferences>(dir.filePath("preferences.json"));
    scope->overrideWithValue(preferencesProvider, store);
    scope->overrideWithValue(databaseProvider, std::make_shared<AppDatabase>(dir.filePath("tarsimo.db")));
    // out is optional: rebuildFromInsideAClickHandler passes nullptr because it never touches the
    // store.
    if (out) *out = store;
    return scope;
}

// The application has run what it had queued: a check that something did not happen comes after.
bool settled(VenkoraApp& app) { return venkora::testing::settle(app.scope(), *app.scope().read(databaseProvider)); }

}  // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void railAbove800BarAtOrBelow();
    void destinationsKeepAndResetBranches();
    void rootViewFollowsTheRedirect();
    void rebuildFromInsideAClickHandler();
    void snackBarSurvivesNavigation();
    void routerPopClosesDialogFirst();
    void rebuildClosesTheOldDialogs();
    void notFoundPageOffersTheWayOut();
    void packageInfoCarriesTheBuildVersion();
    void tableRowsFollowTheRouteOrder();
};

void TestShell::railAbove800BarAtOrBelow() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Zero margins make the page exactly as wide as the window, which the 801 and 800 width checks
    // rely on.
    layout->setContentsMargins(0, 0, 0, 0);
    router::Router r(shellConfig());
    layout->addWidget(r.view());
    window.resize(801, 600);
    window.show();
    r.start();
    r.go("/menu");
    // go is processed later, so the test waits for the shell to exist before looking for
    // MainWrapperPage.
    WAIT_VERIFY(r.shell());
    auto* page = window.findChild<MainWrapperPage*>();
    QVERIFY(page);
    // Layout happens on later event-loop turns; the visibility checks below are only meaningful
    // once the page has taken the window's width.
    WAIT_COMPARE(page->width(), 801);
    QVERIFY(page->findChild<QWidget*>("navigationRail")->isVisible());
    QVERIFY(page->findChild<QWidget*>("railDivider")->isVisible());
    QVERIFY(!page->findChild<QWidget*>("bottomNavigationBar")->isVisible());
    auto* railMenu = page->findChild<QToolButton*>("rail_1");
    QCOMPARE(railMenu->text(), QStringLiteral("Menu"));
    // The selected destination (/menu, branch 1) is shown in bold; the other destinations are not.
    QVERIFY(railMenu->font().bold());
    QVERIFY(!page->findChild<QToolButton*>("rail_0")->font().bold());
    QCOMPARE(page->findChild<QToolButton*>("rail_2")->text(), QStringLiteral("Perusahaan"));
    saveShot(&window, "shell_rail_801.png");

    // 800 is the boundary: at exactly 800 the rail gives way to the bottom bar.
    window.resize(800, 600);
    WAIT_COMPARE(page->width(), 800);
    QVERIFY(!page->findChild<QWidget*>("navigationRail")->isVisible());
    QVERIFY(page->findChild<QWidget*>("bottomNavigationBar")->isVisible());
    // The bar's label for branch 2 differs from the rail's label for the same branch, so both
    // texts are checked.
    QCOMPARE(page->findChild<QToolButton*>("bar_2")->text(), QStringLiteral("Info"));
    QVERIFY(page->findChild<QToolButton*>("bar_1")->font().bold());
    saveShot(&window, "shell_bar_800.png");

    // Wide windows centre the branch at most 1200 wide.
    window.resize(1600, 600);
    WAIT_VERIFY(page->findChild<QWidget*>("navigationRail")->isVisible());
    // At 1600 wide, the branch container is capped at 1200 and centred rather than stretched.
    WAIT_COMPARE(r.shell()->branchContainer()->width(), 1200);
}

void TestShell::destinationsKeepAndResetBranches() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    router::Router r(shellConfig());
    layout->addWidget(r.view());
    window.resize(1000, 600);
    window.show();
    r.start();
    r.go("/dashboard");
    WAIT_VERIFY(r.shell());
    auto* page = window.findChild<MainWrapperPage*>();
    QTest::mouseClick(page->findChild<QToolButton*>("rail_1"), Qt::LeftButton);
    WAIT_COMPARE(r.location(), QStringLiteral("/menu"));
    // A push inside the menu branch makes that branch's stack /menu, /settings (depth 2).
    auto t = r.push("/settings");
    WAIT_COMPARE(topName(r), QStringLiteral("/settings"));

    QTest::mouseClick(page->findChild<QToolButton*>("rail_2"), Qt::LeftButton);
    WAIT_COMPARE(r.location(), QStringLiteral("/company-info"));
    // Switching to branch 2 changes the current index but must leave branch 1's stack untouched.
    QCOMPARE(r.shell()->currentIndex(), 2);
    QVERIFY(page->findChild<QToolButton*>("rail_2")->font().bold());

    // Back to the menu branch: as the user left it.
    QTest::mouseClick(page->findChild<QToolButton*>("rail_1"), Qt::LeftButton);
    // Returning to branch 1 restores its last page, /settings, not its initial location.
    WAIT_COMPARE(r.location(), QStringLiteral("/settings"));
    QCOMPARE(r.shell()->navigator(1)->depth(), 2);
    // Selected again: back to its first page.
    QTest::mouseClick(page->findChild<QToolButton*>("rail_1"), Qt::LeftButton);
    // Selecting the branch that is already current pops its stack back to the first page, depth 1.
    WAIT_COMPARE(r.location(), QStringLiteral("/menu"));
    QCOMPARE(r.shell()->navigator(1)->depth(), 1);
}

void TestShell::rootViewFollowsTheRedirect() {
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> store;
    VenkoraApp app(scopeWithPrefs(dir, &store));
    app.resize(1000, 700);
    app.show();
    QCOMPARE(app.windowTitle(), QStringLiteral("Venkora - DIV Irirudadizi"));
    QVERIFY(app.router());
    // The app's router starts at the configured initial location before any redirect applies.
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/splash"));
    // Not seeded yet: everything leads back to the splash page.
    app.router()->go("/projects/5");
    // A negative check: WAIT_COMPARE would pass at once on the old location, so settled runs
    // everything queued first and the comparison after proves the go to /projects/5 was redirected
    // back.
    QVERIFY(settled(app));
    QCOMPARE(app.router()->location(), QStringLiteral("/splash"));

    store->setBool("sni_data_seeded_v6", true);
    app.router()->go("/no-such-page");
    // Once seeded, an unknown path is not redirected: the location stays and the not-found page is
    // shown with that path in its message.
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/no-such-page"));
    QCOMPARE(app.router()->rootNavigator()->top()->objectName(), QStringLiteral("notFoundPage"));
    QVERIFY(
        app.router()->rootNavigator()->top()->findChild<QLabel*>("routerMessage")->text().contains("/no-such-page"));

    // Lock on with a PIN, still locked: the PIN page.
    store->setBool("app_lock_enabled", true);
    // Lock on and a PIN stored while the app is not unlocked, so any page but the lock pages leads
    // to /auth.
    store->setString("app_pin", "hash");
    app.router()->go("/dashboard");
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/auth"));

    // Unlocking builds a new router, which starts again at /splash and is no
    // longer sent to the PIN page.
    router::Router* first = app.router();
    // Kept as a raw pointer only to compare identities after the rebuild, never dereferenced.
    app.scope().read(appUnlockedProvider)->unlock();
    // Unlocking produces a second router generation, which is replaced asynchronously, hence the
    // wait.
    WAIT_COMPARE(app.routerGeneration(), 2);
    QVERIFY(app.router() != first);
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/splash"));
    app.router()->go("/auth");
    // With the app unlocked and a PIN set, /auth itself redirects to /dashboard, matching the gate
    // table row for that case.
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/dashboard"));
}

void TestShell::rebuildFromInsideAClickHandler() {
    QTemporaryDir dir;
    auto scope = scopeWithPrefs(dir, nullptr);
    int built = 0;
    // Replaces the override set by scopeWithPrefs. Watching appUnlockedProvider makes this factory
    // run again on unlock, and built counts how many times it ran.
    scope->overrideWith(goRouterProvider, [&built](state::Ref& ref) {
        ref.watch(appUnlockedProvider);
        ++built;
        router::RouterConfig c = shellConfig();
        c.initialLocation = "/splash";
        c.routes.push_back({"/splash", [](const router::RouteState& s) -> QWidget* {
                                auto* page = new QWidget;
                                page->setObjectName("unlockPage");
                                auto* b = new QPushButton("Buka", page);
                                b->setObjectName("unlockButton");
                                router::Router* r = s.router;
                                // page is the connection's context object, so the handler is
                                // disconnected when the page is deleted.
                                QObject::connect(b, &QPushButton::clicked, page, [page, r] {
                                    // What the PIN page does after a correct PIN, then navigates on.
                                    state::Scope::of(page)->read(appUnlockedProvider)->unlock();
                                    // Setting a property after unlock() proves the handler is
                                    // still running on a live page, meaning the rebuild did not
                                    // delete it synchronously.
                                    page->setProperty("stillHere", true);
                                    // r is the old router; this go is expected to be dropped along
                                    // with it.
                                    r->go("/full");
                                });
                                return page;
                            }});
        return std::make_shared<router::Router>(c);
    });
    VenkoraApp app(std::move(scope));
    app.resize(900, 600);
    app.show();
    WAIT_VERIFY(app.findChild<QPushButton*>("unlockButton"));
    // QPointer becomes null when its object is deleted, which lets the later waits detect the
    // deferred deletions.
    QPointer<QWidget> oldPage = app.findChild<QWidget*>("unlockPage");
    QPointer<router::Router> oldRouter = app.router();
    QTest::mouseClick(app.findChild<QPushButton*>("unlockButton"), Qt::LeftButton);
    QVERIFY(oldPage && oldPage->property("stillHere").toBool());
    // Straight after the click the generation is still 1: the new router is installed on a later
    // turn, not inside the handler.
    QCOMPARE(app.routerGeneration(), 1);  // nothing replaced inside the handler
    WAIT_COMPARE(app.routerGeneration(), 2);
    // Exactly two builds, the initial one and the one caused by the unlock, with no extra rebuild
    // from the old router's go.
    QCOMPARE(built, 2);
    WAIT_VERIFY(!oldPage);  // deleted on a later turn
    WAIT_VERIFY(!oldRouter);
    // The new router started again at /splash; the old one's go was dropped.
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/splash"));
    // The settle-then-compare pattern confirms that nothing queued by the old router later moves
    // the new one away from /splash.
    QVERIFY(settled(app));
    QCOMPARE(app.router()->location(), QStringLiteral("/splash"));
}

void TestShell::snackBarSurvivesNavigation() {
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> store;
    VenkoraApp app(scopeWithPrefs(dir, &store));
    store->setBool("sni_data_seeded_v6", true);
    app.resize(900, 600);
    app.show();
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/splash"));
    // QPointer lets the test wait for this page's deletion after navigation.
    QPointer<QWidget> page = app.router()->rootNavigator()->top();
    // Up for longer than every step below can take on a loaded machine.
    ui::SnackBarHost::showMessage(page, "Proyek berhasil dihapus", ui::SnackKind::Success,
                                  10 * venkora::testing::kWaitMs);
    // The window's one host, which outlives the page.
    auto* snackBars = app.findChild<ui::SnackBarHost*>(QString(), Qt::FindDirectChildrenOnly);
    // Searched among the window's direct children only, so the host found is the one owned by the
    // window, not one inside a page.
    QVERIFY(snackBars);
    // of(page) resolves to the window's host, which is why the message outlives the page that
    // showed it.
    QCOMPARE(ui::SnackBarHost::of(page), snackBars);
    app.router()->go("/full");
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/full"));
    // Navigating with go replaces the root stack, so the page that showed the snack bar is
    // deleted.
    WAIT_VERIFY(!page);  // the page that showed it is gone
    QVERIFY(snackBars->isVisible());
    QCOMPARE(snackBars->currentText(), QStringLiteral("Proyek berhasil dihapus"));
    // Above the new page.
    const QPoint centre = snackBars->geometry().center();
    // The widget at the snack bar's centre belongs to this window and is the host or one of its
    // children, so the bar is drawn above the new page rather than hidden behind it.
    QCOMPARE(app.childAt(centre)->window(), &app);
    QVERIFY(snackBars == app.childAt(centre) || snackBars->isAncestorOf(app.childAt(centre)));
    // And across a router rebuild.
    app.scope().read(appUnlockedProvider)->unlock();
    // After the router is replaced, the same host still shows the same text.
    WAIT_COMPARE(app.routerGeneration(), 2);
    QCOMPARE(snackBars->currentText(), QStringLiteral("Proyek berhasil dihapus"));
}

void TestShell::routerPopClosesDialogFirst() {
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> store;
    VenkoraApp app(scopeWithPrefs(dir, &store));
    store->setBool("sni_data_seeded_v6", true);
    app.resize(900, 600);
    app.show();
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/splash"));
    bool pushDone = false;
    // The continuation runs only when the pushed route is popped; pushDone tracks whether that has
    // happened.
    auto t0 = app.router()->push("/elsewhere").then([&](QVariant) { pushDone = true; });
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/elsewhere"));
    QWidget* page = app.router()->rootNavigator()->top();
    QVariant answer = "unset";
    bool done = false;
    auto t = ui::OverlayHost::of(page)->showDialog(new QLabel("Yakin?")).then([&](QVariant v) {
        answer = v;
        done = true;
    });
    // The dialog opened from the page is counted on the window's overlay host, the same one
    // OverlayHost::of(&app) finds.
    QCOMPARE(ui::OverlayHost::of(&app)->count(), 1);
    // The first pop closes the topmost overlay, not the route, and completes the dialog with an
    // invalid QVariant.
    app.router()->pop();  // a dialog's cancel button
    WAIT_VERIFY(done);
    QVERIFY(!answer.isValid());
    QCOMPARE(app.router()->location(), QStringLiteral("/elsewhere"));
    // The route under the dialog is still on the stack, so the push's continuation has not run.
    QVERIFY(!pushDone);
    // With no overlay left, the second pop leaves /elsewhere, and only then does the push task
    // complete.
    app.router()->pop();
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/splash"));
    WAIT_VERIFY(pushDone);
}

void TestShell::rebuildClosesTheOldDialogs() {
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> store;
    VenkoraApp app(scopeWithPrefs(dir, &store));
    store->setBool("sni_data_seeded_v6", true);
    app.resize(900, 600);
    app.show();
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/splash"));
    QWidget* page = app.router()->rootNavigator()->top();
    int answered = 0;
    QVariant last = "unset";
    auto t1 = ui::OverlayHost::of(page)->showDialog(new QLabel("Hapus proyek?")).then([&](QVariant v) {
        ++answered;
        last = v;
    });
    auto t2 =
        ui::OverlayHost::of(page)->showBottomSheet(new QLabel("Pilih"), false).then([&](QVariant) { ++answered; });
    // One dialog and one bottom sheet are open on the window's host when the router is replaced.
    QCOMPARE(ui::OverlayHost::of(&app)->count(), 2);
    app.scope().read(appUnlockedProvider)->unlock();  // a new router, as after an unlock
    WAIT_COMPARE(app.routerGeneration(), 2);
    // Replacing the router closes every open overlay and hides the host.
    QCOMPARE(ui::OverlayHost::of(&app)->count(), 0);
    QVERIFY(!ui::OverlayHost::of(&app)->isVisible());
    // Both continuations run, and the dialog's result is an invalid QVariant as on a cancel.
    WAIT_COMPARE(answered, 2);
    QVERIFY(!last.isValid());
}

void TestShell::notFoundPageOffersTheWayOut() {
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> store;
    VenkoraApp app(scopeWithPrefs(dir, &store));
    store->setBool("sni_data_seeded_v6", true);
    app.resize(900, 600);
    app.show();
    app.activateWindow();
    // The window must be active for key clicks on the focus widget to reach the page.
    QVERIFY(QTest::qWaitForWindowActive(&app));
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/splash"));

    // Pushed over a page: the back arrow, Escape and Alt+Left go back.
    for (const auto& key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ALT, Qt::Key_Left)}) {
        // Each pass pushes the unknown path over /splash, so there is a page to go back to and the
        // back button shows.
        auto t = app.router()->push("/hilang");
        WAIT_COMPARE(app.router()->location(), QStringLiteral("/hilang"));
        QWidget* page = app.router()->rootNavigator()->top();
        QCOMPARE(page->objectName(), QStringLiteral("notFoundPage"));
        WAIT_VERIFY(page->findChild<QToolButton*>("backButton")->isVisible());
        QCOMPARE(page->findChild<QLabel*>("routerMessageTitle")->text(), QStringLiteral("Halaman tidak ditemukan"));
        QVERIFY(page->findChild<QLabel*>("routerMessage")->text().contains("/hilang"));
        QVERIFY(!page->findChild<QLabel*>("routerMessageIcon")->pixmap().isNull());
        QCOMPARE(page->findChild<QPushButton*>("routerHomeButton")->text(), QStringLiteral("Ke Dashboard"));
        // Focus has to land inside the not-found page so that the key click below goes to it.
        WAIT_VERIFY(page->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        WAIT_COMPARE(app.router()->location(), QStringLiteral("/splash"));
    }
    saveShot(&app, "not_found_page.png");

    // Gone to directly: nothing to go back to; Enter leads to the dashboard.
    app.router()->go("/hilang");
    // go replaces the stack, so nothing lies under the not-found page and the back button stays
    // hidden.
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/hilang"));
    QWidget* page = app.router()->rootNavigator()->top();
    QVERIFY(!page->findChild<QToolButton*>("backButton")->isVisible());
    WAIT_VERIFY(page->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Settled first, then checked: Escape with nothing to go back to must leave the location as it
    // was.
    QVERIFY(settled(app));
    QCOMPARE(app.router()->location(), QStringLiteral("/hilang"));
    // Return leads to /dashboard, which is not redirected here because the store only marks the
    // data as seeded.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    WAIT_COMPARE(app.router()->location(), QStringLiteral("/dashboard"));
}

void TestShell::packageInfoCarriesTheBuildVersion() {
    state::Scope scope;
    auto info = scope.read(packageInfoProvider);
    // The provider's value arrives asynchronously, so the test waits until the state holds a
    // value.
    WAIT_VERIFY(info->state().hasValue());
    QCOMPARE(info->state().value().version, QStringLiteral("4.2.0"));
    QCOMPARE(info->state().value().buildNumber, QStringLiteral("20260220"));
    QCOMPARE(info->state().value().appName, QStringLiteral("Venkora"));
    // info is the only holder here; the test expects the provider to be disposed once that
    // reference is released.
    info.reset();
    QVERIFY(!scope.isAlive(packageInfoProvider));
}

void TestShell::tableRowsFollowTheRouteOrder() {
    // Rows join the table as their pages land; whichever are there keep the
    // matching order of the full route list and sit in their own branch.
    state::Scope scope;
    // Built with an empty redirect, since only the table's shape is inspected.
    const router::RouterConfig c = appRouterConfig(scope, {});
    QCOMPARE(c.initialLocation, QStringLiteral("/splash"));
    // The limit of 5 is the same bound chainsEndOnTheLockPage uses on its redirect chain.
    QCOMPARE(c.redirectLimit, 5);
    const QStringList order = routes::topLevelPatterns();
    int last = -1;
    for (const auto& r : c.routes) {
        const int at = order.indexOf(r.pattern);
        // Strictly increasing positions keep the configured routes in the order of
        // topLevelPatterns. A pattern missing from that list gives -1 and fails at once, since -1
        // is never greater than last.
        QVERIFY2(at > last, qPrintable(r.pattern));
        last = at;
    }
    QVERIFY(c.shell);
    QCOMPARE(int(c.shell->branches.size()), 3);
    const auto branches = routes::shellBranchPatterns();
    for (int b = 0; b < 3; ++b) {
        QCOMPARE(c.shell->branches[b].label, routes::shellBranchLabels()[b]);
        QCOMPARE(c.shell->branches[b].initialLocation, branches[b].first());
        // Each branch may hold only some of its listed patterns, but never a pattern from outside
        // its own list.
        for (const auto& r : c.shell->branches[b].routes)
            QVERIFY2(branches[b].contains(r.pattern), qPrintable(r.pattern));
    }
}

QTEST_MAIN(TestShell)
#include "test_shell.moc"
