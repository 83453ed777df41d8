// The client picker's filter: what stays in the list for a search text.
#pragma once

#include "core/database/records.h"

#include <QList>
#include <QString>

namespace venkora {

// Every client for an empty query; otherwise the clients whose lower-cased name, address or phone
// contains the lower-cased query (not trimmed; a missing address or phone counts as empty), in
// their input order.
QList<Client> filterClients(const QList<Client>& clients, const QString& query);

}  // namespace venkora
