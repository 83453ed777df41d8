/*
 * Tests LoopbackOAuthFlow on the loopback interface. A FakeHttpServer plays the token endpoint and
 * answers every request with tokenAnswer_, which a test may replace. Browser plays the user's
 * browser: it reads the redirect port out of the URL the flow hands to the opener, then schedules
 * GETs of callback paths on that port. Each authorize() runs to its end inside
 * net::testing::waitFor, and the opener lambda is where the callbacks are scheduled, because the
 * flow is already listening when it calls the opener. Afterwards the tests check the result, the
 * recorded token requests, the browser's statuses and pages, and, with portIsFree, that listening
 * has stopped.
 */
#include "net/loopback_oauth.h"
#include "net/tests/fake_http_server.h"
#include "common/wait.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

using namespace net;
using namespace std::chrono_literals;
using net::testing::FakeHttpServer;
using net::testing::FakeRequest;
using net::testing::FakeResponse;

namespace {

// The user's browser: requests `target` on the loopback port soon after the
// flow opened the authorisation URL, and keeps what it was answered.
struct Browser {
    QNetworkAccessManager nam;
    // One entry per finished reply, in the order the replies finish, so with delayed visits index
    // 0 is the earliest.
    QList<int> statuses;
    QList<QByteArray> pages;
    QString host = "127.0.0.1";  // or "[::1]": the flow listens on both
    int port = 0;

