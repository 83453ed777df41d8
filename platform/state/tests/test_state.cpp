// Provider scope: lifetimes, families, invalidation, asynchronous notifiers.
#include "state/scope.h"
#include "state/task.h"
#include "state/texts.h"
#include "common/wait.h"

#include <QCoro/QCoroTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Counts live instances through the shared counter: plus one when built, minus one when destroyed.
// Tests compare the counter to see how many databases still exist, so the counter must outlive
// every instance.
struct Database {
    explicit Database(int* alive) : alive(alive) { ++*alive; }
    ~Database() { --*alive; }
    int* alive;
};
// Holds the database it was built with, so an old repository keeps its old database alive after
// the database is invalidated.
struct Repository {
    std::shared_ptr<Database> db;
};

int g_dbAlive = 0;
int g_dbBuilds = 0;
// Counts builds so a test can tell a cached read (count unchanged) from a rebuild.
const state::Provider<Database> databaseP([](state::Ref&) {
    ++g_dbBuilds;
    return std::make_shared<Database>(&g_dbAlive);
});
// Watches databaseP, so invalidating the database also rebuilds the repository on its next read.
const state::Provider<Repository> repositoryP([](state::Ref& ref) {
    return std::make_shared<Repository>(Repository{ref.watch(databaseP)});
});

int g_disposed = 0;
// The dispose callback lets the test check that the database is torn down exactly once, after its
// last dependent is gone.
const state::AutoDisposeProvider<Database> tempDbP([](state::Ref& ref) {
    ref.onDispose([] { ++g_disposed; });
    return std::make_shared<Database>(&g_dbAlive);
});
// As the only watcher of tempDbP, this keeps the database alive for as long as any repository
// handle is held.
const state::AutoDisposeProvider<Repository> tempRepoP([](state::Ref& ref) {
    return std::make_shared<Repository>(Repository{ref.watch(tempDbP)});
});

struct Item {
    int key;
};
// Each key gets its own auto-disposed entry, so releasing key 5 leaves key 6 alone.
const state::AutoDisposeFamily<Item, int> itemP([](state::Ref&, const int& k) {
    return std::make_shared<Item>(Item{k});
});
// The item's key is the string's length, e.g. "abcd" gives 4. Entries are kept alive, so equal
// strings give the same object.
const state::Family<Item, QString> namedP([](state::Ref&, const QString& k) {
    return std::make_shared<Item>(Item{int(k.size())});
});

// A notifier that starts false and turns true once. Setting the same state again must not emit a
// second change.
class Unlocked : public state::Notifier<bool> {
public:
    void unlock() { setState(true); }

protected:
    bool build() override { return false; }
};
const state::Provider<Unlocked> unlockedP([](state::Ref&) { return std::make_shared<Unlocked>(); });

struct Router {
    bool unlocked;
};
int g_routerBuilds = 0;
// Copies the notifier's state at build time. Counting builds shows the rebuild after a change
// happens once and only later.
const state::AutoDisposeProvider<Router> routerP([](state::Ref& ref) {
    ++g_routerBuilds;
    return std::make_shared<Router>(Router{ref.watch(unlockedP)->state()});
});

// Loads "value <n>" after a delay given per build, so a test can make an
// older build finish after a newer one.
class Loader : public state::AsyncNotifier<QString> {
    Q_OBJECT  // controllers may declare signals of their own
        public : std::vector<std::chrono::milliseconds>
                     delays;
    // Each build increments this first, giving 1-based build numbers that also name the value.
    int builds = 0;
    // Incremented before the fail check, so failed builds count too.
    int finished = 0;  // builds whose delay has run out
    bool fail = false;
    // The guarded task throws after one millisecond, so the state passes through loading with no
    // value before ending in the error.
    QCoro::Task<void> failingMutation() {
        co_await guard([]() -> QCoro::Task<QString> {
            co_await QCoro::sleepFor(1ms);
            throw std::runtime_error("disk full");
        });
    }

