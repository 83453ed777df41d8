#pragma once
// The hosted backend's authentication, spoken to over its public REST
// interface: sign-in with a Google identity (id and access token), the
// session kept protected across runs, the id token renewed when it runs
// out, the current user and its changes, sign-out.

#include "net/http_client.h"
#include "state/notifier.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace os {
class SecureStore;
}

namespace venkora {

struct BackendUser {
    QString uid;
    QString email;        // empty when the account has none
    QString displayName;  // empty when the account has none
    QString photoUrl;

    bool operator==(const BackendUser&) const = default;
};

// The backend refused a request. `status` is the HTTP status, `code` the
// backend's error code ("INVALID_IDP_RESPONSE", "TOKEN_EXPIRED", ...).
class BackendAuthError : public std::runtime_error {
public:
    BackendAuthError(int status, const QString& code);
    int status() const { return status_; }
    const QString& code() const { return code_; }
    // A 4xx answer: the credential or session itself was refused.
    bool isRefusal() const { return status_ >= 400 && status_ < 500; }

private:
    int status_;
    QString code_;
};

struct BackendAuthOptions {
    QString apiKey;
    QUrl signInUrl;  // .../v1/accounts:signInWithIdp
    QUrl tokenUrl;   // .../v1/token
};

class BackendAuth : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSessionName = "backend_session";
    // The id token is renewed this long before it runs out.
    static constexpr qint64 kRenewMarginSecs = 300;

    // `options` none: the backend was not configured; it starts signed out
    // and sign-in fails with `unavailable`. The session is kept in `store`.
    BackendAuth(std::optional<BackendAuthOptions> options, std::shared_ptr<os::SecureStore> store,
                QString unavailable = {});
    ~BackendAuth() override;

    // From the endpoints of the build's settings and the API key.
    static BackendAuthOptions optionsFor(const QString& apiKey);

    // Reads the kept session; from then on the state is known. Schedules the
    // renewal of the id token (at once when it is already due).
    void start();
    bool hasStarted() const { return started_; }
    bool isConfigured() const { return options_.has_value(); }
    const QString& unavailable() const { return unavailable_; }

    const std::optional<BackendUser>& currentUser() const { return user_; }

    // Signs in with Google's tokens. Throws BackendAuthError when refused,
    // net::NetworkError when the backend cannot be reached.
    QCoro::Task<BackendUser> signInWithGoogle(QString idToken, QString accessToken);
    // The current id token, renewed first when due (or when forced); empty
    // when signed out. A refused renewal signs out.
    QCoro::Task<QString> idToken(bool forceRefresh = false);
    // Forgets the session (here and in the store).
    void signOut();

    // The clock (tests move it).
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

signals:
    // The current user changed (signed in, signed out, another user).
    void authStateChanged();
    // A renewal of the id token ended (either way).
    void renewalDone();

private:
    struct Session {
        BackendUser user;
        QString idToken;
        QString refreshToken;
        QDateTime expiresAt;
    };
    QCoro::Task<void> renew();
    void renewInBackground();
    void scheduleRenewal();
    void setSession(std::optional<Session> s);
    void save() const;

    std::optional<BackendAuthOptions> options_;
    std::shared_ptr<os::SecureStore> store_;
    QString unavailable_;
    net::HttpClient http_;
    std::optional<Session> session_;
    std::optional<BackendUser> user_;
    QTimer renewTimer_;
    bool started_ = false;
    bool renewing_ = false;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTimeUtc(); };
};

// The backend's authentication state: loading until the backend has
// started, then the current user or none. Changes only when the user does.
class AuthStateNotifier : public state::Notifier<state::AsyncValue<std::optional<BackendUser>>> {
    Q_OBJECT
public:
    explicit AuthStateNotifier(std::shared_ptr<BackendAuth> auth);

protected:
    state::AsyncValue<std::optional<BackendUser>> build() override;

private:
    std::shared_ptr<BackendAuth> auth_;
};

// The backend's authentication of the scope, started when built. Its
// session store is the host's secure-store service, or (without a host) a
// protected file store beside the preferences.
extern const state::Provider<BackendAuth> backendAuthProvider;
extern const state::Provider<AuthStateNotifier> authStateProvider;

}  // namespace venkora
