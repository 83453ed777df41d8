#pragma once
// The list controller shape shared by the master-data pages: the whole table
// as an asynchronous value, loaded through the repository, and changes that
// show loading, write, read the table again and end in data or error.

#include "features/rab/data/rab_repository_provider.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>

#include <exception>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace venkora {

// What the write of a row whose name must be unique came to.
struct NamedSave {
    bool nameTaken = false;          // a row of the list bears the name: nothing written
    std::optional<QString> failure;  // the store refused the write: its message
    bool saved() const { return !nameTaken && !failure; }
};

template <class T>
class RepositoryListController : public state::AsyncNotifier<QList<T>> {
public:
    // The list once the state has settled; throws the load error when the
    // state is an error.
    QCoro::Task<QList<T>> future() {
        auto keep = this->keepAlive();
        const auto s = co_await this->settled();
        if (s.hasError()) std::rethrow_exception(s.errorPtr());
        if (!s.hasValue()) co_return QList<T>();
        co_return s.value();
    }

    // Whether a row of the loaded list other than `except` bears `name`
    // exactly (the store's names are unique, case counts). False while the
    // list is not loaded: the store's own check then decides.
    bool nameTaken(const QString& name, std::optional<qint64> except = std::nullopt) const {
        const QList<T>* rows = this->state().valueOrNull();
        if (!rows) return false;
        for (const T& row : *rows)
            if (row.name == name && (!except || row.id != *except)) return true;
        return false;
    }

protected:
    using Loader = QFuture<QList<T>> (RabRepository::*)();

    RepositoryListController(state::Ref& ref, Loader load) : ref_(ref), load_(load) {}

    // Watches the repository: a replaced repository loads the list again.
    QCoro::Task<QList<T>> build() override {
        auto repo = ref_.watch(rabRepositoryProvider);
        auto rows = loadFrom(*repo, load_);
        co_return co_await std::move(rows);
    }

    // Reads the repository once, shows loading, awaits write(repository) and
    // then reloads the table. A failure of either step becomes the error
    // state and skips the reload; nothing is thrown to the caller. Returns
    // the message of the write's failure (none once written), so that a form
    // can stay open on it; a failed reload after a good write only shows in
    // the state.
    template <class Write>
    QCoro::Task<std::optional<QString>> change(Write write) {
        auto keep = this->keepAlive();
        std::shared_ptr<RabRepository> repo;
        try {
            repo = ref_.read(rabRepositoryProvider);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            this->setState(state::AsyncValue<QList<T>>::error(failure));
            co_return state::exceptionMessage(failure);
        }
        const Loader load = load_;
        auto failure = std::make_shared<std::exception_ptr>();
        auto task = this->guard([repo, load, failure, write = std::move(write)]() -> QCoro::Task<QList<T>> {
            try {
                auto written = write(*repo);
                co_await std::move(written);
            } catch (...) {
                *failure = std::current_exception();
                throw;
            }
            auto rows = loadFrom(*repo, load);
            co_return co_await std::move(rows);
        });
        co_await std::move(task);
        if (!*failure) co_return std::nullopt;
        co_return state::exceptionMessage(*failure);
    }

    state::Ref& ref_;

private:
    // The member-function call stays out of the coroutine bodies: g++ 12 lays out its
    // temporary there so that AddressSanitizer reports a read before the frame.
    static QFuture<QList<T>> loadFrom(RabRepository& repo, Loader load) { return (repo.*load)(); }

    Loader load_;
};

}  // namespace venkora
