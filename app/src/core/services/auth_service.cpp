/*
 * Implements the app lock: two boolean flags and a PIN kept in the preference store, plus
 * biometric checks through an optional user-verification service. The PIN is hashed and checked
 * with libsodium's password hashing on a QtConcurrent pool thread, while store reads happen on the
 * calling thread. Each coroutine copies the shared store pointer before its first wait. The
 * factories take the store and the verification service from a state ref or scope, and the
 * provider wraps one service in a shared pointer.
 */
#include "core/services/auth_service.h"

#include "core/providers/preferences_provider.h"
#include "core/providers/service_registry_provider.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "prefs/preferences.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include <sodium.h>

#include <stdexcept>

namespace venkora {

namespace {

void ensureSodium() {
    // Thread-safe and idempotent; a failure leaves libsodium unusable.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("Pustaka kriptografi tidak dapat dimulai");
}

void writeOrThrow(bool written, const prefs::Preferences& store) {
    if (!written)
        throw std::runtime_error(
            QStringLiteral("Gagal menyimpan pengaturan: %1").arg(store.errorString()).toStdString());
}

}  // namespace

AuthService::AuthService(std::shared_ptr<prefs::Preferences> store, os::UserVerification* verifier)
    : store_(std::move(store)), verifier_(verifier) {}

bool AuthService::isSixDigits(const QString& text) {
    // Exactly six ASCII digits: "012345" passes, while "12345" or a text holding a non-ASCII digit
    // does not.
    if (text.size() != 6) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString AuthService::hashPin(const QString& pin) {
    ensureSodium();
    const QByteArray bytes = pin.toUtf8();
    // crypto_pwhash_STRBYTES includes room for the terminating NUL that crypto_pwhash_str writes.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Memori tidak cukup untuk menyimpan PIN");
    return QString::fromLatin1(out);
}

bool AuthService::verifyPinHash(const QString& stored, const QString& entered) {
    ensureSodium();
    // A Latin-1 conversion would silently change non-ASCII characters, so the check below compares
    // it with the UTF-8 form and refuses any stored text that is not plain ASCII.
    const QByteArray hash = stored.toLatin1();
    // crypto_pwhash_str_verify reads a NUL-terminated text of at most
    // crypto_pwhash_STRBYTES - 1 characters.
    if (hash.isEmpty() || hash.size() >= int(crypto_pwhash_STRBYTES) || stored.toLatin1() != stored.toUtf8())
        return false;
    const QByteArray pin = entered.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), pin.constData(), static_cast<unsigned long long>(pin.size())) ==
           0;
}

QCoro::Task<bool> AuthService::isAppLockEnabled() const {
    // A missing value reads as false.
    co_return store_->getBool(kAppLockEnabledKey).value_or(false);
}

QCoro::Task<> AuthService::setAppLockEnabled(bool enabled) const {
    // Copied before the wait, so the store stays alive even if this service is destroyed mid-call.
    const std::shared_ptr<prefs::Preferences> store = store_;
    QFuture<bool> writing = store->setAsync(kAppLockEnabledKey, enabled);
    writeOrThrow(co_await writing, *store);
}

QCoro::Task<bool> AuthService::isBiometricEnabled() const {
    co_return store_->getBool(kBiometricEnabledKey).value_or(false);
}

QCoro::Task<> AuthService::setBiometricEnabled(bool enabled) const {
    const std::shared_ptr<prefs::Preferences> store = store_;
    QFuture<bool> writing = store->setAsync(kBiometricEnabledKey, enabled);
    writeOrThrow(co_await writing, *store);
}

// Any non-empty text counts, plain or hashed, readable or not.
QCoro::Task<bool> AuthService::hasPin() const { co_return !store_->getString(kPinKey).value_or(QString()).isEmpty(); }

