// Router: push results, redirects, branches of the shell, disposal.
#include "router/router.h"
#include "router/texts.h"
#include "common/wait.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;
using router::RouteState;

namespace {

// Counts every page built through page(), so a test can compare counts to tell a reused page from
// a rebuilt one.
int g_built = 0;
// Builder for every test route: a label showing the full location, with the path (no query) as its
// object name, which shownPath reads back.
QWidget* page(const RouteState& s) {
    ++g_built;
    auto* l = new QLabel(s.location);
    l->setObjectName(s.path);
    return l;
}

// Five top-level routes, and a shell of branches a and b, each with a first page and a /more page.
// The location "/" matches nothing here, which notFoundForUnmatched relies on.
router::RouterConfig config() {
    router::RouterConfig c;
    c.initialLocation = QStringLiteral("/start");
    for (const char* p : {"/start", "/full", "/item/:id(int)", "/loop", "/away"})
        c.routes.push_back({QString::fromLatin1(p), page});
    router::ShellRoute shell;
    shell.branches.push_back(
        {QStringLiteral("a"), QStringLiteral("/a"), {{QStringLiteral("/a"), page}, {QStringLiteral("/a/more"), page}}});
    shell.branches.push_back(
        {QStringLiteral("b"), QStringLiteral("/b"), {{QStringLiteral("/b"), page}, {QStringLiteral("/b/more"), page}}});
    c.shell = shell;
    return c;
}

// The path of the visible page in the current navigator, read from its object name; empty when
// nothing is shown.
QString shownPath(router::Router& r) {
    QWidget* w = r.currentNavigator() ? r.currentNavigator()->top() : nullptr;
    return w ? w->objectName() : QString();
}

}  // namespace

class TestRouter : public QObject {
    Q_OBJECT
private slots:
    void pushCompletesWithPopResult();
    void pushCompletesWithNoneAfterGo();
    void queuedAnswersRunWhenTheApplicationGoes();
    void replaceSwapsTheTopPage();
    void redirectChainLimitAndErrors();
    void redirectToCurrentKeepsPage();
    void notFoundForUnmatched();
    void plainPagesShowTheTextsInForce();
    void branchesKeepStateAndReselectResets();
    void popAsksInterceptorsFirst();
    void disposedRouterIgnoresNavigation();
    void goToAHeldShellPageReusesIt();
    void throwingBuilderEndsOnErrorPage_data();
    void throwingBuilderEndsOnErrorPage();
};

void TestRouter::pushCompletesWithPopResult() {
    router::Router r(config());
    r.start();
    WAIT_COMPARE(r.location(), QStringLiteral("/start"));
    QVariant result;
    bool done = false;
    auto t = r.push(QStringLiteral("/item/7")).then([&](QVariant v) {
        result = v;
        done = true;
    });
    WAIT_COMPARE(r.location(), QStringLiteral("/item/7"));
    // /item/7 sits above /start on the root, so the depth is 2.
    QCOMPARE(r.rootNavigator()->depth(), 2);
    QVERIFY(r.canPop());
    r.pop(QStringLiteral("saved"));
    // Completion comes on a later turn, never inside pop().
    QVERIFY(!done);
    WAIT_VERIFY(done);
    QCOMPARE(result.toString(), QStringLiteral("saved"));
    QCOMPARE(r.location(), QStringLiteral("/start"));
    // /start is the root's only page again, so there is nothing left to pop.
    QVERIFY(!r.canPop());
}

void TestRouter::pushCompletesWithNoneAfterGo() {
    router::Router r(config());
    r.start();
    WAIT_COMPARE(r.location(), QStringLiteral("/start"));
    QVariant result = QStringLiteral("unset");
    bool done = false;
    auto t = r.push(QStringLiteral("/full")).then([&](QVariant v) {
        result = v;
        done = true;
    });
    WAIT_COMPARE(r.location(), QStringLiteral("/full"));
    QPointer<QWidget> pushed = r.rootNavigator()->top();
    // A go to a shell location resets the root to the shell frame. This drops the pushed /full
    // page, so its push completes with an invalid QVariant.
    r.go(QStringLiteral("/a"));
    WAIT_VERIFY(done);
    QVERIFY(!result.isValid());
    QCOMPARE(r.location(), QStringLiteral("/a"));
    QCOMPARE(r.rootNavigator()->depth(), 1);  // the shell frame alone
    WAIT_VERIFY(!pushed);                     // deleted on a later turn
}

