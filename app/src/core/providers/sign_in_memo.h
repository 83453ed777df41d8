#pragma once
// What the routers built so far saw of the sign-in: whether the last one was
// built signed in, and whether the user signed out since (new routers then
// start at /google-login until the next sign-in, or until the user goes on
// without signing in from the login page). Lives as long as the scope.

#include "state/scope.h"

#include <optional>

namespace venkora {

struct RouterSignInMemo {
    std::optional<bool> signedIn;
    bool signedOut = false;
};
extern const state::Provider<RouterSignInMemo> routerSignInMemoProvider;

}  // namespace venkora