    // Takes the port from the authorisation URL's redirect address, as a browser is sent there.
    void follow(const QUrl& authorization) {
        // The redirect_uri field is read fully decoded and its port taken; with port 0 in the
        // config, this is the only way to learn which port the flow chose.
        port = QUrl(QUrlQuery(authorization).queryItemValue("redirect_uri", QUrl::FullyDecoded)).port();
    }
    // The GET is only scheduled here; because the opener runs inside authorize(), the request goes
    // out once the flow is waiting. target follows the port directly, so it must begin with '/'
    // and carry its query already encoded.
    void visit(const QString& target, int delayMs = 0) {
        QTimer::singleShot(delayMs, &nam, [this, target] {
            const QUrl url(QStringLiteral("http://%1:%2%3").arg(host).arg(port).arg(target));
            QNetworkReply* r = nam.get(QNetworkRequest(url));
            QObject::connect(r, &QNetworkReply::finished, r, [this, r] {
                // A reply that failed without any HTTP answer has no status attribute, and toInt()
                // turns that into 0.
                statuses << r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                pages << r->readAll();
                r->deleteLater();
            });
        });
    }
    // Returns what waitUntil returns, so the caller can QVERIFY that n replies arrived.
    bool waitForPages(int n) {
        return venkora::testing::waitUntil([&] { return pages.size() >= n; });
    }
};

bool hasIPv6Loopback() {
    // Binding [::1] on port 0 succeeds only where an IPv6 loopback exists; the probe closes when
    // it leaves scope.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

// Nobody listens on `port` of either loopback address any more.
bool portIsFree(int port) {
    // Both servers stay bound until return, so the IPv6 bind is tried while IPv4 holds the port.
    // Port 0 is refused because binding it would always succeed on some other port.
    QTcpServer v4, v6;
    return port > 0 && v4.listen(QHostAddress::LocalHost, quint16(port)) &&
           (!hasIPv6Loopback() || v6.listen(QHostAddress::LocalHostIPv6, quint16(port)));
}

}  // namespace

// init runs before every slot, so each slot gets a fresh token server and the default token
// answer.
class TestLoopbackOAuth : public QObject {
    Q_OBJECT
private slots:
    void init();
    void pkceMatchesTheStandardsExample();
    void signInExchangesTheCode();
    void otherRequestsAreAnswered404AndIgnored();
    void refusalsEndAtOnce_data();
    void refusalsEndAtOnce();
    void timeOutGivesNoneAndFreesThePort();
    void flowThatCannotStartThrows();
    void eitherLoopbackAddressTakenRefusesToStart_data();
    void eitherLoopbackAddressTakenRefusesToStart();
    void defaultPortIs8000();
    void refreshUsesTheRefreshToken();

private:
    // The secret holds '+', '/' and '=' to test form escaping, and the success and failure pages
    // differ, so the browser's page shows which outcome the flow chose.
    OAuthClientConfig config() const {
        OAuthClientConfig c;
        c.authorizationEndpoint = QUrl(google_->baseUrl() + "/o/oauth2/v2/auth");
        c.tokenEndpoint = QUrl(google_->baseUrl() + "/token");
        c.clientId = "client-123.apps.example";
        c.clientSecret = "secret+with/odd=chars";
        c.scopes = {"email", "https://www.googleapis.com/auth/drive.file"};
        c.extraAuthorizationFields = {{"access_type", "offline"}};
        c.successPage = "<p>Login berhasil.</p>";
        c.failurePage = "<p>Login gagal.</p>";
        c.port = 0;  // any free port, so a busy 8000 on the machine never matters
        return c;
    }
    // Recreated in init before every slot, so its requests list starts empty in each test.
    std::unique_ptr<FakeHttpServer> google_;
    // The handler reads this on each request, so a value set before or between calls decides the
    // next token answer.
    FakeResponse tokenAnswer_;
};

void TestLoopbackOAuth::init() {
    tokenAnswer_ = FakeResponse::json(200, {{"access_token", "ya29.A"},
                                            {"refresh_token", "1//R"},
                                            {"scope", "email https://www.googleapis.com/auth/drive.file"},
                                            {"token_type", "Bearer"},
                                            {"id_token", "eyJ.id"},
                                            {"expires_in", 3599}});
    google_ = std::make_unique<FakeHttpServer>([this](const FakeRequest&) { return tokenAnswer_; });
    QVERIFY(google_->start());
}

void TestLoopbackOAuth::pkceMatchesTheStandardsExample() {
    // RFC 7636, appendix B.
    QCOMPARE(LoopbackOAuthFlow::codeChallengeS256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
             QByteArray("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    // 32 random bytes in unpadded base64url give ceil(32 * 4 / 3) = 43 characters, drawn only from
    // letters, digits, '_' and '-'.
    const QByteArray v = LoopbackOAuthFlow::makeCodeVerifier();
    QCOMPARE(v.size(), 43);
    QVERIFY(QRegularExpression("^[A-Za-z0-9_-]+$").match(QString::fromLatin1(v)).hasMatch());
    // Two fresh values must differ; a fixed or unseeded generator would fail this.
    QVERIFY(v != LoopbackOAuthFlow::makeCodeVerifier());
    QVERIFY(LoopbackOAuthFlow::makeState() != LoopbackOAuthFlow::makeState());
}

void TestLoopbackOAuth::signInExchangesTheCode() {
    HttpClient http;
    LoopbackOAuthFlow flow(config(), http);
    Browser browser;
    QUrl opened;
    if (hasIPv6Loopback()) browser.host = "[::1]";  // "localhost" may be either address
    // The opener schedules the callback and returns true; the browser's GET then arrives while
    // authorize() waits for it.
    auto result = net::testing::waitFor(flow.authorize([&](const QUrl& url) {
        opened = url;
        browser.follow(url);
        const QUrlQuery q(url);
        // state is copied in its encoded form so that it comes back unchanged; 4%2F0Ab%2Bc decodes
        // to 4/0Ab+c, which must reach the token endpoint with its '/' and '+' intact.
        browser.visit("/?state=" + q.queryItemValue("state", QUrl::FullyEncoded) + "&code=4%2F0Ab%2Bc&scope=email");
        return true;
    }));
    QVERIFY(result.has_value());
    QCOMPARE(result->value("access_token").toString(), QString("ya29.A"));
    QCOMPARE(result->value("id_token").toString(), QString("eyJ.id"));

    // The authorisation URL.
    QCOMPARE(opened.path(), QString("/o/oauth2/v2/auth"));
    const QUrlQuery q(opened);
    QCOMPARE(q.queryItemValue("client_id", QUrl::FullyDecoded), QString("client-123.apps.example"));
    QCOMPARE(q.queryItemValue("response_type"), QString("code"));
    // Port 0 in config() lets the flow choose, so the port is nonzero and not the 8000 default.
    QVERIFY(browser.port > 0 && browser.port != 8000);
    const QString redirect = QStringLiteral("http://localhost:%1").arg(browser.port);
    QCOMPARE(q.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect);
    QCOMPARE(q.queryItemValue("scope", QUrl::FullyDecoded),
             QString("email https://www.googleapis.com/auth/drive.file"));
    QCOMPARE(q.queryItemValue("access_type"), QString("offline"));
    QCOMPARE(q.queryItemValue("code_challenge_method"), QString("S256"));
    QVERIFY(q.queryItemValue("state").size() >= 32);
    const QByteArray challenge = q.queryItemValue("code_challenge").toLatin1();
    // An unpadded base64url SHA-256 digest is 43 characters: 32 bytes * 4 / 3, rounded up.
    QCOMPARE(challenge.size(), 43);

    // The token request.
    QCOMPARE(google_->requests.size(), 1);
    const FakeRequest& t = google_->requests[0];
    QCOMPARE(t.method, QByteArray("POST"));
    QCOMPARE(t.path(), QString("/token"));
    // Parsed without turning '+' into a blank; the checks below still decode '+' because the
    // client sends it percent-encoded.
    const QUrlQuery form(QString::fromUtf8(t.body));
    QCOMPARE(form.queryItemValue("grant_type"), QString("authorization_code"));
    QCOMPARE(form.queryItemValue("code", QUrl::FullyDecoded), QString("4/0Ab+c"));
    QCOMPARE(form.queryItemValue("client_id", QUrl::FullyDecoded), QString("client-123.apps.example"));
    QCOMPARE(form.queryItemValue("client_secret", QUrl::FullyDecoded), QString("secret+with/odd=chars"));
    QCOMPARE(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect);
    const QByteArray verifier = form.queryItemValue("code_verifier", QUrl::FullyDecoded).toLatin1();
    // Recomputing the challenge from the verifier sent in the token request shows that both
    // requests used the same PKCE pair.
    QCOMPARE(LoopbackOAuthFlow::codeChallengeS256(verifier), challenge);

    // The browser was told, and the port is free again.
    QVERIFY(browser.waitForPages(1));
    QCOMPARE(browser.statuses[0], 200);
    QCOMPARE(browser.pages[0], QByteArray("<p>Login berhasil.</p>"));
    // portIsFree binds the port on both loopback addresses, which fails while the flow still
    // listens.
    QVERIFY(portIsFree(browser.port));
}

void TestLoopbackOAuth::otherRequestsAreAnswered404AndIgnored() {
    HttpClient http;
    LoopbackOAuthFlow flow(config(), http);
    Browser browser;
    QElapsedTimer t;
    t.start();
    auto result = net::testing::waitFor(flow.authorize([&](const QUrl& url) {
        browser.follow(url);
        const QString state = QUrlQuery(url).queryItemValue("state", QUrl::FullyEncoded);
        // Three wrong callbacks come first, at 0, 50 and 100 ms: the right state on a path other
        // than "/", a forged state, and no state. Each must get 404 and leave the flow waiting for
        // the right one at 400 ms.
        browser.visit("/favicon.ico?state=" + state + "&code=x", 0);
        browser.visit("/?state=forged&code=evil", 50);
        browser.visit("/?code=nostate", 100);
        browser.visit("/?state=" + state + "&code=good", 400);
        return true;
    }));
    QVERIFY(result.has_value());
    QVERIFY(browser.waitForPages(4));
    // Statuses follow arrival order, so only the last, the right callback, got 200.
    QCOMPARE(browser.statuses, (QList<int>{404, 404, 404, 200}));
    // Only the right callback's code was exchanged.
    QCOMPARE(google_->requests.size(), 1);
    QCOMPARE(QUrlQuery(QString::fromUtf8(google_->requests[0].body)).queryItemValue("code"), QString("good"));
    // Far below the 60-second default timeout: the flow ended on the right callback instead of
    // timing out.
    QVERIFY(t.elapsed() < 10000);
}

void TestLoopbackOAuth::refusalsEndAtOnce_data() {
    QTest::addColumn<QString>("callback");
    QTest::addColumn<int>("tokenStatus");
    QTest::addColumn<int>("exchanges");
    // An error field, or a callback with no code, ends the flow without a token request; a 400 or
    // 500 from the token endpoint ends it after exactly one.
    QTest::newRow("access denied") << "&error=access_denied" << 200 << 0;
    QTest::newRow("no code") << "" << 200 << 0;
    QTest::newRow("token endpoint 400") << "&code=c" << 400 << 1;
    QTest::newRow("token endpoint 500") << "&code=c" << 500 << 1;
}

void TestLoopbackOAuth::refusalsEndAtOnce() {
    QFETCH(QString, callback);
    QFETCH(int, tokenStatus);
    QFETCH(int, exchanges);
    tokenAnswer_ = FakeResponse::json(tokenStatus, {{"error", "invalid_grant"}});
    OAuthClientConfig c = config();
    // 20 s is well above the 5 s bound checked below, so finishing in time proves the refusal
    // ended the flow, not the timeout.
    c.timeout = 20s;
    HttpClient http;
    LoopbackOAuthFlow flow(c, http);
    Browser browser;
    QElapsedTimer t;
    t.start();
    auto result = net::testing::waitFor(flow.authorize([&](const QUrl& url) {
        browser.follow(url);
        browser.visit("/?state=" + QUrlQuery(url).queryItemValue("state", QUrl::FullyEncoded) + callback);
        return true;
    }));
    QVERIFY(!result.has_value());
    QVERIFY2(t.elapsed() < 5000, "the flow waited for its time-out");
    QCOMPARE(google_->requests.size(), exchanges);
    QVERIFY(browser.waitForPages(1));
    QCOMPARE(browser.pages[0], QByteArray("<p>Login gagal.</p>"));
    QVERIFY(portIsFree(browser.port));
}

void TestLoopbackOAuth::timeOutGivesNoneAndFreesThePort() {
    OAuthClientConfig c = config();
    // No visit is scheduled, so only the 300 ms timeout can end the flow; the check against 280 ms
    // leaves room for timer imprecision.
    c.timeout = 300ms;
    HttpClient http;
    LoopbackOAuthFlow flow(c, http);
    bool opened = false;
    QElapsedTimer t;
    t.start();
    Browser browser;
    auto result = net::testing::waitFor(flow.authorize([&](const QUrl& url) {
        browser.follow(url);
        // The assignment records the call and yields true, so the flow goes on to wait.
        return opened = true;
    }));
    QVERIFY(opened);
    QVERIFY(!result.has_value());
    QVERIFY(t.elapsed() >= 280);
    QVERIFY(google_->requests.isEmpty());
    QVERIFY(portIsFree(browser.port));
}

// Two ways authorize() fails to start: the opener returns false, or the authorisation endpoint is
// not http or https.
void TestLoopbackOAuth::flowThatCannotStartThrows() {
    HttpClient http;
    {
        LoopbackOAuthFlow flow(config(), http);
        Browser browser;
        QVERIFY_THROWS_EXCEPTION(OAuthFlowError, net::testing::waitFor(flow.authorize([&](const QUrl& url) {
                                     browser.follow(url);
                                     return false;
                                 })));
        // The opener saw the URL, so the port is known, and it must already be released after the
        // throw.
        QVERIFY(portIsFree(browser.port));
    }
    {
        OAuthClientConfig c = config();
        c.authorizationEndpoint = QUrl("file:///etc/passwd");
        LoopbackOAuthFlow flow(c, http);
        bool opened = false;
        QVERIFY_THROWS_EXCEPTION(OAuthFlowError,
                                 net::testing::waitFor(flow.authorize([&](const QUrl&) { return opened = true; })));
        // The file: URL is refused before the opener is ever called.
        QVERIFY(!opened);
    }
}

void TestLoopbackOAuth::refreshUsesTheRefreshToken() {
    HttpClient http;
    LoopbackOAuthFlow flow(config(), http);
    tokenAnswer_ = FakeResponse::json(200, {{"access_token", "ya29.B"}, {"expires_in", 3599}});
    // refresh() talks only to the token endpoint; no listener or browser is involved.
    auto fresh = net::testing::waitFor(flow.refresh("1//R"));
    QVERIFY(fresh.has_value());
    QCOMPARE(fresh->value("access_token").toString(), QString("ya29.B"));
    // last() is this call's request, whatever came before it.
    const QUrlQuery form(QString::fromUtf8(google_->requests.last().body));
    QCOMPARE(form.queryItemValue("grant_type"), QString("refresh_token"));
    QCOMPARE(form.queryItemValue("refresh_token", QUrl::FullyDecoded), QString("1//R"));
    QCOMPARE(form.queryItemValue("client_secret", QUrl::FullyDecoded), QString("secret+with/odd=chars"));

    tokenAnswer_ = FakeResponse::json(400, {{"error", "invalid_grant"}});
    // A 400 answer gives none rather than throwing; the header reserves NetworkError for an
    // endpoint that cannot be reached.
    QVERIFY(!net::testing::waitFor(flow.refresh("1//R")).has_value());
    // An empty refresh token also gives none here, with the fake still answering 400.
    QVERIFY(!net::testing::waitFor(flow.refresh(QString())).has_value());
}

void TestLoopbackOAuth::eitherLoopbackAddressTakenRefusesToStart_data() {
    QTest::addColumn<bool>("ipv6");
    QTest::newRow("127.0.0.1 taken") << false;
    QTest::newRow("[::1] taken") << true;
}

// Another program on either address of the port would receive the browser's
// code and state: the sign-in does not start at all.
void TestLoopbackOAuth::eitherLoopbackAddressTakenRefusesToStart() {
    QFETCH(bool, ipv6);
    if (ipv6 && !hasIPv6Loopback()) QSKIP("this machine has no IPv6 loopback");
    // holder takes a port on just one address; giving the flow that port checks that one taken
    // address alone stops the start.
    QTcpServer holder;
    QVERIFY(holder.listen(ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost, 0));
    OAuthClientConfig c = config();
    c.port = holder.serverPort();
    HttpClient http;
    LoopbackOAuthFlow flow(c, http);
    bool opened = false;
    QString message;
    try {
        net::testing::waitFor(flow.authorize([&](const QUrl&) { return opened = true; }));
    } catch (const OAuthFlowError& e) {
        message = QString::fromUtf8(e.what());
    }
    QVERIFY2(message.startsWith(QStringLiteral("Port %1").arg(c.port)), qPrintable(message));
    QVERIFY(!opened);
    // The other address was let go again.
    QTcpServer other;
    // Binding the other address on the same port shows that the flow let go of what it had taken;
    // without an IPv6 loopback there is no other address to check.
    QVERIFY(other.listen(ipv6 ? QHostAddress::LocalHost : QHostAddress::LocalHostIPv6, c.port) || !hasIPv6Loopback());
}

void TestLoopbackOAuth::defaultPortIs8000() {
    const OAuthClientConfig c;
    QCOMPARE(c.port, quint16(8000));
    // Port 8000 and host localhost give a redirect address with no path.
    QCOMPARE(c.redirectUri(), QStringLiteral("http://localhost:8000"));
}

// QTEST_GUILESS_MAIN supplies a QCoreApplication for the event loops that waitFor and the
// browser's network replies need.
QTEST_GUILESS_MAIN(TestLoopbackOAuth)
#include "test_loopback_oauth.moc"