    // A write (refused when `refuse`) and then a reload, through guardWrite.
    QCoro::Task<state::WriteOutcome> write(bool refuse) {
        // The first lambda is the write and the second the reload. The test expects that a refused
        // write skips the reload and returns its exception in the outcome.
        return guardWrite(
            [refuse]() -> QCoro::Task<> {
                co_await QCoro::sleepFor(1ms);
                if (refuse) throw std::runtime_error("database is locked");
            },
            [this]() { return build(); });
    }

protected:
    QCoro::Task<QString> build() override {
        const int n = ++builds;
        // delays is indexed by build number minus one; builds beyond its length wait 1ms. With
        // {1ms, 80ms, 5ms}, build 3 finishes well before build 2.
        const auto d = n <= int(delays.size()) ? delays[n - 1] : 1ms;
        co_await QCoro::sleepFor(d);
        ++finished;
        if (fail) throw std::runtime_error("no database");
        co_return QStringLiteral("value %1").arg(n);
    }
};
const state::AutoDisposeProvider<Loader> loaderP([](state::Ref&) { return std::make_shared<Loader>(); });

}  // namespace

namespace cycle {
// Declared first because otherP's builder refers to selfP. The two watch each other, so reading
// either one must fail as a cycle.
extern const state::Provider<int> selfP;
const state::Provider<int> otherP([](state::Ref& ref) { return std::make_shared<int>(*ref.watch(selfP) + 1); });
const state::Provider<int> selfP([](state::Ref& ref) { return std::make_shared<int>(*ref.watch(otherP) + 1); });
}  // namespace cycle
using cycle::otherP;
using cycle::selfP;

