#include "net/loopback_oauth.h"

#include "net/texts.h"

#include <QCoro/QCoroSignal>
#include <QCryptographicHash>
#include <QDebug>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace net {

namespace {

// Limits for each loopback connection: a request head over 16 KiB is aborted, at most 32
// connections are open at once, and a connection with no whole head within 15 s is aborted.
constexpr int kMaxRequestBytes = 16 * 1024;
constexpr int kMaxConnections = 32;
constexpr int kIdleConnectionMs = 15000;

// The generator fills bytes / 4 32-bit words, so both callers pass multiples of 4; for example 32
// bytes give 43 unpadded base64url characters and 24 give 32.
QByteArray randomUrlSafe(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(raw.data()),
                                         reinterpret_cast<quint32*>(raw.data()) + bytes / 4);
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray httpAnswer(int status, const QByteArray& reason, const QByteArray& html) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/html; charset=utf-8"
           "\r\nContent-Length: " +
           QByteArray::number(html.size()) +
           "\r\nCache-Control: no-store"
           "\r\nReferrer-Policy: no-referrer"
           "\r\nContent-Security-Policy: default-src 'none'; style-src 'unsafe-inline'"
           "\r\nConnection: close\r\n\r\n" +
           html;
}

// Writes the answer and lets the socket close itself once it is sent.
void answerAndClose(QTcpSocket* socket, const QByteArray& answer) {
    if (!socket) return;
    // Accepted sockets are children of their QTcpServer; detaching lets the answer go out even
    // after the listeners are destroyed when authorize() returns.
    socket->setParent(nullptr);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A peer that never closes its side is cut off after 5 s, so the socket is still freed.
    QTimer::singleShot(5000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->write(answer);
    socket->disconnectFromHost();
}

const QByteArray kNotFound = httpAnswer(404, "Not Found", "<!doctype html><title>404</title>Not found");

// Accepts the browser's return on the loopback port: one request to "/"
// carrying the expected state; everything else is answered 404.
class LoopbackReceiver : public QObject {
    Q_OBJECT
public:
    LoopbackReceiver(const QList<QTcpServer*>& servers, QByteArray state) : state_(std::move(state)) {
        for (QTcpServer* server : servers)
            connect(server, &QTcpServer::newConnection, this, [this, server] {
                while (QTcpSocket* s = server->nextPendingConnection()) accept(s);
            });
    }

    // Set once, by handle(), just before received() is emitted; authorize() reads them after its
    // wait ends.
    QPointer<QTcpSocket> socket;  // the accepted callback's connection
    QUrlQuery query;              // its query

signals:
    void received();

private:
    void accept(QTcpSocket* s) {
        // Once the callback has been taken, or with 32 connections open, a new connection is
        // dropped at once.
        if (done_ || open_ >= kMaxConnections) {
            s->abort();
            s->deleteLater();
            return;
        }
        ++open_;
        auto buffer = std::make_shared<QByteArray>();
        // A connection that sends no complete request in time is dropped.
        auto* idle = new QTimer(s);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, s, [s] { s->abort(); });
        idle->start(kIdleConnectionMs);
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            --open_;
            s->deleteLater();
        });
        // Reads at most one byte past the limit, so a head passing 16 KiB is caught without
        // buffering the rest; the head may arrive over several readyRead calls, hence the shared
        // buffer.
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer, idle] {
            *buffer += s->read(kMaxRequestBytes + 1 - buffer->size());
            if (buffer->size() > kMaxRequestBytes) {
                s->abort();
                return;
            }
            const int lineEnd = buffer->indexOf("\r\n");
            if (lineEnd < 0 || !buffer->contains("\r\n\r\n")) return;
            idle->stop();
            // Dropping every connection from the socket to the receiver also removes the
            // disconnected handler, so the slot given back on the next line is not given back
            // twice.
            s->disconnect(this);
            --open_;
            handle(s, buffer->left(lineEnd));
        });
    }

    void handle(QTcpSocket* s, const QByteArray& requestLine) {
        // For example "GET /?code=a&state=b HTTP/1.1" has three parts and a relative target with
        // path "/", so it passes; any other method, path or absolute target is answered 404.
        const QList<QByteArray> parts = requestLine.split(' ');
        const QUrl target(QString::fromLatin1(parts.value(1)));
        const bool isRoot =
            parts.size() == 3 && parts[0] == "GET" && target.isRelative() && target.path() == QLatin1String("/");
        const QUrlQuery q(target.query(QUrl::FullyEncoded));
        if (done_ || !isRoot) {
            answerAndClose(s, kNotFound);
            return;
        }
        const QByteArray got = q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded).toUtf8();
        // A missing or different state is answered 404 and the receiver keeps waiting for the
        // right request.
        if (got.isEmpty() || got != state_) {
            qDebug("OAuth loopback: a request without the expected state was ignored");
            answerAndClose(s, kNotFound);
            return;
        }
        // From here accept() drops new connections and any head still arriving is answered 404.
        done_ = true;
        socket = s;
        query = q;
        emit received();
    }

    QByteArray state_;
    bool done_ = false;
    int open_ = 0;
};

