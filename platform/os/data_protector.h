#pragma once
// Per-user protection of small secrets at rest (sign-in credentials, the
// backend session), so that only the same user on the same computer can
// read them back.
//
// - Windows: the system's data protection (DPAPI, CryptProtectData) for the
//   current user.
// - Elsewhere: libsodium's crypto_secretbox (XSalsa20-Poly1305) with a
//   random 32-byte key kept in `<keyFolder>/data_protection.key`, created on
//   first use with mode 0600 and refused when it belongs to another user.
//
// A protected value is text: "vkdp1:" followed by base64, so it can be kept
// in a JSON preference. unprotect() gives none for anything that is not a
// value this user protected (plain text from an earlier version, another
// key, a changed byte).

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace os {

class DataProtectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataProtector {
public:
    static constexpr const char* kKeyFileName = "data_protection.key";
    static constexpr const char* kPrefix = "vkdp1:";

    // The key lives in `keyFolder` (not used on Windows); the folder is
    // created when missing.
    explicit DataProtector(QString keyFolder);
    ~DataProtector();
    DataProtector(const DataProtector&) = delete;
    DataProtector& operator=(const DataProtector&) = delete;

    // The per-user application-data folder.
    static QString defaultKeyFolder();

    // Throws DataProtectionError when the key cannot be made or read.
    QByteArray protect(const QByteArray& plain) const;
    std::optional<QByteArray> unprotect(const QByteArray& value) const;

    // True when `value` has the form of a protected value (says nothing
    // about whether it opens).
    static bool looksProtected(const QByteArray& value);

private:
    QString keyFolder_;
#ifndef _WIN32
    QByteArray loadOrCreateKey() const;
    mutable QByteArray key_;
#endif
};

}  // namespace os
