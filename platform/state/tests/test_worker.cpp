// The background worker: jobs run off the calling thread, in order, with their results and
// exceptions delivered to a coroutine that keeps its own event loop turning meanwhile.
#include "state/worker.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {
template <class T>
T await(QFuture<T> future) {
    auto task = [](QFuture<T> f) -> QCoro::Task<T> { co_return co_await f; };
    return QCoro::waitFor(task(std::move(future)));
}
}  // namespace

class TestWorker : public QObject {
    Q_OBJECT
private slots:
    void jobsRunInOrderOffTheCallingThread() {
        state::Worker worker;
        QList<int> order;  // written by the worker only, read after the last job
        QThread* caller = QThread::currentThread();
        QList<QFuture<bool>> futures;
        for (int i = 0; i < 5; ++i)
            futures << worker.run([&order, i, caller] {
                order << i;
                return QThread::currentThread() != caller;
            });
        for (auto& f : futures) QVERIFY(await(f));
        QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4}));
    }

    void exceptionReachesTheAwaitingCoroutine() {
        state::Worker worker;
        auto failing = worker.run([]() -> int { throw std::runtime_error("rusak"); });
        auto task = [](QFuture<int> f) -> QCoro::Task<QString> {
            try {
                co_await f;
            } catch (const std::runtime_error& e) {
                co_return QString::fromUtf8(e.what());
            }
            co_return QString();
        };
        QCOMPARE(QCoro::waitFor(task(failing)), QStringLiteral("rusak"));
        // The worker goes on after a failed job.
        auto next = worker.run([] { return 7; });
        QCOMPARE(await(next), 7);
    }

    void eventLoopTurnsWhileAJobRuns() {
        state::Worker worker;
        QSemaphore release;
        auto blocked = worker.run([&release] {
            release.acquire();
            return 1;
        });
        // Ticks arrive while the job waits; the job ends when the test lets it.
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            if (++ticks == 3) release.release();
        });
        timer.start(5);
        QCOMPARE(await(blocked), 1);
        QVERIFY(ticks >= 3);
    }

    void destructorRunsWhatWasQueued() {
        std::atomic<int> ran = 0;
        QFuture<void> last;
        {
            state::Worker worker;
            for (int i = 0; i < 20; ++i) last = worker.run([&ran] { ++ran; });
        }
        QCOMPARE(ran.load(), 20);
        QVERIFY(last.isFinished());
    }
};

QTEST_GUILESS_MAIN(TestWorker)
#include "test_worker.moc"