// The two loopback listeners of one port. "localhost" in the redirect address
// may resolve to either address, so the flow holds both: a program holding
// the other one would receive the browser's code and state.
struct Listeners {
    std::unique_ptr<QTcpServer> v4;
    std::unique_ptr<QTcpServer> v6;  // none on a machine without an IPv6 loopback
    quint16 port = 0;

    // The IPv4 listener is always first; [::1] is added only when it was held.
    QList<QTcpServer*> servers() const {
        QList<QTcpServer*> out{v4.get()};
        if (v6) out << v6.get();
        return out;
    }
    void close() {
        for (QTcpServer* s : servers()) s->close();
    }
};

// Another program has the address (or the system does not let us have it),
// as opposed to an address this machine does not have at all.
bool taken(const QTcpServer& server) {
    const auto e = server.serverError();
    // Any other error counts as taken, so an unknown failure on [::1] stops the flow instead of
    // leaving that address to others.
    return e != QAbstractSocket::SocketAddressNotAvailableError &&
           e != QAbstractSocket::UnsupportedSocketOperationError;
}

// Why `server` could not listen, in the application's words where they name it.
QString listenFailure(const QTcpServer& server) {
    switch (server.serverError()) {
        case QAbstractSocket::AddressInUseError:
            return texts().portInUse;
        case QAbstractSocket::SocketAccessError:
            return texts().portNotPermitted;
        default:
            return server.errorString();
    }
}

// Listens on 127.0.0.1 and [::1] on `port` (0: any port free on both).
// Throws OAuthFlowError when either address of the port is taken.
Listeners listenOnBoth(quint16 port) {
    const int attempts = port == 0 ? 20 : 1;
    QString why;
    quint16 tried = port;
    for (int i = 0; i < attempts; ++i) {
        Listeners l;
        l.v4 = std::make_unique<QTcpServer>();
        if (!l.v4->listen(QHostAddress::LocalHost, port)) {
            why = listenFailure(*l.v4);
            break;
        }
        // With port 0, serverPort() gives the port the system picked, and [::1] is asked for that
        // same port.
        l.port = tried = l.v4->serverPort();
        l.v6 = std::make_unique<QTcpServer>();
        if (l.v6->listen(QHostAddress::LocalHostIPv6, l.port)) return l;
        if (!taken(*l.v6)) {
            l.v6.reset();
            return l;
        }
        why = listenFailure(*l.v6);
        // A port of our own choosing that is taken on [::1]: choose another.
    }
    throw OAuthFlowError(texts().portUnavailable.arg(tried).arg(why).toStdString());
}

}  // namespace

QString OAuthClientConfig::redirectUri() const { return QStringLiteral("http://%1:%2").arg(redirectHost).arg(port); }

LoopbackOAuthFlow::LoopbackOAuthFlow(OAuthClientConfig config, HttpClient& http)
    : config_(std::move(config)), http_(http) {}

QByteArray LoopbackOAuthFlow::makeCodeVerifier() { return randomUrlSafe(32); }

QByteArray LoopbackOAuthFlow::makeState() { return randomUrlSafe(24); }

