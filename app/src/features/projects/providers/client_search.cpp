/*
 * Narrows the client picker's list by a case-insensitive substring search over name, address and
 * phone, keeping the input order.
 */
#include "features/projects/providers/client_search.h"

namespace venkora {

QList<Client> filterClients(const QList<Client>& clients, const QString& query) {
    if (query.isEmpty()) return clients;
    const QString needle = query.toLower();
    QList<Client> out;
    for (const Client& c : clients) {
        if (c.name.toLower().contains(needle) || c.address.value_or(QString()).toLower().contains(needle) ||
            c.phone.value_or(QString()).toLower().contains(needle))
            out.append(c);
    }
    return out;
}

}  // namespace venkora
