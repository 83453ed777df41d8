#pragma once
// The account the settings page shows: the signed-in user as the sign-in
// service reports it, and the texts of the account card.

#include "state/scope.h"

#include <QString>

#include <functional>
#include <optional>

namespace venkora {

struct SignedInUser {
    QString displayName;
    QString email;
};

// The current user, or none when nobody is signed in; asked each time the
// settings page builds its account card.
using CurrentUserReader = std::function<std::optional<SignedInUser>()>;

// The hosted backend's current user (none when nobody is signed in).
extern const state::Provider<CurrentUserReader> currentUserReaderProvider;

struct AccountCardTexts {
    QString name;          // the display name, or "User Venkora"
    QString email;         // the e-mail, or "Tidak ada email tertaut"
    QString avatarLetter;  // the name's first character in capitals
};

// A blank display name or e-mail counts as none.
AccountCardTexts accountCardTexts(const std::optional<SignedInUser>& user);

}  // namespace venkora
