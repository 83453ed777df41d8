#pragma once
// AsyncValue<T>: the state of something that loads asynchronously. It is
// exactly one of loading, data or error, and while a reload runs it keeps the
// value (or error) it had before, so a page can go on showing the old list
// until the new one arrives.
//
//   AsyncValue<T>::loading()            nothing yet
//   AsyncValue<T>::data(v)              a value
//   AsyncValue<T>::error(ex)            a failure (std::exception_ptr)
//   v.reloading()                       loading again, previous value/error kept
//
//   when(loading, error, data): calls one of three callables. A reload that
//   still holds a previous value shows that value (or its error), not the
//   spinner; only a loading state with nothing before it calls `loading`.
//   data and error are exclusive: a failure replaces the value.

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace state {

// The message of an exception as text (what() for std::exception, a fixed
// text otherwise). Never throws.
QString exceptionMessage(const std::exception_ptr& error);

template <class T>
class AsyncValue {
public:
    AsyncValue() = default;  // loading

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value) {
        AsyncValue v;
        v.loading_ = false;
        v.value_ = std::move(value);
        return v;
    }
    static AsyncValue error(std::exception_ptr e) {
        AsyncValue v;
        v.loading_ = false;
        v.error_ = std::move(e);
        return v;
    }
    // The same value marked as loading again, keeping what it held.
    AsyncValue reloading() const {
        AsyncValue v = *this;
        v.loading_ = true;
        return v;
    }

    bool isLoading() const { return loading_; }
    // Loading while a previous value or error is still shown.
    bool isRefreshing() const { return loading_ && (value_.has_value() || error_ != nullptr); }
    bool hasValue() const { return value_.has_value(); }
    bool hasError() const { return error_ != nullptr; }

    // The value; throws std::logic_error when there is none.
    const T& value() const {
        if (!value_) throw std::logic_error("AsyncValue holds no value");
        return *value_;
    }
    const T* valueOrNull() const { return value_ ? &*value_ : nullptr; }
    std::exception_ptr errorPtr() const { return error_; }
    QString errorMessage() const { return error_ ? exceptionMessage(error_) : QString(); }

    template <class L, class E, class D>
    auto when(L&& onLoading, E&& onError, D&& onData) const {
        if (error_) return onError(error_);
        if (!value_) return onLoading();
        return onData(*value_);
    }

private:
    bool loading_ = true;
    std::optional<T> value_;
    std::exception_ptr error_;
};

}  // namespace state
