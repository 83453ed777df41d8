#pragma once
// GoogleAuthService: the backend sign-in made from the application's one
// Google sign-in, and the application-wide sign-out.

#include "core/providers/google_sign_in_provider.h"
#include "core/services/backend_auth_service.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace venkora {

class GoogleAuthService {
public:
    GoogleAuthService(std::shared_ptr<SharedGoogleSignIn> sharedSignIn, std::shared_ptr<BackendAuth> auth)
        : sharedSignIn(std::move(sharedSignIn)), auth(std::move(auth)) {}

    // The signed-in user, or none when the Google sign-in was not completed.
    // Stored Google tokens that the backend refuses are renewed once and
    // tried again; when they cannot be renewed they are dropped and the
    // browser sign-in runs again. Other failures are thrown.
    QCoro::Task<std::optional<BackendUser>> signInWithGoogle();
    // Signs out of the backend, then of Google (removes `token`).
    QCoro::Task<void> signOut();
    bool isSignedIn() const { return auth->currentUser().has_value(); }

    std::shared_ptr<SharedGoogleSignIn> sharedSignIn;
    std::shared_ptr<BackendAuth> auth;

private:
    QCoro::Task<std::optional<BackendUser>> signInOnce();
};

extern const state::Provider<GoogleAuthService> googleAuthServiceProvider;

}  // namespace venkora
