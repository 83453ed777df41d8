/*
 * Fetches a JSON announcement from the web host's fixed path and keeps, in the preference store,
 * one timestamp per announcement id for when it was last marked as shown. fetchAnnouncement turns
 * every failure into an empty result. shouldShow compares the stored date with today's local date
 * from the host clock. markAsShown writes the current time without waiting for the store. The
 * provider builds the service from the watched web host and preference store.
 */
#include "core/services/announcement_service.h"

#include "core/providers/preferences_provider.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

#include <stdexcept>

namespace venkora {

const state::Provider<AnnouncementService> announcementServiceProvider([](state::Ref& ref) {
    return std::make_shared<AnnouncementService>(*ref.watch(webHostProvider), ref.watch(preferencesProvider));
});

QString AnnouncementService::preferenceKey(const QString& id) {
    return QStringLiteral("last_shown_announcement_") + id;
}

QString AnnouncementService::formatShownAt(const QDateTime& at) {
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QCoro::Task<std::optional<Announcement>> AnnouncementService::fetchAnnouncement() {
    if (host_.baseUrl.isEmpty()) co_return std::nullopt;  // a build without a web host has no announcements
    try {
        QCoro::Task<net::HttpResponse> request = getFromWebHost(host_, QString::fromLatin1(kPath));
        const net::HttpResponse response = co_await request;
        // A non-200 answer returns here without a log line; only exceptions reach the catch below.
        if (response.status != 200) co_return std::nullopt;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(response.body, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            throw std::runtime_error(parseError.errorString().toStdString());
        if (!doc.isObject()) throw std::runtime_error("Pengumuman bukan objek JSON");
        co_return Announcement::fromJson(doc.object());
    } catch (const std::exception& e) {
        qDebug().noquote() << "Error fetching announcement: " + QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

bool AnnouncementService::shouldShow(const QString& id) const {
    const std::optional<QString> stored = prefs_->getString(preferenceKey(id));
    if (!stored) return true;
    // Earlier versions may have written microseconds; Qt reads at most
    // milliseconds, so the extra digits are dropped before parsing.
    QString text = *stored;
    const int dot = text.indexOf(QLatin1Char('.'));
    // Example: in "2025-03-01T08:15:30.123456" the dot is at index 19, so the text is cut to 23
    // characters, "2025-03-01T08:15:30.123". A text with three or fewer fraction digits is left as
    // it is.
    if (dot > 0 && text.size() > dot + 4) text.truncate(dot + 4);
    const QDateTime last = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!last.isValid()) throw std::runtime_error("Tanggal pengumuman tersimpan tidak valid: " + stored->toStdString());
    const QDate today = host_.now().date();
    const QDate shown = last.date();
    // Only calendar dates are compared, so a value stored at 23:59 lets the announcement show
    // again just after midnight.
    return !(shown.day() == today.day() && shown.month() == today.month() && shown.year() == today.year());
}

void AnnouncementService::markAsShown(const QString& id) {
    // The answer arrives on this thread, from the store, which may be gone by then.
    const std::weak_ptr<prefs::Preferences> store = prefs_;
    // Only the weak pointer is captured, so the callback does not keep the store alive. If the
    // store is gone by then, the log line has an empty reason.
    prefs_->setAsync(preferenceKey(id), formatShownAt(host_.now())).then([store](bool written) {
        const auto alive = store.lock();
        if (!written)
            qDebug().noquote() << "Error saving announcement date: " + (alive ? alive->errorString() : QString());
    });
}

}  // namespace venkora
