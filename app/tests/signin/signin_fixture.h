#pragma once
// A fake Google (token endpoint) and a fake backend (sign-in and token
// services) on 127.0.0.1, with the sign-in objects pointed at them over a
// temporary preference store.

#include "core/providers/google_sign_in_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/services/backend_auth_service.h"
#include "core/services/google_sign_in_service.h"
#include "net/tests/fake_http_server.h"
#include "os/data_protector.h"
#include "os/protected_file_store.h"
#include "prefs/preferences.h"
#include "state/scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <chrono>
#include <memory>

namespace signin_test {

using namespace venkora;

using net::testing::FakeHttpServer;
using net::testing::FakeRequest;
using net::testing::FakeResponse;

inline const QString kApiKey = QStringLiteral("AIzaSyTEST-key-0123456789abcdefghijklmn");  // 39 characters

// Plays the user's browser: after the flow opened Google's page, the user
// consents (or not) and the browser comes back to the loopback port.
struct Browser {
    enum class Then { Consent, Deny, Abandon };
    Then then = Then::Consent;
    QList<QUrl> opened;
    QNetworkAccessManager nam;

    bool open(const QUrl& url) {
        opened << url;
        if (then == Then::Abandon) return true;
        const QString state = QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyEncoded);
        const QString tail = then == Then::Consent ? QStringLiteral("&code=4%2F0AcodeFromGoogle")
                                                   : QStringLiteral("&error=access_denied");
        QTimer::singleShot(10, &nam, [this, state, tail] {
            QNetworkReply* r =
                nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:8000/?state=") + state + tail)));
            QObject::connect(r, &QNetworkReply::finished, r, &QObject::deleteLater);
        });
        return true;
    }
};

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> prefs;
    std::shared_ptr<os::DataProtector> protector;
    std::shared_ptr<os::ProtectedFileStore> sessionStore;
    FakeHttpServer google;
    FakeHttpServer backend;
    Browser browser;
    std::chrono::milliseconds timeout{20000};

    // What the fakes answer; tests change them.
    QList<FakeResponse> signInAnswers;  // consumed one per call; the last one repeats
    FakeResponse googleCodeAnswer =
        FakeResponse::json(200, {{"access_token", "ya29.A"},
                                 {"refresh_token", "1//R"},
                                 {"scope", "email https://www.googleapis.com/auth/drive.file"},
                                 {"token_type", "Bearer"},
                                 {"id_token", "eyJ.google.id"},
                                 {"expires_in", 3599}});
    FakeResponse googleRefreshAnswer =
        FakeResponse::json(200, {{"access_token", "ya29.B"}, {"expires_in", 3599}, {"token_type", "Bearer"}});
    FakeResponse backendTokenAnswer = FakeResponse::json(
        200, {{"id_token", "backend.id.2"}, {"refresh_token", "AMf-r2"}, {"expires_in", "3600"}, {"user_id", "uid-1"}});

    static FakeResponse userAnswer() {
        return FakeResponse::json(200, {{"localId", "uid-1"},
                                        {"email", "budi@example.com"},
                                        {"displayName", "Budi Santoso"},
                                        {"idToken", "backend.id.1"},
                                        {"refreshToken", "AMf-r1"},
                                        {"expiresIn", "3600"},
                                        {"providerId", "google.com"}});
    }
    static FakeResponse refusal(const char* code) {
        return FakeResponse::json(400, {{"error", QJsonObject{{"code", 400}, {"message", QString::fromLatin1(code)}}}});
    }

    Fixture() {
        prefs = std::make_shared<prefs::Preferences>(dir.filePath("preferences.json"));
        protector = std::make_shared<os::DataProtector>(dir.path());
        sessionStore = std::make_shared<os::ProtectedFileStore>(dir.path());
        signInAnswers = {userAnswer()};
        google.setHandler([this](const FakeRequest& r) {
            const QString grant = QUrlQuery(QString::fromUtf8(r.body)).queryItemValue(QStringLiteral("grant_type"));
            return grant == QLatin1String("refresh_token") ? googleRefreshAnswer : googleCodeAnswer;
        });
        backend.setHandler([this](const FakeRequest& r) {
            if (r.path() == QLatin1String("/v1/token")) return backendTokenAnswer;
            FakeResponse a = signInAnswers.first();
            if (signInAnswers.size() > 1) signInAnswers.removeFirst();
            return a;
        });
        google.start();
        backend.start();
    }

    GoogleDesktopClient::Options googleOptions() const {
        GoogleDesktopClient::Options o = SharedGoogleSignIn::defaultOptions(AppConfig::load({}, QString()));
        o.unavailable.clear();
        o.oauth.authorizationEndpoint = QUrl(google.baseUrl() + "/o/oauth2/v2/auth");
        o.oauth.tokenEndpoint = QUrl(google.baseUrl() + "/token");
        o.oauth.clientId = QStringLiteral("client-1.apps.example");
        o.oauth.clientSecret = QStringLiteral("GOCSPX-secret-of-35-characters-xyz");
        o.oauth.timeout = timeout;
        return o;
    }
    std::shared_ptr<SharedGoogleSignIn> makeSignIn() {
        auto client = std::make_shared<GoogleDesktopClient>(googleOptions(), prefs, protector,
                                                            [this](const QUrl& u) { return browser.open(u); });
        return std::make_shared<SharedGoogleSignIn>(client);
    }
    BackendAuthOptions backendOptions() const {
        return {kApiKey, QUrl(backend.baseUrl() + "/v1/accounts:signInWithIdp"), QUrl(backend.baseUrl() + "/v1/token")};
    }
    std::shared_ptr<BackendAuth> makeAuth() {
        auto auth = std::make_shared<BackendAuth>(backendOptions(), sessionStore);
        auth->start();
        return auth;
    }
    // A scope whose sign-in objects talk to the fakes.
    void overrideIn(state::Scope& scope) {
        scope.overrideWithValue(preferencesProvider, prefs);
        auto signIn = makeSignIn();
        auto auth = makeAuth();
        scope.overrideWith(googleSignInProvider, [signIn](state::Ref&) { return signIn; });
        scope.overrideWith(backendAuthProvider, [auth](state::Ref&) { return auth; });
    }

    // The credentials under `token`, opened with the user's key.
    std::optional<QJsonObject> storedToken() const {
        const QString v = prefs->getString("token").value_or(QString());
        const auto plain = protector->unprotect(v.toUtf8());
        if (!plain) return std::nullopt;
        return QJsonDocument::fromJson(*plain).object();
    }
    void storeToken(const QJsonObject& o, bool protectIt = true) {
        const QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Compact);
        prefs->setString("token", QString::fromUtf8(protectIt ? protector->protect(json) : json));
    }
    static QJsonObject sampleToken(const QString& access = QStringLiteral("ya29.OLD")) {
        return {{"access_token", access},
                {"refresh_token", "1//R"},
                {"scope", QJsonArray{"email", "https://www.googleapis.com/auth/drive.file"}},
                {"token_type", "Bearer"},
                {"id_token", "eyJ.old"}};
    }
};

}  // namespace signin_test
