#pragma once
// The OAuth 2.0 authorisation-code flow for native applications with a
// loopback redirect (RFC 8252), with PKCE (RFC 7636, method S256) and a
// `state` check.
//
//   net::LoopbackOAuthFlow flow(config, http);
//   std::optional<QJsonObject> tokens = co_await flow.authorize(openInBrowser);
//
// authorize():
// - listens on both loopback addresses, 127.0.0.1 and [::1], of <port>
//   (the redirect address says "localhost", which may be either); throws
//   OAuthFlowError when either is taken, so another local program can never
//   receive the browser's code. Port 0 takes a port free on both (tests).
//   Then it hands the authorisation URL to the opener
//   (throws when the opener refuses it; only http and https addresses are
//   ever handed over);
// - answers 404 to every request except one GET of "/" that carries the
//   `state` it sent; a request with another state is answered 404 and
//   otherwise ignored, so a stray or hostile request can neither abort the
//   sign-in nor inject a code;
// - on that request: an `error` field ends the flow with none; a `code` is
//   exchanged at the token endpoint with the client id and secret, the
//   redirect URI and the PKCE verifier. Status 200 with an access token gives
//   the answer's JSON object; any other answer, or no answer, gives none at
//   once (a debug line with the status, never a token or secret);
// - the browser is answered with a short page saying whether it worked;
// - stops listening when the callback came or when `timeout` passed after
//   the browser was opened (then none).
// refresh(): one refresh_token grant; the answer's object on 200, none when
// the endpoint refuses, net::NetworkError when it cannot be reached.

#include "net/http_client.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace net {

struct OAuthClientConfig {
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
    QString clientId;
    QString clientSecret;
    QStringList scopes;                                  // joined by one blank
    QString redirectHost = QStringLiteral("localhost");  // as named in redirect_uri
    quint16 port = 8000;                                 // 0: any port free on both loopback addresses
    std::chrono::milliseconds timeout{60000};
    // Further query fields of the authorisation URL (e.g. access_type=offline).
    QList<QPair<QString, QString>> extraAuthorizationFields;
    // The pages the browser shows after the redirect.
    QByteArray successPage;
    QByteArray failurePage;

    // "http://<redirectHost>:<port>" (no path); with port 0 the flow names the port it took.
    QString redirectUri() const;
};

// The flow could not start. what() is an Indonesian sentence.
class OAuthFlowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoopbackOAuthFlow {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    LoopbackOAuthFlow(OAuthClientConfig config, HttpClient& http);

    QCoro::Task<std::optional<QJsonObject>> authorize(UrlOpener open);
    QCoro::Task<std::optional<QJsonObject>> refresh(QString refreshToken);

    const OAuthClientConfig& config() const { return config_; }

    // 43 characters of the unreserved set, from 32 random bytes.
    static QByteArray makeCodeVerifier();
    // BASE64URL(SHA-256(verifier)) without padding.
    static QByteArray codeChallengeS256(const QByteArray& verifier);
    // Random text for the `state` field.
    static QByteArray makeState();

private:
    OAuthClientConfig config_;
    HttpClient& http_;
};

}  // namespace net
