#pragma once
// A background thread for work that would otherwise hold the UI thread: reading and decoding a
// file, for instance. Jobs run one after another, first in, first out; each one's result, or
// its exception, arrives through a QFuture that a coroutine awaits on its own thread.
//
//   auto decoding = worker.run([bytes] { return decode(bytes); });
//   const Plan plan = co_await decoding;
//
// A job must not touch widgets or objects of the UI thread. The thread starts with the first
// job; the destructor lets the queued jobs run, then joins it.

#include <QFuture>
#include <QFutureInterface>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>

namespace state {

class Worker {
public:
    Worker() = default;
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    template <class F>
    auto run(F job) -> QFuture<std::invoke_result_t<F&>> {
        using R = std::invoke_result_t<F&>;
        // Started on the submitting thread, so an early reader never sees an empty store.
        QFutureInterface<R> fi(QFutureInterfaceBase::Pending);
        fi.reportStarted();
        QFuture<R> future = fi.future();
        post([fi, job = std::move(job)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    job();
                } else {
                    fi.reportResult(job());
                }
            } catch (...) {
                fi.reportException(std::current_exception());
            }
            fi.reportFinished();
        });
        return future;
    }

private:
    void post(std::function<void()> job);
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace state
