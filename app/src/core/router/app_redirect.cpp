/*
 * Gathers the redirect inputs and turns them into a target: the seeded flag comes from the
 * preference store, the lock settings come through the authentication service, and the two sign-in
 * values come from the caller.
 */
#include "core/router/app_redirect.h"

#include "core/router/route_paths.h"
#include "core/services/auth_service.h"
#include "prefs/preferences.h"

namespace venkora {

// Checks run in a fixed order: seeding, then sign-in, then the lock. For example, seeded with the
// lock enabled, a PIN set and still locked, /dashboard gives /auth, while /auth itself gives none.
std::optional<QString> appRedirect(const RedirectInputs& in, const QString& path) {
    if (!in.seeded) {
        if (path == routes::splash) return std::nullopt;
        return routes::splash;
    }
    if (in.signedIn && path == routes::googleLogin) return routes::dashboard;
    if (in.lockEnabled) {
        const bool lockPage = path == routes::auth || path == routes::pinSetup;
        if (in.hasPin && in.unlocked) {
            if (path == routes::auth) return routes::dashboard;
            return std::nullopt;
        }
        if (in.hasPin) {
            if (!lockPage) return routes::auth;
            return std::nullopt;
        }
        if (!lockPage) return routes::pinSetup;
        return std::nullopt;
    }
    return std::nullopt;
}

QCoro::Task<RedirectInputs> readRedirectInputs(std::shared_ptr<prefs::Preferences> store, AuthService auth,
                                               bool signedIn, bool unlocked) {
    RedirectInputs in;
    in.seeded = store->getBool(QStringLiteral("sni_data_seeded_v6")).value_or(false);
    // Each task is awaited before the next one is created, so the two reads happen one after the
    // other.
    QCoro::Task<bool> lockEnabled = auth.isAppLockEnabled();
    in.lockEnabled = co_await lockEnabled;
    QCoro::Task<bool> hasPin = auth.hasPin();
    in.hasPin = co_await hasPin;
    in.signedIn = signedIn;
    in.unlocked = unlocked;
    co_return in;
}

}  // namespace venkora
