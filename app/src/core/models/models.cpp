/*
 * Reads the announcement and expert documents from JSON objects through two helpers in an
 * anonymous namespace. Each helper throws std::runtime_error, with a message naming the key, when
 * a value has the wrong type.
 */
#include "core/models/announcement.h"
#include "core/models/expert.h"

#include <QJsonValue>

namespace venkora {

namespace {

QString requiredString(const QJsonObject& json, const char* key) {
    const QJsonValue v = json.value(QLatin1String(key));
    // A missing key and a null value fail here just as a number or an object does, since only a
    // string passes isString.
    if (!v.isString()) throw std::runtime_error(std::string("Kunci \"") + key + "\" harus berupa teks");
    return v.toString();
}

std::optional<QString> optionalString(const QJsonObject& json, const char* key) {
    const QJsonValue v = json.value(QLatin1String(key));
    // isUndefined covers a missing key and isNull an explicit null; both give nullopt, while any
    // other non-string type still throws.
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) throw std::runtime_error(std::string("Kunci \"") + key + "\" harus berupa teks");
    return v.toString();
}

}  // namespace

Announcement Announcement::fromJson(const QJsonObject& json) {
    Announcement a;
    a.id = requiredString(json, "id");
    a.title = requiredString(json, "title");
    a.message = requiredString(json, "message");
    a.imageUrl = optionalString(json, "imageUrl");
    a.buttonLabel = optionalString(json, "buttonLabel");
    a.buttonUrl = optionalString(json, "buttonUrl");
    const QJsonValue active = json.value(QLatin1String("isActive"));
    // isActive is optional: a missing or null value keeps the default false, while a number such
    // as 1 throws rather than counting as true.
    if (active.isBool()) {
        a.isActive = active.toBool();
    } else if (!active.isUndefined() && !active.isNull()) {
        throw std::runtime_error("Kunci \"isActive\" harus berupa boolean");
    }
    return a;
}

Expert Expert::fromJson(const QJsonObject& json) {
    auto text = [&](const char* key) { return optionalString(json, key).value_or(QString()); };
    Expert e;
    e.id = text("id");
    e.nama = text("nama");
    e.lokasi = text("lokasi");
    e.whatsapp = text("whatsapp");
    e.keahlian = text("keahlian");
    e.deskripsi = text("deskripsi");
    // The JSON key is foto_url rather than the member's name, and toJson writes the same key, so a
    // saved list reads back unchanged.
    e.fotoUrl = text("foto_url");
    return e;
}

QJsonObject Expert::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("nama"), nama},
                       {QStringLiteral("lokasi"), lokasi},
                       {QStringLiteral("whatsapp"), whatsapp},
                       {QStringLiteral("keahlian"), keahlian},
                       {QStringLiteral("deskripsi"), deskripsi},
                       {QStringLiteral("foto_url"), fotoUrl}};
}

}  // namespace venkora
