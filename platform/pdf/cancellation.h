// The flag with which the one who asked for a document stops its writer: shared by the two, set
// on any thread, checked by the writer between the pieces it places. Copies share the one flag.
#pragma once

#include <atomic>
#include <memory>

namespace pdf {

class Cancellation {
public:
    void cancel() const { flag_->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return flag_->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace pdf
