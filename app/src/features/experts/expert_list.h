#pragma once
// The experts directory: fetched from the web host each time the page opens
// (the provider is dropped with its last watcher), nothing stored.

#include "core/models/expert.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QList>
#include <QUrl>

namespace os {
class UrlLauncher;
}

namespace venkora {

inline constexpr const char* kExpertListPath = "/data/ahli/listahli.json";

// Reads the experts document: a JSON array of objects, in display order.
// Throws on anything else (not JSON, not an array, an element that is not an
// object, a value that is not a string).
QList<Expert> parseExpertList(const QByteArray& body);

using ExpertListNotifier = state::FutureNotifier<QList<Expert>>;
extern const state::AutoDisposeProvider<ExpertListNotifier> expertListProvider;

// The click-to-chat link for `number`: its digits only, nothing added.
QUrl whatsAppChatUrl(const QString& endpoint, const QString& number);

// Opens the chat; throws "Tidak bisa membuka WhatsApp" when the desktop
// refuses the link or there is no opener.
void launchWhatsApp(os::UrlLauncher* launcher, const QString& endpoint, const QString& number);

}  // namespace venkora
