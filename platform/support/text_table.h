#pragma once
// The table behind each library's texts() / setTexts(): the library's neutral defaults until
// the application sets its own at start, read and written under a lock from any thread.
//
//   Texts texts() { return textTable().get(); }   // textTable(): a function-local static TextTable<Texts>

#include <mutex>

namespace support {

template <class T>
class TextTable {
public:
    T get() const {
        std::lock_guard<std::mutex> guard(lock_);
        return value_;
    }
    void set(const T& value) {
        std::lock_guard<std::mutex> guard(lock_);
        value_ = value;
    }

private:
    mutable std::mutex lock_;
    T value_;
};

}  // namespace support
