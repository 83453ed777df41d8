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
#include <thread>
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

    // After close() the queued jobs and the last one run, in order, and every later job is
    // refused with the worker's own refusal; what lives on the thread is freed there.
    void closedWorkerRunsItsLastJobAndRefusesLaterOnes() {
        QList<QString> order;
        std::thread::id endedOn;
        std::thread::id ranOn;
        QFuture<void> queued;
        {
            // A worker that never started has nothing to end: its last job is not run.
            support::SerialWorker idle;
            bool ran = false;
            QVERIFY(!idle.close([&ran] { ran = true; }));
            idle.stop();
            QVERIFY(!ran);
        }
        support::SerialWorker worker([] { return std::make_exception_ptr(std::logic_error("ditutup")); },
                                     [&endedOn] { endedOn = std::this_thread::get_id(); });
        queued = worker.run([&order, &ranOn] {
            ranOn = std::this_thread::get_id();
            order << QStringLiteral("job");
        });
        QVERIFY(worker.close([&order] { order << QStringLiteral("last"); }));
        QVERIFY(worker.isClosed());
        QVERIFY(!worker.close([&order] { order << QStringLiteral("again"); }));
        QFuture<int> refused = worker.run([] { return 1; });
        QVERIFY(refused.isFinished());
        QString why;
        try {
            refused.waitForFinished();
        } catch (const std::logic_error& e) {
            why = QString::fromUtf8(e.what());
        }
        QCOMPARE(why, QStringLiteral("ditutup"));
        worker.stop();
        QVERIFY(queued.isFinished());
        QCOMPARE(order, (QList<QString>{QStringLiteral("job"), QStringLiteral("last")}));
        QCOMPARE(endedOn, ranOn);
        QVERIFY(endedOn != std::this_thread::get_id());
    }
};

QTEST_GUILESS_MAIN(TestWorker)
#include "test_worker.moc"
