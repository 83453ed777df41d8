/*
 * Tests HttpClient against a FakeHttpServer on 127.0.0.1. Each slot starts a server whose handler
 * picks the answer and runs one or more client calls to their end with net::testing::waitFor. It
 * then checks both what the client returned or threw and what the server recorded in requests. The
 * cases cover status and body passing through unchanged, form and JSON encoding, refused and
 * dropped connections, a lost POST that is not sent again, timeouts, the body cap with the
 * application's own texts, truncated bodies and a deflate-encoded answer. Every slot builds its
 * own server and client, so nothing carries between slots.
 */
#include "net/http_client.h"
#include "net/texts.h"
#include "net/tests/fake_http_server.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace net;
using net::testing::FakeHttpServer;
using net::testing::FakeRequest;
using net::testing::FakeResponse;

// Each private slot is one QtTest case; answersComeBackAsTheyAre runs once per row that its _data
// slot adds.
class TestHttpClient : public QObject {
    Q_OBJECT
private slots:
    void answersComeBackAsTheyAre_data();
    void answersComeBackAsTheyAre();
    void bodiesAreEncoded();
    void noAnswerThrows();
    void postWhoseAnswerIsLostIsSentOnce();
    void stalledTransferTimesOut();
    void bodyOverTheCapIsRefused();
    void bodyCutShortThrows();
    void compressedBodyIsWhole();
};

// Two 2xx rows, one with an empty body, count as success; 400, 404 and 503 do not, yet in every
// row the body must come back byte for byte, so an error answer's body is kept and not replaced by
// a message.
void TestHttpClient::answersComeBackAsTheyAre_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    QTest::newRow("200") << 200 << QByteArray(R"({"ok":true})") << true;
    QTest::newRow("204 empty") << 204 << QByteArray() << true;
    QTest::newRow("400 error body") << 400 << QByteArray(R"({"error":{"message":"INVALID_IDP_RESPONSE"}})") << false;
    QTest::newRow("404") << 404 << QByteArray("nope") << false;
    QTest::newRow("503") << 503 << QByteArray("busy") << false;
}

void TestHttpClient::answersComeBackAsTheyAre() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    // The handler captures the row's status and body by reference; both outlive every request,
    // since the test returns only after waitFor has finished.
    FakeHttpServer server([&](const FakeRequest&) { return FakeResponse{status, body, "application/json"}; });
    QVERIFY(server.start());
    HttpClient http;
    const HttpResponse r = net::testing::waitFor(http.get(QUrl(server.baseUrl() + "/doc.json")));
    QCOMPARE(r.status, status);
    QCOMPARE(r.body, body);
    QCOMPARE(r.isSuccess(), success);
    // The server writes "Content-Type" while the test asks for "content-type", so header() must
    // match names without regard to case.
    QCOMPARE(r.header("content-type"), QByteArray("application/json"));
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests[0].method, QByteArray("GET"));
    QCOMPARE(server.requests[0].path(), QString("/doc.json"));
}

void TestHttpClient::bodiesAreEncoded() {
    FakeHttpServer server([](const FakeRequest&) { return FakeResponse::json(200, {{"a", 1}}); });
    QVERIFY(server.start());
    HttpClient http;
    QUrlQuery form;
    // The value holds '/', '+', '&' and '=', each of which must arrive percent-encoded in the body
    // checked below.
    form.addQueryItem("code", "4/a+b&c=d");
    form.addQueryItem("grant_type", "authorization_code");
    // The third argument adds a request header; it is checked as x-test because FakeRequest stores
    // header names in lower case.
    net::testing::waitFor(http.postForm(QUrl(server.baseUrl() + "/token"), form, {{"X-Test", "1"}}));
    net::testing::waitFor(http.postJson(QUrl(server.baseUrl() + "/json"), QJsonObject{{"returnSecureToken", true}}));
    QCOMPARE(server.requests.size(), 2);
    const FakeRequest& f = server.requests[0];
    QCOMPARE(f.method, QByteArray("POST"));
    QCOMPARE(f.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(f.headers.value("x-test"), QByteArray("1"));
    // "+", "&" and "=" inside a value are escaped, never read as separators or blanks.
    QCOMPARE(f.body, QByteArray("code=4%2Fa%2Bb%26c%3Dd&grant_type=authorization_code"));
    const FakeRequest& j = server.requests[1];
    QCOMPARE(j.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(j.json().value("returnSecureToken").toBool(), true);
}

void TestHttpClient::noAnswerThrows() {
    // A port nobody listens on: refused.
    quint16 port = 0;
    {
        // The probe takes a free port and releases it when the block ends, so the GET below meets
        // a closed port and is refused at once instead of waiting for a timeout.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    HttpClient http;
    bool threw = false;
    try {
        net::testing::waitFor(http.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))));
    } catch (const NetworkError& e) {
        threw = true;
        // Only that a message exists is checked; its wording is left open.
        QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
    }
    QVERIFY(threw);

    // A server that hangs up without a word.
    FakeHttpServer server([](const FakeRequest&) {
        FakeResponse r;
        r.hangUp = true;
        return r;
    });
    QVERIFY(server.start());
    QVERIFY_THROWS_EXCEPTION(NetworkError, net::testing::waitFor(http.get(QUrl(server.baseUrl() + "/"))));
}

