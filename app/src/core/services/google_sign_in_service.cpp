/*
 * Runs the Google sign-in through the shared desktop client and passes the resulting tokens to the
 * backend. When the backend refuses the tokens, it retries once with renewed or freshly obtained
 * tokens. signInWithGoogle wraps signInOnce and turns an exception whose message contains
 * "canceled" into an empty result. signOut clears the backend session before the Google one.
 */
#include "core/services/google_sign_in_service.h"

#include <QDebug>

namespace venkora {

namespace {

QCoro::Task<BackendUser> backendSignIn(BackendAuth& auth, const GoogleCredentials& c) {
    // An absent id token is sent as an empty string.
    auto call = auth.signInWithGoogle(c.idToken.value_or(QString()), c.accessToken);
    co_return co_await call;
}

}  // namespace

QCoro::Task<std::optional<BackendUser>> GoogleAuthService::signInOnce() {
    // Checked before the client is touched, so an unconfigured backend fails without starting a
    // Google sign-in.
    if (!auth->isConfigured()) throw SignInError(auth->unavailable());
    GoogleDesktopClient& client = sharedSignIn->desktopClient();
    auto first = client.signIn();
    std::optional<GoogleCredentials> credentials = co_await first;
    if (!credentials) co_return std::nullopt;
    bool refused = false;
    try {
        auto call = backendSignIn(*auth, *credentials);
        co_return co_await call;
    } catch (const BackendAuthError& e) {
        // Only a refusal leads to renewal; any other backend error propagates as it is.
        if (!e.isRefusal()) throw;
        qDebug("Google sign-in: the backend refused the stored Google tokens; renewing them");
        refused = true;
    }
    // The renewal waits until after the handler because co_await is not allowed inside a catch
    // block, hence the flag.
    if (refused) {
        auto renewal = client.refresh();
        credentials = co_await renewal;
        if (!credentials) {
            // Nothing to renew with: `token` is gone, so this opens the browser.
            auto again = client.signIn();
            credentials = co_await again;
            if (!credentials) co_return std::nullopt;
        }
    }
    auto retry = backendSignIn(*auth, *credentials);
    co_return co_await retry;
}

QCoro::Task<std::optional<BackendUser>> GoogleAuthService::signInWithGoogle() {
    try {
        auto run = signInOnce();
        co_return co_await run;
    } catch (const std::exception& e) {
        // Cancellation is recognised only by its message text, from whichever layer threw it.
        if (QString::fromUtf8(e.what()).contains(QLatin1String("canceled"))) co_return std::nullopt;
        throw;
    }
}

QCoro::Task<void> GoogleAuthService::signOut() {
    auth->signOut();
    sharedSignIn->desktopClient().signOut();
    co_return;
}

const state::Provider<GoogleAuthService> googleAuthServiceProvider([](state::Ref& ref) {
    return std::make_shared<GoogleAuthService>(ref.watch(googleSignInProvider), ref.read(backendAuthProvider));
});

}  // namespace venkora
