#pragma once
// The gate in front of every location: the splash page until the reference
// data is seeded, the lock pages while the app lock holds, and away from the
// sign-in page once signed in. A pure function of its inputs.

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace prefs {
class Preferences;
}

namespace venkora {

class AuthService;

struct RedirectInputs {
    bool seeded = false;       // sni_data_seeded_v6
    bool signedIn = false;     // the hosted backend has a current user
    bool lockEnabled = false;  // app_lock_enabled
    bool hasPin = false;       // app_pin holds a non-empty value
    bool unlocked = false;     // AppUnlocked
};

// Where to go instead of `path` (a location without its query), or none.
std::optional<QString> appRedirect(const RedirectInputs& in, const QString& path);

// Reads the stored part of the inputs: the seeded flag from the store, the
// lock's settings through `auth` (absent keys count as false).
QCoro::Task<RedirectInputs> readRedirectInputs(std::shared_ptr<prefs::Preferences> store, AuthService auth,
                                               bool signedIn, bool unlocked);

}  // namespace venkora
