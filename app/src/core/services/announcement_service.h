#pragma once
// Fetches the maker's popup announcement and remembers, per announcement id,
// the day it was last shown, so that it is shown at most once a day.

#include "core/models/announcement.h"
#include "core/services/web_host.h"
#include "prefs/preferences.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace venkora {

class AnnouncementService {
public:
    static constexpr const char* kPath = "/notifikasi/popupmenu.json";

    AnnouncementService(WebHost host, std::shared_ptr<prefs::Preferences> prefs)
        : host_(std::move(host)), prefs_(std::move(prefs)) {}

    // The announcement, or none: another status than 200 gives none quietly;
    // a failed request or an unusable document gives none after a debug line.
    QCoro::Task<std::optional<Announcement>> fetchAnnouncement();
    // False when the announcement was already shown on today's local date.
    // Throws when the stored value is not a date-time.
    bool shouldShow(const QString& id) const;
    // Stores the current local date-time under the announcement's key.
    void markAsShown(const QString& id);

    static QString preferenceKey(const QString& id);
    // Local date-time without zone, to the millisecond ("2025-03-01T08:15:30.123").
    static QString formatShownAt(const QDateTime& at);

private:
    WebHost host_;
    std::shared_ptr<prefs::Preferences> prefs_;
};

extern const state::Provider<AnnouncementService> announcementServiceProvider;

}  // namespace venkora