// A router dropped with a page pushed answers none; the answer is queued, and the clean-up
// the application object runs as it goes delivers it without an event loop.
void TestRouter::queuedAnswersRunWhenTheApplicationGoes() {
    bool done = false;
    QVariant result = QStringLiteral("unset");
    {
        router::Router r(config());
        r.start();
        WAIT_COMPARE(r.location(), QStringLiteral("/start"));
        auto t = r.push(QStringLiteral("/full")).then([&](QVariant v) {
            result = v;
            done = true;
        });
        WAIT_COMPARE(r.location(), QStringLiteral("/full"));
    }
    // The router is gone, but its answer still waits in the queue.
    QVERIFY(!done);
    router::detail::runQueuedResumes();
    QVERIFY(done);
    QVERIFY(!result.isValid());
}

void TestRouter::replaceSwapsTheTopPage() {
    router::Router r(config());
    r.start();
    WAIT_COMPARE(r.location(), QStringLiteral("/start"));
    bool done = false;
    QVariant result = 1;
    auto t = r.push(QStringLiteral("/full")).then([&](QVariant v) {
        result = v;
        done = true;
    });
    WAIT_COMPARE(r.location(), QStringLiteral("/full"));
    // The pushed /full is swapped for /item/3. Because /full leaves without a pop result, its push
    // completes with none.
    r.replace(QStringLiteral("/item/3"));
    WAIT_COMPARE(r.location(), QStringLiteral("/item/3"));
    QCOMPARE(r.rootNavigator()->depth(), 2);  // same depth, new top
    WAIT_VERIFY(done);                        // the replaced page left without a result
    QVERIFY(!result.isValid());
    // Inside a branch the branch's top page is replaced.
    r.go(QStringLiteral("/a"));
    WAIT_VERIFY(r.shell());
    auto t2 = r.push(QStringLiteral("/a/more"));
    WAIT_COMPARE(r.location(), QStringLiteral("/a/more"));
    // Branch a holds /a with /a/more on top, so the replace swaps /a/more for a new /a page. The
    // branch keeps its depth of 2 while the location reads /a.
    r.replace(QStringLiteral("/a"));
    WAIT_COMPARE(r.shell()->navigator(0)->depth(), 2);
    QCOMPARE(r.location(), QStringLiteral("/a"));
}

void TestRouter::redirectChainLimitAndErrors() {
    auto c = config();
    // Chains /away to /item/1 to /full (two hops, then none). /loop adds one to n on every answer
    // and never settles. /full with a boom query throws. The sleep makes each answer arrive after
    // an await.
    c.redirect = [](const RouteState& s) -> QCoro::Task<std::optional<QString>> {
        co_await QCoro::sleepFor(1ms);  // answers asynchronously, like a store read
        if (s.path == QLatin1String("/loop"))
            co_return QStringLiteral("/loop?n=%1").arg(s.query.queryItemValue("n").toInt() + 1);
        if (s.path == QLatin1String("/away")) co_return QStringLiteral("/item/1");
        if (s.path == QLatin1String("/item/1")) co_return QStringLiteral("/full");
        if (s.path == QLatin1String("/full") && s.query.hasQueryItem("boom")) throw std::runtime_error("baca gagal");
        co_return std::nullopt;
    };
    router::Router r(c);
    r.start();
    WAIT_COMPARE(r.location(), QStringLiteral("/start"));
    r.go(QStringLiteral("/away"));  // two hops
    WAIT_COMPARE(r.location(), QStringLiteral("/full"));
    r.go(QStringLiteral("/loop"));  // endless: stops at the limit
    // The loop exceeds the default limit of 5, and the error page replaces the root stack.
    WAIT_VERIFY(r.rootNavigator()->top()->objectName() == QLatin1String("routerErrorPage"));
    QVERIFY(r.rootNavigator()->top()->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively));
    // The router keeps navigating after an error page.
    r.go(QStringLiteral("/start"));
    WAIT_COMPARE(r.location(), QStringLiteral("/start"));
    r.go(QStringLiteral("/full?boom=1"));
    WAIT_VERIFY(r.rootNavigator()->top()->objectName() == QLatin1String("routerErrorPage"));
    bool found = false;
    // The thrown message reaches the error page's labels.
    for (auto* l : r.rootNavigator()->top()->findChildren<QLabel*>()) found |= l->text().contains("baca gagal");
    QVERIFY(found);
}