class TestState : public QObject {
    Q_OBJECT
private slots:
    // A command waits for its task and always ends: with the value, or with
    // the task's error as exit code 1, whether it throws before or after its
    // first suspension.
    void waitForEndsWithTheTasksOutcome() {
        // Throws only after its first suspension.
        auto late = []() -> QCoro::Task<int> {
            co_await QCoro::sleepFor(5ms);
            throw std::runtime_error("Berkas pengaturan tidak dapat dibaca");
        };
        // Throws before any suspension; the co_return is what makes this lambda a coroutine.
        auto early = []() -> QCoro::Task<void> {
            throw std::runtime_error("gagal di awal");
            co_return;
        };
        auto giving = []() -> QCoro::Task<int> {
            co_await QCoro::sleepFor(1ms);
            co_return 7;
        };
        QString message;
        try {
            // state::waitFor rethrows the task's own exception, so its message reaches this catch.
            state::waitFor(late());
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        QCOMPARE(message, QStringLiteral("Berkas pengaturan tidak dapat dibaca"));
        QCOMPARE(state::waitFor(giving()), 7);
        // An exception thrown inside the body becomes exit code 1 instead of escaping.
        QCOMPARE(state::exitCodeOf([&] { return state::waitFor(late()); }), 1);
        QCOMPARE(state::exitCodeOf([&] {
                     state::waitFor(early());
                     return 0;
                 }),
                 1);
        // A normal return passes through unchanged as the exit code.
        QCOMPARE(state::exitCodeOf([&] { return state::waitFor(giving()); }), 7);
    }

    void keepAliveAndInvalidation();
    void autoDisposeLifetime();
    void familiesKeyedByValue();
    void notifierChangeRebuildsDependentsLater();
    void asyncReloadKeepsPreviousAndDropsSuperseded();
    void asyncErrorsBecomeState();
    void refusedWriteKeepsTheLastGoodState();
    void disposedWhileLoadingDoesNotCrash();
    void overridesAndCycles();
    void fireAndForgetLogsFailures();
    void messageOfAFailureThatIsNoException();
};

void TestState::keepAliveAndInvalidation() {
    // Reset because the counter is global and shared with other tests.
    g_dbBuilds = 0;
    {
        state::Scope scope;
        auto repo = scope.read(repositoryP);
        // A second read returns the cached object, not a new build.
        QCOMPARE(scope.read(repositoryP).get(), repo.get());
        QCOMPARE(scope.read(databaseP).get(), repo->db.get());
        QCOMPARE(g_dbBuilds, 1);

        // Invalidating the database replaces it and, through the dependency,
        // the repository; the old handles keep working objects.
        scope.invalidate(databaseP);
        auto repo2 = scope.read(repositoryP);
        QVERIFY(repo2.get() != repo.get());
        QVERIFY(repo2->db.get() != repo->db.get());
        QCOMPARE(g_dbBuilds, 2);
        // Two databases exist: the new one and the one the old repository still holds.
        QCOMPARE(g_dbAlive, 2);
        repo.reset();
        QCOMPARE(g_dbAlive, 1);
    }
    // Destroying the scope releases the entries it held.
    QCOMPARE(g_dbAlive, 0);
}

void TestState::autoDisposeLifetime() {
    state::Scope scope;
    g_disposed = 0;
    auto repo = scope.read(tempRepoP);
    // Kept alive only because tempRepoP watches it.
    QVERIFY(scope.isAlive(tempDbP));  // held by its dependent
    auto again = scope.read(tempRepoP);
    QCOMPARE(again.get(), repo.get());
    again.reset();
    repo.reset();
    // Dropping the last outside handle disposes the repository and, through it, the database.
    QVERIFY(!scope.isAlive(tempRepoP));
    QVERIFY(!scope.isAlive(tempDbP));
    QCOMPARE(g_disposed, 1);
    QCOMPARE(g_dbAlive, 0);
    // Reading after disposal builds a new instance.
    auto fresh = scope.read(tempRepoP);
    QVERIFY(fresh);
    QCOMPARE(g_dbAlive, 1);
}

void TestState::familiesKeyedByValue() {
    state::Scope scope;
    auto a = scope.read(itemP(5));
    QCOMPARE(scope.read(itemP(5)).get(), a.get());
    auto b = scope.read(itemP(6));
    QVERIFY(b.get() != a.get());
    QCOMPARE(a->key, 5);
    QCOMPARE(b->key, 6);
    a.reset();
    // The only handle for key 5 was dropped, so that entry is gone while key 6 stays.
    QVERIFY(!scope.isAlive(itemP(5)));
    QVERIFY(scope.isAlive(itemP(6)));
    // Even with only temporary handles, a kept-alive family returns the same object for equal
    // keys.
    QCOMPARE(scope.read(namedP(QStringLiteral("abc"))).get(), scope.read(namedP(QStringLiteral("abc"))).get());
    QCOMPARE(scope.read(namedP(QStringLiteral("abcd")))->key, 4);
}

void TestState::notifierChangeRebuildsDependentsLater() {
    state::Scope scope;
    g_routerBuilds = 0;
    std::shared_ptr<Router> installed;
    int calls = 0;
    QObject context;
    // listen returns the current value now and calls back on each later rebuild while the context
    // object lives.
    installed = scope.listen(routerP, &context, [&](std::shared_ptr<Router> r) {
        ++calls;
        installed = std::move(r);
    });
    QVERIFY(!installed->unlocked);
    auto unlocked = scope.read(unlockedP);
    QSignalSpy changed(unlocked.get(), &state::NotifierBase::changed);
    unlocked->unlock();
    // The state is already true, so no change is emitted.
    unlocked->unlock();  // same state: no second change
    QCOMPARE(changed.count(), 1);
    // Nothing is rebuilt inside the change itself...
    QCOMPARE(calls, 0);
    QCOMPARE(g_routerBuilds, 1);
    // ...but on the next event-loop turn, once.
    WAIT_COMPARE(calls, 1);
    QVERIFY(installed->unlocked);
    QCOMPARE(g_routerBuilds, 2);
    // After the loop settles there is still only the one call.
    QVERIFY(venkora::testing::settle(scope));
    QCOMPARE(calls, 1);
}

void TestState::asyncReloadKeepsPreviousAndDropsSuperseded() {
    state::Scope scope;
    auto loader = scope.read(loaderP);
    loader->delays = {1ms, 80ms, 5ms};
    // On the first load there is no previous value, so this is loading but not refreshing.
    QVERIFY(loader->state().isLoading());
    QVERIFY(!loader->state().isRefreshing());
    WAIT_VERIFY(!loader->state().isLoading());
    QCOMPARE(loader->state().value(), QStringLiteral("value 1"));

    // A reload shows the previous value while it runs.
    scope.invalidate(loaderP);
    // Invalidating an async notifier rebuilds it in place rather than replacing the object.
    QCOMPARE(scope.read(loaderP).get(), loader.get());  // same object, rebuilt in place
    QVERIFY(loader->state().isRefreshing());
    QCOMPARE(loader->state().value(), QStringLiteral("value 1"));
    // A second reload supersedes the slow first one: its later result is dropped.
    loader->refresh();
    WAIT_VERIFY(!loader->state().isLoading());
    QCOMPARE(loader->state().value(), QStringLiteral("value 3"));
    // Build 2 still runs to the end, but its result must not replace value 3.
    WAIT_COMPARE(loader->finished, 3);  // the slow second build too
    QVERIFY(venkora::testing::settle(scope));
    QCOMPARE(loader->state().value(), QStringLiteral("value 3"));
    QCOMPARE(loader->builds, 3);
}

void TestState::asyncErrorsBecomeState() {
    state::Scope scope;
    auto loader = scope.read(loaderP);
    WAIT_VERIFY(loader->state().hasValue());
    loader->fail = true;
    loader->refresh();
    WAIT_VERIFY(!loader->state().isLoading());
    QVERIFY(loader->state().hasError());
    // On a failed refresh the previous value is dropped.
    QVERIFY(!loader->state().hasValue());
    QCOMPARE(loader->state().errorMessage(), QStringLiteral("no database"));
    // when picks the error branch because the state holds an error.
    const QString shown = loader->state().when([] { return QStringLiteral("spinner"); },
                                               [](std::exception_ptr) { return QStringLiteral("error"); },
                                               [](const QString& v) { return v; });
    QCOMPARE(shown, QStringLiteral("error"));

    // A mutation goes through loading (no previous value) to its outcome.
    loader->fail = false;
    loader->refresh();
    WAIT_VERIFY(loader->state().hasValue());
    bool done = false;
    // t holds the continuation so the task it chains stays referenced.
    auto t = loader->failingMutation().then([&] { done = true; });
    // The mutation shows loading right away, hiding the previous value.
    QVERIFY(loader->state().isLoading());
    QVERIFY(!loader->state().hasValue());
    WAIT_VERIFY(done);
    QCOMPARE(loader->state().errorMessage(), QStringLiteral("disk full"));
}

// A refused write hands its error to the caller and leaves the value as it was, loading
// shown meanwhile; the next write goes through and reloads.
void TestState::refusedWriteKeepsTheLastGoodState() {
    state::Scope scope;
    auto loader = scope.read(loaderP);
    // valueOrNull gives a pointer that is null until a value exists.
    WAIT_COMPARE(loader->state().valueOrNull() ? *loader->state().valueOrNull() : QString(), QStringLiteral("value 1"));
    std::optional<std::exception_ptr> refused;
    auto t = loader->write(true).then([&](state::WriteOutcome e) { refused = e.refused; });
    QVERIFY(loader->state().isLoading());
    WAIT_VERIFY(refused.has_value());
    QVERIFY(*refused);
    QCOMPARE(state::exceptionMessage(*refused), QStringLiteral("database is locked"));
    QVERIFY(!loader->state().isLoading());
    QVERIFY(!loader->state().hasError());
    QCOMPARE(*loader->state().valueOrNull(), QStringLiteral("value 1"));
    // Only the initial build ran, so a refused write triggered no reload.
    QCOMPARE(loader->builds, 1);  // no reload after a refused write

    std::optional<std::exception_ptr> passed;
    auto u = loader->write(false).then([&](state::WriteOutcome e) { passed = e.refused; });
    WAIT_VERIFY(passed.has_value());
    QVERIFY(!*passed);
    // The accepted write reloaded, which made build 2.
    QCOMPARE(*loader->state().valueOrNull(), QStringLiteral("value 2"));
}

void TestState::disposedWhileLoadingDoesNotCrash() {
    state::Scope scope;
    // QPointer turns null once the controller is deleted.
    QPointer<Loader> watch;
    {
        auto loader = scope.read(loaderP);
        loader->delays = {30ms};
        watch = loader.get();
    }
    // The page let go mid-load: the controller stays until its build ends...
    QVERIFY(watch);
    // The entry stays alive while its build is still running, even with no outside handle.
    QVERIFY(scope.isAlive(loaderP));
    // ...and is released afterwards.
    WAIT_VERIFY(!watch);
    QVERIFY(!scope.isAlive(loaderP));
}

void TestState::overridesAndCycles() {
    state::Scope scope;
    int alive = 0;
    auto fake = std::make_shared<Database>(&alive);
    // The override must come before the first read so that repositoryP is built on the fake.
    scope.overrideWithValue(databaseP, fake);
    QCOMPARE(scope.read(repositoryP)->db.get(), fake.get());
    // Overriding the same provider a second time throws.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, scope.overrideWithValue(databaseP, fake));
    // The selfP/otherP cycle throws logic_error instead of recursing.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, scope.read(selfP));
    // The failed build leaves nothing half-built behind.
    QVERIFY(!scope.isAlive(selfP));
    QVERIFY(!scope.isAlive(otherP));
}

void TestState::fireAndForgetLogsFailures() {
    bool ran = false;
    // Tells QTest to expect this warning rather than report it.
    QTest::ignoreMessage(QtWarningMsg, "task demo failed: boom");
    // The message arrives here on its way to the test's own handler, which checks it.
    static bool logged;
    static QtMessageHandler next;
    logged = false;
    next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message == QLatin1String("task demo failed: boom")) logged = true;
        // Forwards to the previous handler so QTest still sees and checks the message.
        next(type, context, message);
    });
    // Puts the previous handler back when the test ends, whichever way it ends.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(next); });
    state::spawn(
        [&ran, text = QStringLiteral("kept")]() -> QCoro::Task<> {
            co_await QCoro::sleepFor(1ms);
            ran = (text == QStringLiteral("kept"));
            throw std::runtime_error("boom");
        },
        "demo");
    WAIT_VERIFY(ran);
    WAIT_VERIFY(logged);
}

void TestState::messageOfAFailureThatIsNoException() {
    // An exception that is not a std::exception, so its message comes from the configured
    // unknown-error text.
    const auto odd = std::make_exception_ptr(42);
    QCOMPARE(state::exceptionMessage(std::make_exception_ptr(std::runtime_error("disk full"))),
             QStringLiteral("disk full"));
    QCOMPARE(state::exceptionMessage(odd), QStringLiteral("Unknown error"));
    state::Texts own;
    own.unknownError = QStringLiteral("Mystery");
    // setTexts changes the text globally for later calls.
    state::setTexts(own);
    const QString overridden = state::exceptionMessage(odd);
    // Restores the defaults so other tests see the standard text.
    state::setTexts(state::Texts{});
    QCOMPARE(overridden, QStringLiteral("Mystery"));
    QCOMPARE(state::exceptionMessage(odd), QStringLiteral("Unknown error"));
}

// Runs the tests under a non-GUI application, whose event loop the asynchronous tests rely on.
QTEST_GUILESS_MAIN(TestState)
#include "test_state.moc"