// The server takes the whole request and hangs up before answering: the POST is reported lost
// and not sent again, first on a fresh connection, then on one kept open by an earlier answer.
void TestHttpClient::postWhoseAnswerIsLostIsSentOnce() {
    FakeHttpServer server([](const FakeRequest& r) {
        FakeResponse out;
        out.hangUp = r.path() == QLatin1String("/lost");
        return out;
    });
    QVERIFY(server.start());
    HttpClient http;
    // 100000 bytes arrive over several reads; the fake server runs its handler only once
    // Content-Length bytes are in, so the recorded size proves the whole body was sent before the
    // hang-up.
    const QByteArray body(100000, 'x');
    QString error;
    try {
        net::testing::waitFor(http.send("POST", QUrl(server.baseUrl() + "/lost"), body, {}));
    } catch (const NetworkError& e) {
        error = QString::fromUtf8(e.what());
    }
    QCOMPARE(error, texts().answerLost);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests[0].body.size(), body.size());

    // Cleared so that the /lost count below covers only the second round, which follows a
    // successful answer.
    server.requests.clear();
    QCOMPARE(net::testing::waitFor(http.postJson(QUrl(server.baseUrl() + "/ok"), {{"a", 1}})).status, 200);
    QVERIFY_THROWS_EXCEPTION(NetworkError, net::testing::waitFor(http.postJson(QUrl(server.baseUrl() + "/lost"), {})));
    // One request to /lost means the client did not resend the POST after its answer was lost.
    QCOMPARE(server.requestsTo(QStringLiteral("/lost")).size(), 1);
}

void TestHttpClient::stalledTransferTimesOut() {
    FakeHttpServer server([](const FakeRequest&) {
        FakeResponse r;
        r.stall = true;
        return r;
    });
    QVERIFY(server.start());
    HttpClient http;
    // The 30-second default is cut to 300 ms so that the stall ends quickly; the 5000 ms bound
    // shows the client gave up on its own timeout, far below the default.
    QCOMPARE(http.timeout(), std::chrono::milliseconds(30000));
    http.setTimeout(std::chrono::milliseconds(300));
    QElapsedTimer t;
    t.start();
    QString message;
    try {
        net::testing::waitFor(http.get(QUrl(server.baseUrl() + "/slow")));
    } catch (const NetworkError& e) {
        message = QString::fromUtf8(e.what());
    }
    QVERIFY2(message.startsWith("The connection timed out ("), qPrintable(message));
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
}

void TestHttpClient::bodyOverTheCapIsRefused() {
    FakeHttpServer server([](const FakeRequest& r) {
        // /big answers 3 * 1024 * 1024 = 3145728 bytes, over the 2097152-byte cap set below; every
        // other path answers 1024 bytes, under it.
        const int size = r.path() == QStringLiteral("/big") ? 3 * 1024 * 1024 : 1024;
        return FakeResponse{200, QByteArray(size, 'x'), "application/json"};
    });
    QVERIFY(server.start());
    HttpClient http;
    http.setMaxBodySize(2 * 1024 * 1024);
    const HttpResponse small = net::testing::waitFor(http.get(QUrl(server.baseUrl() + "/small")));
    QCOMPARE(small.body.size(), 1024);
    QString error;
    try {
        net::testing::waitFor(http.get(QUrl(server.baseUrl() + "/big")));
    } catch (const NetworkError& e) {
        error = QString::fromUtf8(e.what());
    }
    // The default text names the cap in bytes: 2 * 1024 * 1024 = 2097152.
    QCOMPARE(error, QStringLiteral("The server's answer is larger than 2097152 bytes"));
    // The application's own text, with the limit filled in.
    net::Texts own;
    own.responseTooLarge = QStringLiteral("over %1");
    // setTexts changes the texts for the whole process, so the defaults are put back before the
    // comparison; a failing QCOMPARE returns early and would otherwise leave "over %1" in place
    // for later tests.
    net::setTexts(own);
    try {
        net::testing::waitFor(http.get(QUrl(server.baseUrl() + "/big")));
    } catch (const NetworkError& e) {
        error = QString::fromUtf8(e.what());
    }
    net::setTexts(net::Texts{});
    QCOMPARE(error, QStringLiteral("over 2097152"));
}

void TestHttpClient::bodyCutShortThrows() {
    FakeHttpServer server([](const FakeRequest&) {
        FakeResponse r{200, QByteArray(64 * 1024, 'x'), "application/octet-stream"};
        // The header announces 65536 bytes, but only 1000 are sent before the server closes, so
        // the client sees a body shorter than promised.
        r.cutAfter = 1000;
        return r;
    });
    QVERIFY(server.start());
    HttpClient http;
    QString error;
    try {
        net::testing::waitFor(http.get(QUrl(server.baseUrl() + "/file")));
    } catch (const NetworkError& e) {
        error = QString::fromUtf8(e.what());
    }
    QVERIFY2(error.startsWith("The server's answer was cut off: "), qPrintable(error));
}

// A compressed answer announces the compressed length, which for a small body
// is more than the body itself: it is whole all the same.
void TestHttpClient::compressedBodyIsWhole() {
    const QByteArray body = "{}";
    const QByteArray deflated = qCompress(body).mid(4);  // the zlib stream, without Qt's length prefix
    QVERIFY(deflated.size() > body.size());
    FakeHttpServer server([deflated](const FakeRequest&) {
        FakeResponse r{200, deflated};
        r.contentEncoding = "deflate";
        return r;
    });
    QVERIFY(server.start());
    HttpClient http;
    const HttpResponse r = net::testing::waitFor(http.get(QUrl(server.baseUrl() + "/small")));
    QCOMPARE(r.status, 200);
    // The client hands back the inflated "{}", not the deflate bytes that went over the wire.
    QCOMPARE(r.body, body);
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication, whose event loop the waitFor calls run
// on.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