void TestRouter::redirectToCurrentKeepsPage() {
    auto c = config();
    // Every path except /start redirects to /start, which is already shown. So both the go and the
    // push end in the redirected no-op of applyLocation, and the push completes at once.
    c.redirect = [](const RouteState& s) -> QCoro::Task<std::optional<QString>> {
        if (s.path != QLatin1String("/start")) co_return QStringLiteral("/start");
        co_return std::nullopt;
    };
    router::Router r(c);
    r.start();
    WAIT_COMPARE(r.location(), QStringLiteral("/start"));
    QPointer<QWidget> first = r.rootNavigator()->top();
    const int built = g_built;
    r.go(QStringLiteral("/full"));
    bool done = false;
    auto t = r.push(QStringLiteral("/a")).then([&](QVariant) { done = true; });
    WAIT_VERIFY(done);
    // Pending queued work has run, so any page the navigations would build exists by now.
    QVERIFY(venkora::testing::queuedWorkRan());
    QCOMPARE(g_built, built);  // no new page instance
    QVERIFY(first);
    QCOMPARE(r.rootNavigator()->top(), first.data());
}

void TestRouter::notFoundForUnmatched() {
    router::Router r(config());
    r.start();
    // /item/abc fails the int check, / matches no pattern, and /item/5/x is longer than the
    // pattern. Each shows the not-found page, while location() still reports the unmatched
    // location.
    for (const char* loc : {"/item/abc", "/", "/item/5/x"}) {
        r.go(QString::fromLatin1(loc));
        WAIT_COMPARE(r.location(), QString::fromLatin1(loc));
        QCOMPARE(r.rootNavigator()->top()->objectName(), QStringLiteral("routerNotFoundPage"));
    }
    r.go(QStringLiteral("/item/5"));
    // A real integer id matches and shows the normal page.
    WAIT_COMPARE(shownPath(r), QStringLiteral("/item/5"));
}

// Without pages of the application's own, the router's plain pages read the
// texts in force: English by default, the application's once it sets them.
void TestRouter::plainPagesShowTheTextsInForce() {
    // Label texts of the root's top page in child order: title first, then detail.
    auto shown = [](router::Router& r) {
        QStringList texts;
        for (auto* l : r.rootNavigator()->top()->findChildren<QLabel*>()) texts << l->text();
        return texts;
    };
    auto c = config();
    c.redirect = [](const RouteState& s) -> QCoro::Task<std::optional<QString>> {
        if (s.path == QLatin1String("/loop"))
            co_return QStringLiteral("/loop?n=%1").arg(s.query.queryItemValue("n").toInt() + 1);
        co_return std::nullopt;
    };
    // A limit of 3, so the too-many-redirects message must report 3.
    c.redirectLimit = 3;
    // Resets the global texts when the test ends, even through an early return from a failed
    // QCOMPARE, so later tests see the defaults.
    struct Restore {
        ~Restore() { router::setTexts(router::Texts{}); }
    } restore;
    // The first pass uses the default texts; the second sets the application's texts before a
    // fresh router is built.
    for (bool own : {false, true}) {
        if (own) {
            router::Texts t;
            t.notFoundTitle = QStringLiteral("Nowhere");
            t.errorTitle = QStringLiteral("Broken");
            t.tooManyRedirects = QStringLiteral("Over %1 hops");
            router::setTexts(t);
        }
        router::Router r(c);
        r.start();
        WAIT_COMPARE(r.location(), QStringLiteral("/start"));
        r.go(QStringLiteral("/nowhere"));
        WAIT_COMPARE(r.location(), QStringLiteral("/nowhere"));
        QCOMPARE(shown(r), (QStringList{own ? QStringLiteral("Nowhere") : QStringLiteral("Page not found"),
                                        QStringLiteral("/nowhere")}));
        r.go(QStringLiteral("/loop"));
        WAIT_COMPARE(r.rootNavigator()->top()->objectName(), QStringLiteral("routerErrorPage"));
        QCOMPARE(shown(r), own ? (QStringList{QStringLiteral("Broken"), QStringLiteral("Over 3 hops")})
                               : (QStringList{QStringLiteral("Something went wrong"),
                                              QStringLiteral("Too many redirects (more than 3).")}));
    }
}

