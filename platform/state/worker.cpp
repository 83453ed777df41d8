/*
 * Runs posted jobs one at a time, oldest first, on a thread that the first post() starts. The
 * destructor sets stopping_, wakes the loop and joins the thread once the queue is empty.
 */
#include "state/worker.h"

namespace state {

Worker::~Worker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Worker::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
        // The thread is started under the lock, so two first posts cannot both start one.
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_one();
}

void Worker::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and everything queued has run
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();  // settles its own future, exceptions included
    }
}

}  // namespace state