// SHA-256 gives 32 bytes, so the challenge is 43 unpadded base64url characters.
QByteArray LoopbackOAuthFlow::codeChallengeS256(const QByteArray& verifier) {
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QCoro::Task<std::optional<QJsonObject>> LoopbackOAuthFlow::authorize(UrlOpener open) {
    // A copy, so the port really held never overwrites config_, and a later call with port 0 picks
    // a fresh port.
    OAuthClientConfig cfg = config_;
    QUrl authUrl = cfg.authorizationEndpoint;
    const QString scheme = authUrl.scheme().toLower();
    if (!authUrl.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw OAuthFlowError(texts().invalidAuthorizationUrl.toStdString());

    Listeners listeners = listenOnBoth(cfg.port);
    cfg.port = listeners.port;  // the redirect address names the port really held

    // New for each call: the state ties the browser's return to this call, and the verifier goes
    // out only at the token exchange, its hash now.
    const QByteArray state = makeState();
    const QByteArray verifier = makeCodeVerifier();
    // Items already in the endpoint's query are kept ahead of the added ones.
    QUrlQuery q(authUrl.query(QUrl::FullyEncoded));
    q.addQueryItem(QStringLiteral("client_id"), cfg.clientId);
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    q.addQueryItem(QStringLiteral("redirect_uri"), cfg.redirectUri());
    q.addQueryItem(QStringLiteral("scope"), cfg.scopes.join(QLatin1Char(' ')));
    for (const auto& f : cfg.extraAuthorizationFields) q.addQueryItem(f.first, f.second);
    q.addQueryItem(QStringLiteral("state"), QString::fromLatin1(state));
    q.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(codeChallengeS256(verifier)));
    q.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    // Percent-encode everything reserved, so a scope URL or "+" survives.
    QString encoded;
    for (const auto& item : q.queryItems(QUrl::FullyDecoded)) {
        if (!encoded.isEmpty()) encoded += QLatin1Char('&');
        encoded +=
            QString::fromLatin1(QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second));
    }
    authUrl.setQuery(encoded, QUrl::StrictMode);

    // Connected before the browser is opened, so a return that arrives at once is not missed.
    LoopbackReceiver receiver(listeners.servers(), state);
    if (!open || !open(authUrl)) {
        throw OAuthFlowError(texts().browserNotOpened.toStdString());
    }

    // Yields an empty optional when cfg.timeout passes without received().
    auto arrival = qCoro(&receiver, &LoopbackReceiver::received, cfg.timeout);
    const auto got = co_await arrival;
    // Closing stops new connections; the accepted socket stays open for the answer.
    listeners.close();
    if (!got) {
        qDebug("OAuth loopback: no sign-in within %lld s", static_cast<long long>(cfg.timeout.count() / 1000));
        co_return std::nullopt;
    }

    // A QPointer, since the socket may be deleted while the exchange runs; answerAndClose then
    // does nothing.
    QPointer<QTcpSocket> socket = receiver.socket;
    const QUrlQuery back = receiver.query;
    const QByteArray failure = httpAnswer(200, "OK", cfg.failurePage);
    // An error item, or a return without a code, gives the failure page and no tokens; at most 64
    // characters of the error are logged.
    if (back.hasQueryItem(QStringLiteral("error")) || !back.hasQueryItem(QStringLiteral("code"))) {
        qDebug() << "OAuth loopback: the browser returned an error:"
                 << back.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded).left(64);
        answerAndClose(socket, failure);
        co_return std::nullopt;
    }

    // redirect_uri repeats the address sent for authorization, and the verifier answers the
    // earlier challenge.
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), back.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded));
    form.addQueryItem(QStringLiteral("redirect_uri"), cfg.redirectUri());
    form.addQueryItem(QStringLiteral("client_id"), cfg.clientId);
    form.addQueryItem(QStringLiteral("client_secret"), cfg.clientSecret);
    form.addQueryItem(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
    HttpResponse answer;
    try {
        auto exchange = http_.postForm(cfg.tokenEndpoint, form);
        answer = co_await exchange;
    } catch (const std::exception& e) {
        qDebug("OAuth loopback: the token endpoint could not be reached: %s", e.what());
        answerAndClose(socket, failure);
        co_return std::nullopt;
    }
    const QJsonObject tokens = answer.jsonObject();
    // Only a 200 with a non-empty access_token counts; the whole JSON object is returned, with
    // every field the server sent.
    if (answer.status != 200 || tokens.value(QStringLiteral("access_token")).toString().isEmpty()) {
        qDebug() << "OAuth loopback: the token endpoint answered" << answer.status
                 << tokens.value(QStringLiteral("error")).toString().left(64);
        answerAndClose(socket, failure);
        co_return std::nullopt;
    }
    // The success page is sent only once tokens are in hand, so the browser never shows success
    // for a failed exchange.
    answerAndClose(socket, httpAnswer(200, "OK", cfg.successPage));
    co_return tokens;
}

QCoro::Task<std::optional<QJsonObject>> LoopbackOAuthFlow::refresh(QString refreshToken) {
    // An empty refresh token gives no tokens without contacting the server.
    if (refreshToken.isEmpty()) co_return std::nullopt;
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), refreshToken);
    form.addQueryItem(QStringLiteral("client_id"), config_.clientId);
    form.addQueryItem(QStringLiteral("client_secret"), config_.clientSecret);
    // No answer at all (offline) is thrown: it says nothing about the token.
    auto call = http_.postForm(config_.tokenEndpoint, form);
    const HttpResponse answer = co_await call;
    const QJsonObject tokens = answer.jsonObject();
    // A rejected token, meaning any status but 200 or no access_token, gives an empty optional
    // rather than an exception.
    if (answer.status != 200 || tokens.value(QStringLiteral("access_token")).toString().isEmpty()) {
        qDebug() << "OAuth refresh: the token endpoint answered" << answer.status
                 << tokens.value(QStringLiteral("error")).toString().left(64);
        co_return std::nullopt;
    }
    co_return tokens;
}

}  // namespace net

#include "loopback_oauth.moc"