void TestRouter::branchesKeepStateAndReselectResets() {
    router::Router r(config());
    r.start();
    r.go(QStringLiteral("/a"));
    WAIT_VERIFY(r.shell());
    auto* shell = r.shell();
    auto t1 = r.push(QStringLiteral("/a/more"));
    WAIT_COMPARE(r.location(), QStringLiteral("/a/more"));
    QCOMPARE(shell->navigator(0)->depth(), 2);

    // Branch b holds nothing yet, so it is built at its initial /b; branch a keeps /a/more.
    shell->goBranch(1);
    WAIT_COMPARE(r.location(), QStringLiteral("/b"));
    QCOMPARE(shell->currentIndex(), 1);
    QCOMPARE(shell->branchContainer()->currentWidget(), shell->navigator(1));
    QPointer<QWidget> aTop = shell->navigator(0)->top();

    // Back to branch a: exactly as it was left.
    shell->goBranch(0);
    // goBranch(0) asks for a's top location, /a/more. With no redirect, the branch is only
    // selected, not rebuilt.
    WAIT_COMPARE(r.location(), QStringLiteral("/a/more"));
    QCOMPARE(shell->navigator(0)->top(), aTop.data());
    QCOMPARE(shell->navigator(0)->depth(), 2);

    // Re-selecting the current branch returns it to its first page.
    QPointer<QWidget> aFirst = shell->navigator(0)->pageAt(0);
    // A's first page already has /a, so the branch pops back to that same instance; branch b is
    // untouched.
    shell->goBranch(0, true);
    WAIT_COMPARE(r.location(), QStringLiteral("/a"));
    QCOMPARE(shell->navigator(0)->depth(), 1);
    QCOMPARE(shell->navigator(0)->top(), aFirst.data());
    QCOMPARE(shell->navigator(1)->depth(), 1);

    // A full page above the shell keeps the shell underneath.
    auto t2 = r.push(QStringLiteral("/full"));
    WAIT_COMPARE(r.location(), QStringLiteral("/full"));
    r.pop();
    WAIT_COMPARE(r.location(), QStringLiteral("/a"));
    QCOMPARE(r.shell(), shell);
}

void TestRouter::popAsksInterceptorsFirst() {
    router::Router r(config());
    r.start();
    auto t = r.push(QStringLiteral("/full"));
    WAIT_COMPARE(r.location(), QStringLiteral("/full"));
    QObject owner;
    int dialogs = 1;
    QVariant seen;
    // Handles one pop, then declines, as a single open dialog would.
    r.addPopInterceptor(&owner, [&](const QVariant& v) {
        if (dialogs == 0) return false;
        --dialogs;
        seen = v;
        return true;
    });
    // The interceptor consumed the pop, so /full stays shown.
    r.pop(42);
    QCOMPARE(seen.toInt(), 42);
    QCOMPARE(r.location(), QStringLiteral("/full"));
    // The interceptor declines now, so the root pops /full.
    r.pop();
    WAIT_COMPARE(r.location(), QStringLiteral("/start"));
}

void TestRouter::disposedRouterIgnoresNavigation() {
    auto* r = new router::Router(config());
    r->start();
    WAIT_COMPARE(r->location(), QStringLiteral("/start"));
    bool done = false;
    QVariant result = 1;
    auto t = r->push(QStringLiteral("/full")).then([&](QVariant v) {
        result = v;
        done = true;
    });
    WAIT_COMPARE(r->location(), QStringLiteral("/full"));
    // After dispose, neither the go nor the pop changes anything, even once queued work has run.
    r->dispose();
    r->go(QStringLiteral("/a"));
    r->pop(5);
    QVERIFY(venkora::testing::queuedWorkRan());
    QCOMPARE(r->location(), QStringLiteral("/full"));
    // The root has no parent, so the router's destruction deletes it along with the pushed page.
    r->deleteLater();
    WAIT_VERIFY(done);  // the page went with the router: none
    QVERIFY(!result.isValid());
}

