#include "net/loopback_oauth.h"
#include "net/tests/fake_http_server.h"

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
    QList<int> statuses;
    QList<QByteArray> pages;

    void visit(const QString& target, int delayMs = 0) {
        QTimer::singleShot(delayMs, &nam, [this, target] {
            QNetworkReply* r = nam.get(QNetworkRequest(QUrl("http://127.0.0.1:8000" + target)));
            QObject::connect(r, &QNetworkReply::finished, r, [this, r] {
                statuses << r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                pages << r->readAll();
                r->deleteLater();
            });
        });
    }
    bool waitForPages(int n) {
        return QTest::qWaitFor([&] { return pages.size() >= n; }, 5000);
    }
};

bool portIsFree() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 8000);
}

}  // namespace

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
    void refreshUsesTheRefreshToken();

private:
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
        return c;
    }
    std::unique_ptr<FakeHttpServer> google_;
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
    QVERIFY(portIsFree());
}

void TestLoopbackOAuth::pkceMatchesTheStandardsExample() {
    // RFC 7636, appendix B.
    QCOMPARE(LoopbackOAuthFlow::codeChallengeS256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
             QByteArray("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    const QByteArray v = LoopbackOAuthFlow::makeCodeVerifier();
    QCOMPARE(v.size(), 43);
    QVERIFY(QRegularExpression("^[A-Za-z0-9_-]+$").match(QString::fromLatin1(v)).hasMatch());
    QVERIFY(v != LoopbackOAuthFlow::makeCodeVerifier());
    QVERIFY(LoopbackOAuthFlow::makeState() != LoopbackOAuthFlow::makeState());
}

void TestLoopbackOAuth::signInExchangesTheCode() {
    HttpClient http;
    LoopbackOAuthFlow flow(config(), http);
    Browser browser;
    QUrl opened;
    auto result = net::testing::waitFor(flow.authorize([&](const QUrl& url) {
        opened = url;
        const QUrlQuery q(url);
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
    QCOMPARE(q.queryItemValue("redirect_uri", QUrl::FullyDecoded), QString("http://localhost:8000"));
    QCOMPARE(q.queryItemValue("scope", QUrl::FullyDecoded),
             QString("email https://www.googleapis.com/auth/drive.file"));
    QCOMPARE(q.queryItemValue("access_type"), QString("offline"));
    QCOMPARE(q.queryItemValue("code_challenge_method"), QString("S256"));
    QVERIFY(q.queryItemValue("state").size() >= 32);
    const QByteArray challenge = q.queryItemValue("code_challenge").toLatin1();
    QCOMPARE(challenge.size(), 43);

    // The token request.
    QCOMPARE(google_->requests.size(), 1);
    const FakeRequest& t = google_->requests[0];
    QCOMPARE(t.method, QByteArray("POST"));
    QCOMPARE(t.path(), QString("/token"));
    const QUrlQuery form(QString::fromUtf8(t.body));
    QCOMPARE(form.queryItemValue("grant_type"), QString("authorization_code"));
    QCOMPARE(form.queryItemValue("code", QUrl::FullyDecoded), QString("4/0Ab+c"));
    QCOMPARE(form.queryItemValue("client_id", QUrl::FullyDecoded), QString("client-123.apps.example"));
    QCOMPARE(form.queryItemValue("client_secret", QUrl::FullyDecoded), QString("secret+with/odd=chars"));
    QCOMPARE(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), QString("http://localhost:8000"));
    const QByteArray verifier = form.queryItemValue("code_verifier", QUrl::FullyDecoded).toLatin1();
    QCOMPARE(LoopbackOAuthFlow::codeChallengeS256(verifier), challenge);

    // The browser was told, and the port is free again.
    QVERIFY(browser.waitForPages(1));
    QCOMPARE(browser.statuses[0], 200);
    QCOMPARE(browser.pages[0], QByteArray("<p>Login berhasil.</p>"));
    QVERIFY(portIsFree());
}

void TestLoopbackOAuth::otherRequestsAreAnswered404AndIgnored() {
    HttpClient http;
    LoopbackOAuthFlow flow(config(), http);
    Browser browser;
    QElapsedTimer t;
    t.start();
    auto result = net::testing::waitFor(flow.authorize([&](const QUrl& url) {
        const QString state = QUrlQuery(url).queryItemValue("state", QUrl::FullyEncoded);
        browser.visit("/favicon.ico?state=" + state + "&code=x", 0);
        browser.visit("/?state=forged&code=evil", 50);
        browser.visit("/?code=nostate", 100);
        browser.visit("/?state=" + state + "&code=good", 400);
        return true;
    }));
    QVERIFY(result.has_value());
    QVERIFY(browser.waitForPages(4));
    QCOMPARE(browser.statuses, (QList<int>{404, 404, 404, 200}));
    // Only the right callback's code was exchanged.
    QCOMPARE(google_->requests.size(), 1);
    QCOMPARE(QUrlQuery(QString::fromUtf8(google_->requests[0].body)).queryItemValue("code"), QString("good"));
    QVERIFY(t.elapsed() < 10000);
}

void TestLoopbackOAuth::refusalsEndAtOnce_data() {
    QTest::addColumn<QString>("callback");
    QTest::addColumn<int>("tokenStatus");
    QTest::addColumn<int>("exchanges");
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
    c.timeout = 20s;
    HttpClient http;
    LoopbackOAuthFlow flow(c, http);
    Browser browser;
    QElapsedTimer t;
    t.start();
    auto result = net::testing::waitFor(flow.authorize([&](const QUrl& url) {
        browser.visit("/?state=" + QUrlQuery(url).queryItemValue("state", QUrl::FullyEncoded) + callback);
        return true;
    }));
    QVERIFY(!result.has_value());
    QVERIFY2(t.elapsed() < 5000, "the flow waited for its time-out");
    QCOMPARE(google_->requests.size(), exchanges);
    QVERIFY(browser.waitForPages(1));
    QCOMPARE(browser.pages[0], QByteArray("<p>Login gagal.</p>"));
    QVERIFY(portIsFree());
}

void TestLoopbackOAuth::timeOutGivesNoneAndFreesThePort() {
    OAuthClientConfig c = config();
    c.timeout = 300ms;
    HttpClient http;
    LoopbackOAuthFlow flow(c, http);
    bool opened = false;
    QElapsedTimer t;
    t.start();
    auto result = net::testing::waitFor(flow.authorize([&](const QUrl&) { return opened = true; }));
    QVERIFY(opened);
    QVERIFY(!result.has_value());
    QVERIFY(t.elapsed() >= 280);
    QVERIFY(google_->requests.isEmpty());
    QVERIFY(portIsFree());
}

void TestLoopbackOAuth::flowThatCannotStartThrows() {
    HttpClient http;
    {
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 8000));
        LoopbackOAuthFlow flow(config(), http);
        bool opened = false;
        QString message;
        try {
            net::testing::waitFor(flow.authorize([&](const QUrl&) { return opened = true; }));
        } catch (const OAuthFlowError& e) {
            message = QString::fromUtf8(e.what());
        }
        QVERIFY2(message.startsWith("Port 8000"), qPrintable(message));
        QVERIFY(!opened);
    }
    {
        LoopbackOAuthFlow flow(config(), http);
        QVERIFY_THROWS_EXCEPTION(OAuthFlowError,
                                 net::testing::waitFor(flow.authorize([](const QUrl&) { return false; })));
        QVERIFY(portIsFree());
    }
    {
        OAuthClientConfig c = config();
        c.authorizationEndpoint = QUrl("file:///etc/passwd");
        LoopbackOAuthFlow flow(c, http);
        bool opened = false;
        QVERIFY_THROWS_EXCEPTION(OAuthFlowError,
                                 net::testing::waitFor(flow.authorize([&](const QUrl&) { return opened = true; })));
        QVERIFY(!opened);
    }
}

void TestLoopbackOAuth::refreshUsesTheRefreshToken() {
    HttpClient http;
    LoopbackOAuthFlow flow(config(), http);
    tokenAnswer_ = FakeResponse::json(200, {{"access_token", "ya29.B"}, {"expires_in", 3599}});
    auto fresh = net::testing::waitFor(flow.refresh("1//R"));
    QVERIFY(fresh.has_value());
    QCOMPARE(fresh->value("access_token").toString(), QString("ya29.B"));
    const QUrlQuery form(QString::fromUtf8(google_->requests.last().body));
    QCOMPARE(form.queryItemValue("grant_type"), QString("refresh_token"));
    QCOMPARE(form.queryItemValue("refresh_token", QUrl::FullyDecoded), QString("1//R"));
    QCOMPARE(form.queryItemValue("client_secret", QUrl::FullyDecoded), QString("secret+with/odd=chars"));

    tokenAnswer_ = FakeResponse::json(400, {{"error", "invalid_grant"}});
    QVERIFY(!net::testing::waitFor(flow.refresh("1//R")).has_value());
    QVERIFY(!net::testing::waitFor(flow.refresh(QString())).has_value());
}

QTEST_GUILESS_MAIN(TestLoopbackOAuth)
#include "test_loopback_oauth.moc"
