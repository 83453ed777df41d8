#pragma once
// The popup announcement the maker publishes on its web host.

#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace venkora {

struct Announcement {
    QString id;
    QString title;
    QString message;
    std::optional<QString> imageUrl;
    std::optional<QString> buttonLabel;
    std::optional<QString> buttonUrl;
    bool isActive = false;

    // Reads the announcement document. "id", "title" and "message" must be
    // strings; the optional keys may be absent, null or of their type. Any
    // other type makes the document unusable: throws std::runtime_error.
    static Announcement fromJson(const QJsonObject& json);

    friend bool operator==(const Announcement&, const Announcement&) = default;
};

}  // namespace venkora
