/*
 * One process-wide Texts guarded by a mutex: texts() returns a copy and setTexts() overwrites it
 * under the lock, so no thread reads a half-assigned set.
 */
#include "os/texts.h"

#include <mutex>

namespace os {

namespace {
std::mutex& textsLock() {
    static std::mutex lock;
    return lock;
}
Texts& current() {
    static Texts texts;
    return texts;
}
}  // namespace

Texts texts() {
    std::lock_guard<std::mutex> guard(textsLock());
    return current();
}

void setTexts(const Texts& texts) {
    std::lock_guard<std::mutex> guard(textsLock());
    current() = texts;
}

}  // namespace os
