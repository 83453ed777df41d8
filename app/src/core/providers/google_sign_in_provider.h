#pragma once
// The application's one Google sign-in, shared by the backend sign-in and
// the Drive backups.
//
// GoogleDesktopClient runs the desktop OAuth flow (browser, loopback port
// 8000, PKCE) and keeps the credentials under the preference key `token`,
// protected for the current user. A plain-JSON value written by an earlier
// version is still read, and rewritten protected at once.

#include "core/utils/app_exception.h"
#include "core/config/app_config.h"
#include "net/http_client.h"
#include "net/loopback_oauth.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace os {
class DataProtector;
}
namespace prefs {
class Preferences;
}

namespace venkora {

// The stored credentials (the JSON object under `token`).
struct GoogleCredentials {
    QString accessToken;
    std::optional<QString> refreshToken;
    QStringList scope;
    std::optional<QString> tokenType;
    std::optional<QString> idToken;

    bool operator==(const GoogleCredentials&) const = default;

    // {"access_token", "refresh_token", "scope": [...], "token_type", "id_token"}
    QJsonObject toJson() const;
    // None when the object has no access token or a field of the wrong type.
    static std::optional<GoogleCredentials> fromJson(const QJsonObject& o);
    // From the token endpoint's answer, where "scope" is one text of
    // blank-separated scopes.
    static std::optional<GoogleCredentials> fromTokenAnswer(const QJsonObject& o);
};

// A failure of the application's own sign-in services; what() reads
// "Exception: " followed by the Indonesian message.
class SignInError : public AppException {
public:
    using AppException::AppException;
};

class GoogleDesktopClient {
public:
    static constexpr const char* kTokenKey = "token";

    struct Options {
        net::OAuthClientConfig oauth;
        // Not empty when the client id or secret is missing: sign-in throws
        // it (stored credentials are still used) and writes `unavailableDetail`,
        // what is missing and where it is set, to standard error.
        QString unavailable;
        QString unavailableDetail;
    };

    GoogleDesktopClient(Options options, std::shared_ptr<prefs::Preferences> store,
                        std::shared_ptr<os::DataProtector> protector, net::LoopbackOAuthFlow::UrlOpener opener);

    // The stored credentials without contacting Google; else the browser
    // flow (at most the time-out, then none). Throws when the flow cannot
    // start (not configured, port in use, no browser).
    QCoro::Task<std::optional<GoogleCredentials>> signIn();
    // One refresh_token grant for the stored credentials. The renewed
    // credentials are stored and returned; when Google refuses (or nothing
    // can be renewed) `token` is cleared and the result is none.
    QCoro::Task<std::optional<GoogleCredentials>> refresh();
    // Removes `token`.
    void signOut();

    // What `token` holds, when it reads as credentials.
    std::optional<GoogleCredentials> storedCredentials() const;

    const Options& options() const { return options_; }

private:
    void store(const GoogleCredentials& c) const;

    Options options_;
    std::shared_ptr<prefs::Preferences> prefs_;
    std::shared_ptr<os::DataProtector> protector_;
    net::LoopbackOAuthFlow::UrlOpener opener_;
    net::HttpClient http_;
};

class SharedGoogleSignIn {
public:
    static constexpr std::chrono::seconds kTimeout{60};
    static constexpr quint16 kPort = 8000;
    // "email" and Drive's per-file scope (only the files the application
    // creates or opens).
    static QStringList scopes();

    explicit SharedGoogleSignIn(std::shared_ptr<GoogleDesktopClient> client) : client_(std::move(client)) {}

    GoogleDesktopClient& desktopClient() const { return *client_; }

    // The fixed parameters with the client id and secret of `config` and
    // the endpoints of the build's settings.
    static GoogleDesktopClient::Options defaultOptions(const AppConfig& config);

private:
    std::shared_ptr<GoogleDesktopClient> client_;
};

// The current user's data protector, its key beside the preference file.
extern const state::Provider<os::DataProtector> dataProtectorProvider;

// The one SharedGoogleSignIn of the scope; its browser opener is the URL
// opening service the host registered.
extern const state::Provider<SharedGoogleSignIn> googleSignInProvider;

}  // namespace venkora