QCoro::Task<> AuthService::savePin(QString pin) const {
    // Checked before any work, so text that is not six digits never reaches the hash or the store.
    if (!isSixDigits(pin)) throw std::invalid_argument("PIN harus terdiri dari 6 digit angka");
    const std::shared_ptr<prefs::Preferences> store = store_;
    // The PIN is captured by value; hashing runs on a pool thread and resumes this coroutine when
    // done.
    QFuture<QString> hashing = QtConcurrent::run([pin] { return hashPin(pin); });
    const QString hash = co_await hashing;
    QFuture<bool> writing = store->setAsync(kPinKey, hash);
    writeOrThrow(co_await writing, *store);
}

QCoro::Task<bool> AuthService::verifyPin(QString entered) const {
    const std::shared_ptr<prefs::Preferences> store = store_;
    const QString stored = store->getString(kPinKey).value_or(QString());
    if (stored.isEmpty()) co_return false;
    // A libsodium hash text starts with "$", so six digits can only be the plain form.
    if (isSixDigits(stored)) {
        // A PIN in plain form from an earlier version: compared in constant
        // time, then stored again hashed.
        const QByteArray a = stored.toLatin1();
        const QByteArray b = entered.toUtf8();
        // The size check comes first because sodium_memcmp compares a fixed length; an entry of
        // another length fails without any comparison.
        if (a.size() != b.size() || sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) != 0) co_return false;
        try {
            // A temporary service with no verifier, sharing the same store, performs the rewrite
            // through savePin.
            AuthService rewriter(store, nullptr);
            QCoro::Task<> save = rewriter.savePin(entered);
            co_await save;
        } catch (const std::exception& e) {
            // The entry was right: the unlock goes on with the plain form kept.
            qWarning().noquote() << "PIN tidak dapat disimpan ulang dalam bentuk hash:" << e.what();
        }
        co_return true;
    }
    // Both texts are captured by value, and verification runs on a pool thread.
    QFuture<bool> checking = QtConcurrent::run([stored, entered] { return verifyPinHash(stored, entered); });
    co_return co_await checking;
}

QCoro::Task<bool> AuthService::canCheckBiometrics() const {
    // verifier_ is a QPointer, so it reads null once the verification object is destroyed.
    auto* verifier = static_cast<os::UserVerification*>(verifier_.data());
    if (!verifier) co_return false;
    try {
        // Either capability is enough to go on; the list of enrolled kinds then decides.
        if (!verifier->canCheckBiometrics() && !verifier->isDeviceSupported()) co_return false;
        co_return !verifier->availableBiometrics().isEmpty();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> AuthService::authenticateWithBiometrics() const {
    // The guard is checked again after the await, before the verifier is used.
    const QPointer<QObject> guard = verifier_;
    QCoro::Task<bool> can = canCheckBiometrics();
    if (!co_await can || !guard) co_return false;
    try {
        os::VerificationOptions options;
        options.useErrorDialogs = true;
        options.stickyAuth = true;
        options.sensitiveTransaction = true;
        options.biometricOnly = true;
        auto* verifier = static_cast<os::UserVerification*>(guard.data());
        // Only the result's verified flag counts; an exception from the call gives false below.
        co_return verifier->authenticate(kBiometricReason, options).verified;
    } catch (...) {
        co_return false;
    }
}

// The verifier is null when the registry has no service under that name, which AuthService
// accepts.
AuthService makeAuthService(state::Ref& ref) {
    auto registry = ref.read(serviceRegistryProvider);
    return AuthService(ref.read(preferencesProvider),
                       registry->lookup<os::UserVerification>(QString::fromLatin1(os::plugins::kUserVerification)));
}

AuthService makeAuthService(state::Scope& scope) {
    auto registry = scope.read(serviceRegistryProvider);
    return AuthService(scope.read(preferencesProvider),
                       registry->lookup<os::UserVerification>(QString::fromLatin1(os::plugins::kUserVerification)));
}

const state::Provider<AuthService> authServiceProvider([](state::Ref& ref) {
    return std::make_shared<AuthService>(makeAuthService(ref));
});

}  // namespace venkora
