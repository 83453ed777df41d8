/*
 * Implements the two client writes. addClient goes through the base class's change with a
 * ClientsCompanion built from the form's values. deleteClient instead calls the repository itself,
 * then invalidates this provider so the list reloads.
 */
#include "features/clients/client_list_controller.h"

#include <QPointer>

namespace venkora {

QCoro::Task<std::optional<QString>> ClientListController::addClient(QString name, std::optional<QString> phone,
                                                                    std::optional<QString> address) {
    const ClientsCompanion client =
        ClientsCompanion::insert({.name = name, .phone = Value(phone), .address = Value(address)});
    // The companion is captured by value, so the lambda does not depend on this coroutine's locals
    // after it suspends.
    auto task = change([client](RabRepository& repo) { return repo.addClient(client); });
    co_return co_await std::move(task);
}

QCoro::Task<> ClientListController::deleteClient(qint64 id) {
    // self lets the code after the await tell whether the controller was destroyed meanwhile; in
    // that case neither setState nor invalidateSelf runs.
    QPointer<ClientListController> self(this);
    auto keep = keepAlive();
    try {
        auto repo = ref_.read(rabRepositoryProvider);
        // A client who has projects is kept (the page said so before asking).
        auto deleted = repo->deleteClientWithoutProjects(id);
        co_await std::move(deleted);
    } catch (...) {
        // Only the delete's failure lands here; the shown list is replaced by the error state and
        // the coroutine ends without invalidating.
        if (self) setState(state::AsyncValue<QList<Client>>::error(std::current_exception()));
        co_return;
    }
    if (self) ref_.invalidateSelf();
}

const state::AutoDisposeProvider<ClientListController> clientListControllerProvider([](state::Ref& ref) {
    return std::make_shared<ClientListController>(ref);
});

}  // namespace venkora
