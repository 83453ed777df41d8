#include "features/settings/account_info.h"

namespace venkora {

const state::Provider<CurrentUserReader> currentUserReaderProvider(
    [](state::Ref&) { return std::make_shared<CurrentUserReader>([] { return std::optional<SignedInUser>(); }); });

AccountCardTexts accountCardTexts(const std::optional<SignedInUser>& user) {
    AccountCardTexts t;
    const QString name = user ? user->displayName.trimmed() : QString();
    const QString email = user ? user->email.trimmed() : QString();
    t.name = name.isEmpty() ? QStringLiteral("User Venkora") : name;
    t.email = email.isEmpty() ? QStringLiteral("Tidak ada email tertaut") : email;
    t.avatarLetter = t.name.left(1).toUpper();
    return t;
}

}  // namespace venkora
