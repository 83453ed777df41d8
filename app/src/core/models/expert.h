#pragma once
// One consultant of the experts directory.

#include <QJsonObject>
#include <QString>

namespace venkora {

struct Expert {
    QString id;
    QString nama;
    QString lokasi;
    QString whatsapp;
    QString keahlian;
    QString deskripsi;
    QString fotoUrl;

    // An absent or null key reads as ""; a value that is not a string throws
    // std::runtime_error (the whole list fails).
    static Expert fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    friend bool operator==(const Expert&, const Expert&) = default;
};

}  // namespace venkora