void TestRouter::goToAHeldShellPageReusesIt() {
    router::Router r(config());
    r.start();
    r.go(QStringLiteral("/a"));
    WAIT_COMPARE(r.location(), QStringLiteral("/a"));
    auto* shell = r.shell();
    QPointer<QWidget> aPage = shell->navigator(0)->top();
    const int built = g_built;
    // Five returns from other places: a full page, the other branch, a page
    // stacked on the branch itself.
    for (int i = 0; i < 5; ++i) {
        // i = 0 and 3 push /full, i = 1 and 4 go to /b, and i = 2 pushes /a/more. Each go("/a")
        // then finds /a held at index 0 of branch a and pops back to it. At i = 4, /b is likewise
        // found held in branch b, which is why /b is built only once.
        if (i % 3 == 0) {
            auto t = r.push(QStringLiteral("/full"));
            WAIT_COMPARE(r.location(), QStringLiteral("/full"));
        } else if (i % 3 == 1) {
            r.go(QStringLiteral("/b"));
            WAIT_COMPARE(r.location(), QStringLiteral("/b"));
        } else {
            auto t = r.push(QStringLiteral("/a/more"));
            WAIT_COMPARE(r.location(), QStringLiteral("/a/more"));
        }
        r.go(QStringLiteral("/a"));
        WAIT_COMPARE(r.location(), QStringLiteral("/a"));
        QCOMPARE(r.shell(), shell);
        QCOMPARE(shell->navigator(0)->depth(), 1);
        QCOMPARE(shell->navigator(0)->top(), aPage.data());
        QCOMPARE(shell->currentIndex(), 0);
        QCOMPARE(r.rootNavigator()->depth(), 1);
    }
    // /a built once; only the pages visited in between were built.
    QCOMPARE(g_built - built, 2 + 1 + 1);  // /full twice, /b once, /a/more once
    QVERIFY(aPage);
}

// Go and push onto a throwing builder, for a top-level route and for a shell route, plus a push
// onto a builder that returns null.
void TestRouter::throwingBuilderEndsOnErrorPage_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("push");
    QTest::newRow("go top-level") << "/bad" << false;
    QTest::newRow("push top-level") << "/bad" << true;
    QTest::newRow("go shell") << "/a/bad" << false;
    QTest::newRow("push shell") << "/a/bad" << true;
    QTest::newRow("builds nothing") << "/null" << true;
}

void TestRouter::throwingBuilderEndsOnErrorPage() {
    QFETCH(QString, location);
    QFETCH(bool, push);
    auto c = config();
    auto thrower = [](const RouteState&) -> QWidget* { throw std::runtime_error("halaman rusak"); };
    c.routes.push_back({QStringLiteral("/bad"), thrower});
    c.routes.push_back({QStringLiteral("/null"), [](const RouteState&) -> QWidget* { return nullptr; }});
    c.shell->branches[0].routes.push_back({QStringLiteral("/a/bad"), thrower});
    router::Router r(c);
    r.start();
    // Starting inside branch a checks that the error page also removes the shell.
    r.go(QStringLiteral("/a"));
    WAIT_COMPARE(r.location(), QStringLiteral("/a"));
    bool done = false;
    QVariant result = 1;
    QCoro::Task<> waiting;
    if (push)
        waiting = r.push(location).then([&](QVariant v) {
            result = v;
            done = true;
        });
    else
        r.go(location);
    // location() reports the failed location, because the error page was reset onto the root under
    // it.
    WAIT_COMPARE(r.location(), location);
    QWidget* top = r.rootNavigator()->top();
    QCOMPARE(top->objectName(), QStringLiteral("routerErrorPage"));
    QCOMPARE(r.rootNavigator()->depth(), 1);  // the error page alone
    QCOMPARE(r.currentNavigator(), r.rootNavigator());
    // The null case fails with buildPage's own exception, whose text is not the one the thrower
    // uses.
    if (location != QLatin1String("/null")) {
        bool found = false;
        for (auto* l : top->findChildren<QLabel*>()) found |= l->text().contains("halaman rusak");
        QVERIFY(found);
    }
    if (push) {
        WAIT_VERIFY(done);
        QVERIFY(!result.isValid());
    }
    // The router goes on working.
    r.go(QStringLiteral("/a"));
    WAIT_COMPARE(shownPath(r), QStringLiteral("/a"));
}

QTEST_MAIN(TestRouter)
#include "test_router.moc"
