#pragma once
// Fire-and-forget coroutines. Nothing may throw into the Qt event loop, so
// every task that nobody awaits goes through one of these: they run the task
// to its end and write a failure to the debug log instead of rethrowing it.
//
//   state::fireAndForget(controller->load(), "load units");
//   state::spawn([page = QPointer(this)]() -> QCoro::Task<> { ... }, "save");
//
// spawn() keeps the callable (and so a lambda's captures) alive until its
// coroutine has finished; pass lambdas to spawn, never call a capturing
// coroutine lambda temporary and drop it.

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace state {

// Writes "task <what> failed: <message>" to the debug log.
void logTaskFailure(const QByteArray& what, const std::exception_ptr& error);

namespace detail {
template <class T>
QCoro::Task<> runDetached(QCoro::Task<T> task, QByteArray what) {
    try {
        co_await task;
    } catch (...) {
        logTaskFailure(what, std::current_exception());
    }
}
template <class F>
QCoro::Task<> runOwned(F fn, QByteArray what) {
    try {
        auto task = fn();
        co_await task;
    } catch (...) {
        logTaskFailure(what, std::current_exception());
    }
}
}  // namespace detail

namespace detail {
template <class T>
struct Caught {
    std::optional<T> value;
    std::exception_ptr error;
};
template <>
struct Caught<void> {
    std::exception_ptr error;
};
template <class T>
QCoro::Task<> catchInto(QCoro::Task<T> task, Caught<T>* into) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            into->value.emplace(co_await task);
    } catch (...) {
        into->error = std::current_exception();
    }
}
}  // namespace detail

// Waits for `task` on a local event loop (command-line programs, drivers)
// and returns its result; what it throws is rethrown here. Use this instead
// of QCoro::waitFor, which in QCoro 0.8 never returns for a task that throws.
template <class T>
T waitFor(QCoro::Task<T>&& task) {
    detail::Caught<T> caught;
    QCoro::waitFor(detail::catchInto(std::move(task), &caught));
    if (caught.error) std::rethrow_exception(caught.error);
    if constexpr (!std::is_void_v<T>) return std::move(*caught.value);
}

// The body of a command: its exit code; a throw prints its message on
// standard error (one line) and gives 1, so every command ends.
int exitCodeOf(const std::function<int()>& body);

template <class T>
void fireAndForget(QCoro::Task<T>&& task, const char* what = "task") {
    auto t = detail::runDetached(std::move(task), QByteArray(what));
    (void)t;  // runs on; its frame frees itself when it ends
}

template <class F>
void spawn(F&& fn, const char* what = "task") {
    auto t = detail::runOwned(std::forward<F>(fn), QByteArray(what));
    (void)t;
}

}  // namespace state
