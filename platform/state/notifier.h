#pragma once
// Controllers: QObjects whose state pages watch.
//
//   Notifier<S>        synchronous state S; build() gives the first state.
//   AsyncNotifier<T>   state AsyncValue<T>; build() is a coroutine that loads T.
//   FutureNotifier<T>  an AsyncNotifier whose build is a given function.
//
// Every state change emits changed(). A page keeps the std::shared_ptr handle
// it got from the scope while it is shown and connects to changed().
//
// AsyncNotifier rules:
// - refresh() (also what an invalidation does) marks the state as reloading,
//   keeping the previous value, and runs build() again. Only the result of the
//   newest build is applied: a build that was superseded by a later refresh()
//   or guard() has its result dropped (generation counter).
// - guard(op) is the shape of a mutation: loading (without the old value
//   unless asked), run op, then data or error. It too supersedes earlier builds.
// - guardWrite(write, reload) is a mutation whose refused write leaves the
//   state as it was and hands the error to the caller.
// - A notifier created by a Scope stays alive until its running build has
//   finished, even when its last watcher let go meanwhile, so a coroutine
//   never resumes into a destroyed controller.
// - Exceptions never leave a build: they become the error state.
//
// Controllers that read other providers are given the provider's Ref at
// construction and call ref.watch(...) inside build(); a dependency that
// changes makes the scope call rebuild() on the same object (its identity,
// and every page's handle on it, stays valid).

#include "state/async_value.h"

#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroSignal>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>

namespace state {

class Ref;
namespace detail {
struct NotifierAccess;
}

// What guardWrite() completes with: the error of a refused write, null when it was made.
struct WriteOutcome {
    std::exception_ptr refused;
};

class NotifierBase : public QObject {
    Q_OBJECT
public:
    explicit NotifierBase(QObject* parent = nullptr);
    ~NotifierBase() override;

    // Computes the state again from build(). The scope calls it when the
    // notifier is invalidated or a provider it watches changed.
    virtual void rebuild() = 0;

signals:
    void changed();

protected:
    // Called once by the scope right after construction (first build).
    virtual void start() { rebuild(); }
    // Holds the scope's entry of this notifier, or null when it was made
    // outside a scope. Keep it across a co_await to keep `this` alive.
    std::shared_ptr<void> keepAlive() const { return keepAlive_.lock(); }

private:
    friend struct detail::NotifierAccess;
    std::weak_ptr<void> keepAlive_;
};

namespace detail {
struct NotifierAccess {
    static void attach(NotifierBase* n, const std::shared_ptr<void>& entry) { n->keepAlive_ = entry; }
    static void start(NotifierBase* n) { n->start(); }
};
}  // namespace detail

template <class S>
class Notifier : public NotifierBase {
public:
    explicit Notifier(QObject* parent = nullptr) : NotifierBase(parent) {}

    const S& state() const { return state_; }
    // Sets the state; emits changed() unless the new state equals the old one.
    void setState(S s) {
        if constexpr (std::equality_comparable<S>) {
            if (initialised_ && s == state_) return;
        }
        state_ = std::move(s);
        initialised_ = true;
        emit changed();
    }
    void rebuild() override { setState(build()); }

protected:
    virtual S build() = 0;
    void start() override {
        state_ = build();
        initialised_ = true;
    }

private:
    S state_{};
    bool initialised_ = false;
};

template <class T>
class AsyncNotifier : public NotifierBase {
public:
    explicit AsyncNotifier(QObject* parent = nullptr) : NotifierBase(parent) {}

    const AsyncValue<T>& state() const { return state_; }
    void setState(AsyncValue<T> s) {
        state_ = std::move(s);
        emit changed();
    }
    // Reload keeping the previous value visible; the result of any build
    // still running is dropped.
    void refresh() {
        const quint64 gen = ++generation_;
        setState(state_.reloading());
        detail_run(gen, [this]() { return build(); });
    }
    void rebuild() override { refresh(); }

    // Completes when the state is no longer loading (at once if it is not).
    QCoro::Task<AsyncValue<T>> settled() {
        QPointer<NotifierBase> self(this);
        auto keep = keepAlive();
        while (self && state_.isLoading()) co_await qCoro(this, &NotifierBase::changed);
        co_return self ? state_ : AsyncValue<T>::loading();
    }

protected:
    virtual QCoro::Task<T> build() = 0;
    void start() override { refresh(); }

    // A mutation: loading (dropping the old value unless keepPrevious), then
    // the result of op as data, or its exception as error. Completes when the
    // state is set; a newer refresh()/guard() supersedes it.
    QCoro::Task<> guard(std::function<QCoro::Task<T>()> op, bool keepPrevious = false) {
        const quint64 gen = ++generation_;
        setState(keepPrevious ? state_.reloading() : AsyncValue<T>::loading());
        QCoro::Task<> run = detail_runTask(gen, std::move(op));
        co_await run;
    }

    // A mutation whose write may be refused (another program holding the file's lock, a
    // check of the store): loading as guard() shows it, then `write`. When the write throws,
    // the state goes back to what it was before (the last good plan stays on screen, and the
    // next action simply tries again) and the error is returned to the caller, which shows it
    // beside the input it keeps. Otherwise `reload` gives the new state, data or error, as
    // guard() does, and no error is returned.
    QCoro::Task<WriteOutcome> guardWrite(std::function<QCoro::Task<>()> write, std::function<QCoro::Task<T>()> reload,
                                         bool keepPrevious = false) {
        QPointer<NotifierBase> self(this);
        auto keep = keepAlive();
        const quint64 gen = ++generation_;
        const AsyncValue<T> before = state_;
        setState(keepPrevious ? state_.reloading() : AsyncValue<T>::loading());
        std::exception_ptr refused;
        try {
            QCoro::Task<> writing = write();
            co_await writing;
        } catch (...) {
            refused = std::current_exception();
        }
        if (refused) {
            if (self && gen == generation_) setState(before);
            co_return WriteOutcome{refused};
        }
        if (!self) co_return WriteOutcome{};
        QCoro::Task<> run = detail_runTask(gen, std::move(reload));
        co_await run;
        co_return WriteOutcome{};
    }

private:
    template <class F>
    void detail_run(quint64 gen, F&& f) {
        // The returned task is not awaited: it finishes on its own, and it
        // catches everything itself.
        auto task = detail_runTask(gen, std::function<QCoro::Task<T>()>(std::forward<F>(f)));
        (void)task;
    }
    QCoro::Task<> detail_runTask(quint64 gen, std::function<QCoro::Task<T>()> op) {
        QPointer<NotifierBase> self(this);
        auto keep = keepAlive();
        AsyncValue<T> result;
        try {
            QCoro::Task<T> task = op();
            T value = co_await task;
            result = AsyncValue<T>::data(std::move(value));
        } catch (...) {
            result = AsyncValue<T>::error(std::current_exception());
        }
        if (!self || gen != generation_) co_return;
        setState(std::move(result));
    }

    AsyncValue<T> state_;
    quint64 generation_ = 0;
};

// An AsyncNotifier whose build runs a stored function with the provider's
// Ref, for asynchronous values that have no operations of their own.
template <class T>
class FutureNotifier : public AsyncNotifier<T> {
public:
    using Build = std::function<QCoro::Task<T>(Ref&)>;
    FutureNotifier(Ref& ref, Build build) : ref_(ref), build_(std::move(build)) {}

protected:
    QCoro::Task<T> build() override { return build_(ref_); }

private:
    Ref& ref_;
    Build build_;
};

}  // namespace state
