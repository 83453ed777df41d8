/*
 * Supplies the settings page's account data: a provider whose reader asks the backend auth service
 * for its current user on every call, and the card texts derived from such a user with fallbacks
 * for a missing or blank name or e-mail.
 */
#include "features/settings/account_info.h"

#include "core/services/backend_auth_service.h"

namespace venkora {

const state::Provider<CurrentUserReader> currentUserReaderProvider([](state::Ref& ref) {
    // The backend's current user, read when the card is built.
    std::shared_ptr<BackendAuth> auth = ref.read(backendAuthProvider);
    // The reader keeps the auth service and asks it anew on each call, so it caches no user of its
    // own.
    return std::make_shared<CurrentUserReader>([auth]() -> std::optional<SignedInUser> {
        const auto& user = auth->currentUser();
        if (!user) return std::nullopt;
        return SignedInUser{user->displayName, user->email};
    });
});

AccountCardTexts accountCardTexts(const std::optional<SignedInUser>& user) {
    AccountCardTexts t;
    const QString name = user ? user->displayName.trimmed() : QString();
    const QString email = user ? user->email.trimmed() : QString();
    t.name = name.isEmpty() ? QStringLiteral("User Venkora") : name;
    t.email = email.isEmpty() ? QStringLiteral("Tidak ada email tertaut") : email;
    // The letter comes from the name after the fallback, so it is never empty: " ada " gives "ada"
    // and "A", and no user gives "U".
    t.avatarLetter = t.name.left(1).toUpper();
    return t;
}

}  // namespace venkora
