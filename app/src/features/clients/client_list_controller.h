#pragma once
// Every stored client, in the store's order, with the add of the client form
// and the delete of the client list.

#include "core/database/records.h"
#include "features/master_data/list_controller.h"

#include <QString>

#include <optional>

namespace venkora {

class ClientListController : public RepositoryListController<Client> {
    Q_OBJECT
public:
    explicit ClientListController(state::Ref& ref) : RepositoryListController(ref, &RabRepository::getAllClients) {}

    // Loading, then the reloaded list, or the error of the write or the
    // reload. Phone and address none are stored as NULL. Never throws;
    // returns the message of the write's failure (none once stored).
    QCoro::Task<std::optional<QString>> addClient(QString name, std::optional<QString> phone = std::nullopt,
                                                  std::optional<QString> address = std::nullopt);

    // Deletes in the background of the shown list: no loading state; once the
    // row is gone the provider is invalidated, so the list reloads while the
    // old one stays on screen. A failed delete becomes the error state (the
    // row stays in the store). A client who still has projects is not
    // deleted (the list just reloads). Never throws.
    QCoro::Task<> deleteClient(qint64 id);
};

extern const state::AutoDisposeProvider<ClientListController> clientListControllerProvider;

}  // namespace venkora
