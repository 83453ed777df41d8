#pragma once
// Runs a task to its end in a nested event loop and gives its result or
// rethrows its exception (QCoro::waitFor never returns when the task throws).

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace venkora::testing {

template <class T>
T waitTask(QCoro::Task<T> task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto run = [](QCoro::Task<> t, std::exception_ptr& err) -> QCoro::Task<> {
            try {
                co_await t;
            } catch (...) {
                err = std::current_exception();
            }
        };
        QCoro::waitFor(run(std::move(task), error));
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> out;
        auto run = [](QCoro::Task<T> t, std::optional<T>& o, std::exception_ptr& err) -> QCoro::Task<> {
            try {
                o = co_await t;
            } catch (...) {
                err = std::current_exception();
            }
        };
        QCoro::waitFor(run(std::move(task), out, error));
        if (error) std::rethrow_exception(error);
        return std::move(*out);
    }
}

}  // namespace venkora::testing
