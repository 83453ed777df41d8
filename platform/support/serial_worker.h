#pragma once
// One background thread that runs jobs one after another, first in, first out. Each job's
// result, or its exception, arrives through a QFuture made from a QPromise, which a coroutine
// awaits on its own thread:
//
//   support::SerialWorker worker;
//   QFuture<Plan> decoding = worker.run([bytes] { return decode(bytes); });
//   const Plan plan = co_await decoding;
//
// The thread starts with the first job. close() lets the jobs queued so far run, with an
// optional last one, and refuses every later job: run() then answers with a future that
// failed with the refusal the worker was made with. The destructor closes and joins the
// thread; `atEnd`, when given, runs on the thread after its last job (to free what lives on
// it). A job must not touch widgets or objects of another thread.

#include <QFuture>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

namespace support {

// A future that already failed with `error`.
template <class R>
QFuture<R> failedFuture(std::exception_ptr error) {
    QPromise<R> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

class SerialWorker {
public:
    // `refusal` makes the exception of a job refused after close() (none: std::runtime_error).
    explicit SerialWorker(std::function<std::exception_ptr()> refusal = {}, std::function<void()> atEnd = {})
        : refusal_(std::move(refusal)), atEnd_(std::move(atEnd)) {}
    ~SerialWorker() { stop(); }
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Runs `job` on the thread; its result or exception settles the future.
    template <class F>
    auto run(F job) -> QFuture<std::invoke_result_t<F&>> {
        using R = std::invoke_result_t<F&>;
        // Started on the submitting thread, so that an early reader never sees an empty store.
        auto promise = std::make_shared<QPromise<R>>();
        promise->start();
        QFuture<R> future = promise->future();
        const bool queued = post([promise, job = std::move(job)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    job();
                } else {
                    promise->addResult(job());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        if (!queued) {
            promise->setException(refused());
            promise->finish();
        }
        return future;
    }

    // Queues `job`; false (and `job` not run) once the worker is closed.
    bool post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            if (closed_) return false;
            queue_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
        }
        wake_.notify_one();
        return true;
    }

    // Accepts no more jobs; `last`, when given, runs after the ones queued so far. Answers
    // whether `last` was queued: false when the worker was closed already, or never started
    // (there is nothing running to end, so `last` is not run).
    bool close(std::function<void()> last = {}) {
        bool queued = false;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return false;
            closed_ = true;
            if (last && thread_.joinable()) {
                queue_.push_back(std::move(last));
                queued = true;
            }
        }
        wake_.notify_all();
        return queued;
    }

    // Closes, lets every queued job run and joins the thread.
    void stop() {
        close();
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    }

    bool isClosed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    // Nothing queued and nothing running.
    bool isIdle() const {
        std::lock_guard lock(mutex_);
        return queue_.empty() && !busy_;
    }
    // The exception a refused job fails with.
    std::exception_ptr refused() const {
        return refusal_ ? refusal_() : std::make_exception_ptr(std::runtime_error("the worker is closed"));
    }

private:
    void loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
                if (queue_.empty()) break;  // closed, and everything queued has run
                job = std::move(queue_.front());
                queue_.pop_front();
                busy_ = true;
            }
            job();  // settles its own future, exceptions included
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        if (atEnd_) atEnd_();
    }

    std::function<std::exception_ptr()> refusal_;
    std::function<void()> atEnd_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool closed_ = false;
    bool busy_ = false;
    std::thread thread_;
};

}  // namespace support
