#pragma once
// AuthService: the app lock's settings, the stored PIN and the operating
// system's user verification.
//
// The PIN is stored under app_pin as an Argon2id hash in libsodium's standard
// text form ("$argon2id$v=19$m=...,t=...,p=1$<salt>$<digest>"), a new random
// salt at every save. A value of exactly six digits is a PIN written in plain
// form by an earlier version: it still verifies, and a successful check
// stores it again hashed. Hashing and verifying take about 0.1 s, so they run
// on a pool thread and the caller's coroutine awaits them; the UI thread never
// waits for them.
//
// The service holds no state besides the store and the verifier, so any
// number of instances may exist; every operation copies what it needs before
// its first wait, so an instance may be destroyed while a call still runs.

#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>

namespace prefs {
class Preferences;
}
namespace os {
class UserVerification;
}

namespace venkora {

class AuthService {
public:
    static inline const QString kAppLockEnabledKey = QStringLiteral("app_lock_enabled");
    static inline const QString kBiometricEnabledKey = QStringLiteral("biometric_enabled");
    static inline const QString kPinKey = QStringLiteral("app_pin");
    static inline const QString kBiometricReason = QStringLiteral("Gunakan biometrik untuk membuka aplikasi");

    // `verifier` may be null (no verification service on this platform).
    AuthService(std::shared_ptr<prefs::Preferences> store, os::UserVerification* verifier);

    QCoro::Task<bool> isAppLockEnabled() const;
    // The setters throw when the preference file cannot be written.
    QCoro::Task<> setAppLockEnabled(bool enabled) const;
    QCoro::Task<bool> isBiometricEnabled() const;
    QCoro::Task<> setBiometricEnabled(bool enabled) const;

    // True when app_pin holds a non-empty text.
    QCoro::Task<bool> hasPin() const;
    // Stores the hash of a six-digit PIN, replacing any earlier value. Throws
    // on any other text and when the preference file cannot be written.
    QCoro::Task<> savePin(QString pin) const;
    // False when no PIN is stored or the stored text is neither six digits
    // nor a hash libsodium can read. Never throws for a bad stored value.
    QCoro::Task<bool> verifyPin(QString entered) const;

    // True when the system can verify the user and lists at least one
    // enrolled biometric kind; any error gives false.
    QCoro::Task<bool> canCheckBiometrics() const;
    // The system's answer to a biometrics-only request, or false when
    // biometrics cannot be checked or anything fails.
    QCoro::Task<bool> authenticateWithBiometrics() const;

    // The blocking primitives the operations above run off the UI thread.
    static QString hashPin(const QString& pin);
    static bool verifyPinHash(const QString& stored, const QString& entered);
    static bool isSixDigits(const QString& text);

private:
    std::shared_ptr<prefs::Preferences> store_;
    QPointer<QObject> verifier_;  // an os::UserVerification
};

// A service over the scope's preference store and the user-verification
// service the host registered.
AuthService makeAuthService(state::Ref& ref);
AuthService makeAuthService(state::Scope& scope);

// The instance the settings page reads.
extern const state::Provider<AuthService> authServiceProvider;

}  // namespace venkora
