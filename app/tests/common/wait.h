// Waiting in tests: for a condition, never for a fixed time. Every wait here returns as soon as
// what it waits for holds, and gives up only after kWaitMs, which is generous on purpose: under
// the sanitizers on a loaded machine a step can take many times what it takes on an idle one.
//
//   WAIT_COMPARE(page->subtitle(), QStringLiteral("Jadwal: Minggu 6 - 6"));
//   WAIT_VERIFY(snacks->isShowing());
//   QVERIFY(venkora::testing::waitUntil([&] { return page->isLoaded(); }));
//   QVERIFY(venkora::testing::settle(scope, *db));  // before checking that nothing more happens
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <utility>

namespace venkora::testing {

inline constexpr int kWaitMs = 20000;

// Pumps the event loop until `done()` holds; false when it still does not after `timeoutMs`.
template <class P>
[[nodiscard]] bool waitUntil(P&& done, int timeoutMs = kWaitMs) {
    return QTest::qWaitFor(std::forward<P>(done), timeoutMs);
}

// Pumps the event loop until the scope has run its queued rebuilds and the database has no
// request queued or running, for several turns in a row: the answers already on their way have
// arrived and what they started has finished. For checks that something did NOT happen (a
// second write, a message); a timer a page starts itself is not covered, wait for its effect.
// `Scope` is a state::Scope, `Db` anything with isIdle() (orm::Database); templates so that this
// header needs neither.
template <class Scope, class Db>
[[nodiscard]] bool settle(Scope& scope, const Db& db, int timeoutMs = kWaitMs) {
    constexpr int kQuietTurns = 5;
    QDeadlineTimer deadline(timeoutMs);
    int quiet = 0;
    while (!deadline.hasExpired()) {
        scope.flush();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quiet = db.isIdle() ? quiet + 1 : 0;
        if (quiet >= kQuietTurns) return true;
        if (quiet == 0) QTest::qSleep(1);  // the worker is busy: give it the processor
    }
    return false;
}

// settle() for a scope without a database.
struct NoDatabase {
    bool isIdle() const { return true; }
};
template <class Scope>
[[nodiscard]] bool settle(Scope& scope, int timeoutMs = kWaitMs) {
    return settle(scope, NoDatabase{}, timeoutMs);
}

// True once everything queued on the event loop before the call has run: a zero-time timer
// started last has fired. For checks that a queued step did not happen, where there is no
// scope or database to settle on.
[[nodiscard]] inline bool queuedWorkRan(int timeoutMs = kWaitMs) {
    QObject context;
    bool ran = false;
    QTimer::singleShot(0, &context, [&ran] { ran = true; });
    return waitUntil([&ran] { return ran; }, timeoutMs);
}

}  // namespace venkora::testing

#define WAIT_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, ::venkora::testing::kWaitMs)
#define WAIT_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::venkora::testing::kWaitMs)
#define WAIT_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, ::venkora::testing::kWaitMs)
