/*
 * Drives the desktop Google sign-in from start to end against the fakes a Fixture holds: a browser
 * that records the pages it opens, Google's token endpoint, the backend sign-in endpoint, a
 * preferences store and a session store. Each test builds a GoogleAuthService from the fixture's
 * sign-in and backend auth, runs signInWithGoogle or signOut through nt::waitFor, and then checks
 * the requests the fakes received and what storage holds afterwards. Loopback port 8000 is shared
 * by the whole machine, so init waits for it to be free before every test, and several tests check
 * that the flow releases it. The last tests put the service inside the app's scope to follow
 * router rebuilds and the account card.
 */
#include "signin_fixture.h"

#include "core/router/app_router.h"
#include "core/router/route_paths.h"
#include "features/settings/account_info.h"
#include "router/router.h"
#include "venkora_app.h"
#include "common/wait.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

using namespace venkora;
using namespace signin_test;
#include <QSignalSpy>
namespace nt = net::testing;

namespace {

// Tries to bind localhost:8000. The probe server is destroyed on return, so a true result leaves
// the port free again for the sign-in's own listener.
bool portIsFree() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 8000);
}

// The application's router over plain pages for the paths the redirect uses.
router::RouterConfig plainTable(state::Scope&, router::Redirect redirect) {
    // Every path gets the same page builder, so tests learn where the router stands only from
    // location() and the page's object name. Only the redirect comes from the app, which keeps the
    // sign-in routing rules under test.
    router::RouterConfig c;
    c.initialLocation = routes::splash;
    // Each page is a label whose text and object name are its own path, so the page on screen can
    // be found by path.
    auto page = [](const router::RouteState& s) -> QWidget* {
        auto* l = new QLabel(s.path);
        l->setObjectName(s.path);
        return l;
    };
    for (const QString& p : {routes::splash, routes::googleLogin, routes::dashboard}) c.routes.push_back({p, page});
    c.redirect = std::move(redirect);
    c.redirectLimit = 5;
    return c;
}

}  // namespace

// Every slot builds a fresh Fixture, so no stored token or kept session carries over from one test
// to the next. Tests that need a second setup create a second Fixture for the same reason.
class TestGoogleSignIn : public QObject {
    Q_OBJECT
private slots:
    // The sign-in's loopback port is the machine's: another program (a second test run on the
    // same machine) may hold it for a while.
    void init() { QTRY_VERIFY_WITH_TIMEOUT(portIsFree(), 60000); }
    void firstSignInStoresProtectedCredentials();
    void storedCredentialsNeedNoBrowser();
    void legacyPlainTokenIsRewrittenProtected();
    void keptBackendSessionSurvivesARestart();
    void refusedBackendSignInRenewsOnceAndRetries();
    void failedRenewalClearsTokenAndOpensTheBrowser();
    void abandonedOrDeniedSignInGivesNone_data();
    void abandonedOrDeniedSignInGivesNone();
    void flowThatCannotStartIsAnError();
    void missingSettingsSayWhat();
    void signInAndOutRestartTheRouter();
    void accountCardShowsTheBackendUser();
};

// A first sign-in with nothing stored: the browser opens once, the code is exchanged once and the
// backend is called once. The test then checks the exact parameters of each of these steps, and
// that the token and the session are stored protected.
void TestGoogleSignIn::firstSignInStoresProtectedCredentials() {
    Fixture f;
    GoogleAuthService service(f.makeSignIn(), f.makeAuth());
    // A notifier rebuilt before any sign-in holds a loaded value that contains no user, which
    // differs from a state that has not loaded.
    AuthStateNotifier states(service.auth);
    states.rebuild();
    QVERIFY(states.state().hasValue() && !states.state().value().has_value());
    QVERIFY(!service.isSignedIn());

    // waitFor blocks until the sign-in yields an optional user. The fake browser completes the
    // redirect itself, so nobody has to act.
    const auto user = nt::waitFor(service.signInWithGoogle());
    QVERIFY(user.has_value());
    QCOMPARE(user->uid, QString("uid-1"));
    QCOMPARE(user->email, QString("budi@example.com"));
    QCOMPARE(user->displayName, QString("Budi Santoso"));
    QVERIFY(service.isSignedIn());
    QVERIFY(states.state().value().has_value());
    QCOMPARE(states.state().value()->uid, QString("uid-1"));

    // The browser was sent to Google's page with the fixed parameters.
    QCOMPARE(f.browser.opened.size(), 1);
    // client_id, redirect_uri and scope are compared fully decoded because they contain characters
    // that the URL encodes.
    const QUrlQuery q(f.browser.opened[0]);
    QCOMPARE(f.browser.opened[0].path(), QString("/o/oauth2/v2/auth"));
    QCOMPARE(q.queryItemValue("client_id", QUrl::FullyDecoded), QString("client-1.apps.example"));
    QCOMPARE(q.queryItemValue("response_type"), QString("code"));
    QCOMPARE(q.queryItemValue("redirect_uri", QUrl::FullyDecoded), QString("http://localhost:8000"));
    QCOMPARE(q.queryItemValue("scope", QUrl::FullyDecoded),
             QString("email https://www.googleapis.com/auth/drive.file"));
    QCOMPARE(q.queryItemValue("access_type"), QString("offline"));
    // state and code_challenge are random on every run, so only their presence is checked.
    QVERIFY(!q.queryItemValue("state").isEmpty());
    QVERIFY(!q.queryItemValue("code_challenge").isEmpty());

    // The code went to Google's token endpoint with the secret and verifier.
    QCOMPARE(f.google.requests.size(), 1);
    // The token request is a form body, so it is parsed as a query string to read its fields.
    const QUrlQuery form(QString::fromUtf8(f.google.requests[0].body));
    QCOMPARE(f.google.requests[0].path(), QString("/token"));
    QCOMPARE(form.queryItemValue("grant_type"), QString("authorization_code"));
    QCOMPARE(form.queryItemValue("code", QUrl::FullyDecoded), QString("4/0AcodeFromGoogle"));
    QCOMPARE(form.queryItemValue("client_secret", QUrl::FullyDecoded), QString("GOCSPX-secret-of-35-characters-xyz"));
    QCOMPARE(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), QString("http://localhost:8000"));
    QVERIFY(!form.queryItemValue("code_verifier").isEmpty());

    // `token` is not readable JSON; opened, it holds the five fields.
    const QString raw = f.prefs->getString("token").value_or(QString());
    // The stored text must not parse as JSON and must not contain the access token in clear. Only
    // f.storedToken, which opens the protected form, can see the fields.
    QVERIFY(!raw.isEmpty());
    QVERIFY(QJsonDocument::fromJson(raw.toUtf8()).isNull());
    QVERIFY(!raw.contains("ya29"));
    const QJsonObject token = f.storedToken().value_or(QJsonObject());
    // QJsonObject::keys() comes back sorted, so this comparison also proves that no sixth field
    // was stored.
    QCOMPARE(token.keys(), (QStringList{"access_token", "id_token", "refresh_token", "scope", "token_type"}));
    QCOMPARE(token["access_token"].toString(), QString("ya29.A"));
    QCOMPARE(token["refresh_token"].toString(), QString("1//R"));
    // The scope that went to the browser as one space-separated string is stored as a two-element
    // JSON array.
    QCOMPARE(token["scope"].toArray(), (QJsonArray{"email", "https://www.googleapis.com/auth/drive.file"}));
    QCOMPARE(token["token_type"].toString(), QString("Bearer"));
    QCOMPARE(token["id_token"].toString(), QString("eyJ.google.id"));

    // The backend got Google's tokens, with the API key.
    QCOMPARE(f.backend.requests.size(), 1);
    const FakeRequest& b = f.backend.requests[0];
    QCOMPARE(b.path(), QString("/v1/accounts:signInWithIdp"));
    QCOMPARE(b.query().queryItemValue("key"), kApiKey);
    // The backend body nests Google's tokens as a URL-encoded postBody string inside the JSON, so
    // it is parsed a second time.
    const QUrlQuery post(b.json()["postBody"].toString());
    QCOMPARE(post.queryItemValue("id_token"), QString("eyJ.google.id"));
    QCOMPARE(post.queryItemValue("access_token"), QString("ya29.A"));
    QCOMPARE(post.queryItemValue("providerId"), QString("google.com"));
    QCOMPARE(b.json()["returnSecureToken"].toBool(), true);

    // The backend session is kept, protected.
    QFile session(f.sessionStore->pathOf(BackendAuth::kSessionName));
    // The session file is read raw: the backend's refresh token must not appear in it in clear.
    QVERIFY(session.open(QIODevice::ReadOnly));
    QVERIFY(!session.readAll().contains("AMf-r1"));
    // Once the flow has ended, the loopback listener has closed and the port can be bound again.
    QVERIFY(portIsFree());
}

// With a token already stored, sign-in skips both the browser and Google's endpoint, and the
// stored access token goes straight to the backend.
void TestGoogleSignIn::storedCredentialsNeedNoBrowser() {
    Fixture f;
    f.storeToken(Fixture::sampleToken());
    GoogleAuthService service(f.makeSignIn(), f.makeAuth());
    QVERIFY(nt::waitFor(service.signInWithGoogle()).has_value());
    QVERIFY(f.browser.opened.isEmpty());
    QVERIFY(f.google.requests.isEmpty());
    QCOMPARE(QUrlQuery(f.backend.requests[0].json()["postBody"].toString()).queryItemValue("access_token"),
             QString("ya29.OLD"));
}

// A token stored as plain JSON is still accepted. Reading it rewrites it in the protected form,
// whose stored text starts with vkdp1:, while its decoded content stays equal to the sample token.
void TestGoogleSignIn::legacyPlainTokenIsRewrittenProtected() {
    Fixture f;
    f.storeToken(Fixture::sampleToken(), /*protectIt=*/false);
    auto signIn = f.makeSignIn();
    const auto credentials = nt::waitFor(signIn->desktopClient().signIn());
    QVERIFY(credentials.has_value());
    QCOMPARE(credentials->accessToken, QString("ya29.OLD"));
    QCOMPARE(credentials->scope, (QStringList{"email", "https://www.googleapis.com/auth/drive.file"}));
    QVERIFY(f.browser.opened.isEmpty());
    QVERIFY(f.prefs->getString("token")->startsWith("vkdp1:"));
    QCOMPARE(f.storedToken().value_or(QJsonObject()), Fixture::sampleToken());

    // A value that reads as nothing counts as absent: the browser opens.
    f.prefs->setString("token", "{not json");
    // The unreadable value is treated as no token at all, so the full browser flow runs and a user
    // still comes back.
    QVERIFY(nt::waitFor(signIn->desktopClient().signIn()).has_value());
    QCOMPARE(f.browser.opened.size(), 1);
}

// Three starts of BackendAuth run over one session store with a controlled clock: at once with a
// fresh id token, two hours on with a renewal due, and two hours further with a renewal that is
// refused.
void TestGoogleSignIn::keptBackendSessionSurvivesARestart() {
    Fixture f;
    {
        // This service signs in and is destroyed at the end of the block, so only the kept session
        // reaches the later starts.
        GoogleAuthService service(f.makeSignIn(), f.makeAuth());
        QVERIFY(nt::waitFor(service.signInWithGoogle()).has_value());
    }
    // before counts the sign-in's own backend calls, so the later checks see only new requests.
    // The clock lambdas capture clock by reference, so moving it changes what every later
    // BackendAuth reads.
    const int before = f.backend.requests.size();
    QDateTime clock = QDateTime::currentDateTimeUtc();

    // Next start, token still valid: signed in, nothing sent.
    {
        BackendAuth auth(f.backendOptions(), f.sessionStore);
        auth.setClock([&] { return clock; });
        auth.start();
        QVERIFY(auth.currentUser().has_value());
        QCOMPARE(auth.currentUser()->email, QString("budi@example.com"));
        // A renewal found due at start is sent from the zero-time timer start() sets; a
        // zero-time timer of the test, started after it, fires once that one has.
        QVERIFY(venkora::testing::queuedWorkRan());
        // No request went out after start(): a fresh session restores the user from storage alone.
        QCOMPARE(f.backend.requests.size(), before);
        QCOMPARE(nt::waitFor(auth.idToken()), QString("backend.id.1"));
        // idToken is answered from the kept session, still without a request.
        QCOMPARE(f.backend.requests.size(), before);
    }
    // Two hours later the id token is due: one renewal, still the same user.
    clock = clock.addSecs(7200);
    {
        // 7200 s after the first sign-in, the stored id token is due, so start() leads to exactly
        // one refresh request with the kept refresh token.
        BackendAuth auth(f.backendOptions(), f.sessionStore);
        auth.setClock([&] { return clock; });
        QSignalSpy changes(&auth, &BackendAuth::authStateChanged);
        auth.start();
        QVERIFY(auth.currentUser().has_value());
        // A wait is needed here because the renewal goes out from the queued timer, not inside
        // start().
        WAIT_COMPARE(f.backend.requests.size(), before + 1);
        const FakeRequest& r = f.backend.requests.last();
        QCOMPARE(r.path(), QString("/v1/token"));
        QCOMPARE(r.form().queryItemValue("grant_type"), QString("refresh_token"));
        QCOMPARE(r.form().queryItemValue("refresh_token"), QString("AMf-r1"));
        QCOMPARE(nt::waitFor(auth.idToken()), QString("backend.id.2"));
        // A renewal that keeps the same user emits no authStateChanged.
        QCOMPARE(changes.size(), 0);
    }
    // A renewal the backend refuses ends the session.
    clock = clock.addSecs(7200);
    // From here on, the fake backend token endpoint refuses with TOKEN_EXPIRED.
    f.backendTokenAnswer = Fixture::refusal("TOKEN_EXPIRED");
    BackendAuth auth(f.backendOptions(), f.sessionStore);
    auth.setClock([&] { return clock; });
    QSignalSpy changes(&auth, &BackendAuth::authStateChanged);
    auth.start();
    // The refusal signs the user out, emits exactly one state change and deletes the stored
    // session.
    WAIT_VERIFY(!auth.currentUser().has_value());
    QCOMPARE(changes.size(), 1);
    QVERIFY(!f.sessionStore->read(BackendAuth::kSessionName).has_value());
}

// The first backend sign-in is refused. The service then renews Google's token once through the
// refresh_token grant and retries with the new access token, and the retry succeeds without a
// browser.
void TestGoogleSignIn::refusedBackendSignInRenewsOnceAndRetries() {
    Fixture f;
    f.storeToken(Fixture::sampleToken());
    // signInAnswers are the backend's replies in the order given: a refusal, then a user.
    f.signInAnswers = {Fixture::refusal("INVALID_IDP_RESPONSE : token expired"), Fixture::userAnswer()};
    GoogleAuthService service(f.makeSignIn(), f.makeAuth());
    QVERIFY(nt::waitFor(service.signInWithGoogle()).has_value());
    QVERIFY(f.browser.opened.isEmpty());
    QCOMPARE(f.google.requests.size(), 1);
    const QUrlQuery form(QString::fromUtf8(f.google.requests[0].body));
    QCOMPARE(form.queryItemValue("grant_type"), QString("refresh_token"));
    QCOMPARE(form.queryItemValue("refresh_token", QUrl::FullyDecoded), QString("1//R"));
    QCOMPARE(f.backend.requests.size(), 2);
    QCOMPARE(QUrlQuery(f.backend.requests[1].json()["postBody"].toString()).queryItemValue("access_token"),
             QString("ya29.B"));
    // The renewed token is kept; the refresh token and scopes carry on.
    const QJsonObject token = f.storedToken().value_or(QJsonObject());
    // The renewed access token replaces the stored one, while the refresh token and both scopes
    // are kept from the earlier stored token.
    QCOMPARE(token["access_token"].toString(), QString("ya29.B"));
    QCOMPARE(token["refresh_token"].toString(), QString("1//R"));
    QCOMPARE(token["scope"].toArray().size(), 2);

    // Refused again after the renewal: the error reaches the caller.
    Fixture g;
    // With only a refusal queued, the retry after the renewal is refused as well. The second
    // refusal reaches the caller as an exception whose Indonesian text names the backend's reason
    // in parentheses.
    g.storeToken(Fixture::sampleToken());
    g.signInAnswers = {Fixture::refusal("INVALID_IDP_RESPONSE")};
    GoogleAuthService again(g.makeSignIn(), g.makeAuth());
    QString message;
    try {
        nt::waitFor(again.signInWithGoogle());
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    QCOMPARE(message, QString("Exception: Server login menolak permintaan (INVALID_IDP_RESPONSE)."));
    // Two backend calls were made, the first try and the single retry: a second refusal does not
    // lead to another renewal.
    QCOMPARE(g.backend.requests.size(), 2);
    QVERIFY(!again.isSignedIn());
}

// The backend refuses, and Google rejects the refresh with invalid_grant. The stored token is then
// dropped and the browser flow runs, and the token from that flow, ya29.A as in the first test, is
// what ends up stored.
void TestGoogleSignIn::failedRenewalClearsTokenAndOpensTheBrowser() {
    Fixture f;
    f.storeToken(Fixture::sampleToken());
    f.signInAnswers = {Fixture::refusal("INVALID_IDP_RESPONSE"), Fixture::userAnswer()};
    f.googleRefreshAnswer = FakeResponse::json(400, {{"error", "invalid_grant"}});
    GoogleAuthService service(f.makeSignIn(), f.makeAuth());
    QVERIFY(nt::waitFor(service.signInWithGoogle()).has_value());
    QCOMPARE(f.browser.opened.size(), 1);
    QCOMPARE(f.storedToken().value_or(QJsonObject())["access_token"].toString(), QString("ya29.A"));

    // When the user then abandons the browser: none, and no token is left.
    Fixture g;
    // A short timeout lets the abandoned browser step end the flow quickly.
    g.timeout = std::chrono::milliseconds(300);
    g.storeToken(Fixture::sampleToken());
    g.signInAnswers = {Fixture::refusal("INVALID_IDP_RESPONSE")};
    g.googleRefreshAnswer = FakeResponse::json(400, {{"error", "invalid_grant"}});
    g.browser.then = Browser::Then::Abandon;
    GoogleAuthService abandoned(g.makeSignIn(), g.makeAuth());
    QVERIFY(!nt::waitFor(abandoned.signInWithGoogle()).has_value());
    // The old token was cleared before the browser opened, so abandoning the page leaves no token
    // behind.
    QVERIFY(!g.prefs->contains("token"));
}

// Both ways of not finishing the browser page are run against the same expectations.
void TestGoogleSignIn::abandonedOrDeniedSignInGivesNone_data() {
    QTest::addColumn<int>("then");
    QTest::newRow("abandoned") << int(Browser::Then::Abandon);
    QTest::newRow("denied") << int(Browser::Then::Deny);
}

// A page that is abandoned or denied ends the flow with no user. No token is stored, the backend
// is never called and the port is released.
void TestGoogleSignIn::abandonedOrDeniedSignInGivesNone() {
    QFETCH(int, then);
    Fixture f;
    // 400 ms bounds how long the flow waits on a page that never answers.
    f.timeout = std::chrono::milliseconds(400);
    f.browser.then = Browser::Then(then);
    GoogleAuthService service(f.makeSignIn(), f.makeAuth());
    QVERIFY(!nt::waitFor(service.signInWithGoogle()).has_value());
    QVERIFY(!f.prefs->contains("token"));
    QVERIFY(f.backend.requests.isEmpty());
    QVERIFY(!service.isSignedIn());
    QVERIFY(portIsFree());
}

// Holding port 8000 before the flow starts makes the loopback listener fail. The error names the
// port, and the browser is never opened.
void TestGoogleSignIn::flowThatCannotStartIsAnError() {
    Fixture f;
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 8000));
    GoogleAuthService service(f.makeSignIn(), f.makeAuth());
    QString message;
    try {
        nt::waitFor(service.signInWithGoogle());
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    QVERIFY2(message.startsWith("Port 8000"), qPrintable(message));
    QVERIFY(f.browser.opened.isEmpty());
}

// Two missing configurations are checked, no OAuth client id and no backend options. Each fails
// before any browser opens, with a message written for the user.
void TestGoogleSignIn::missingSettingsSayWhat() {
    Fixture f;
    // No OAuth client configured.
    GoogleDesktopClient::Options o = SharedGoogleSignIn::defaultOptions(AppConfig::load({}, QString()));
    // A config loaded from nothing gives default options whose client id is empty.
    QVERIFY(o.oauth.clientId.isEmpty());
    // The client is built by hand so that it uses these options together with the fixture's prefs,
    // protector and browser.
    auto client = std::make_shared<GoogleDesktopClient>(o, f.prefs, f.protector,
                                                        [&](const QUrl& u) { return f.browser.open(u); });
    GoogleAuthService noClient(std::make_shared<SharedGoogleSignIn>(client), f.makeAuth());
    QString message;
    // The user reads plain Indonesian; the variables and the settings file
    // to fill in go to standard error.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Google sign-in: .*VENKORA_GOOGLE_CLIENT_ID"));
    try {
        nt::waitFor(noClient.signInWithGoogle());
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    // The user's message must hold neither the secret nor any of the technical words listed below
    // it.
    QVERIFY2(message.startsWith("Exception: Login Google belum dikonfigurasi"), qPrintable(message));
    QVERIFY(!message.contains("GOCSPX"));
    for (const char* technical : {"VENKORA_", "secrets", ".json", "OAuth"})
        QVERIFY2(!message.contains(QLatin1String(technical)), qPrintable(message));
    QVERIFY(f.browser.opened.isEmpty());

    // No backend options: starts signed out; sign-in says so before any browser opens.
    auto unconfigured = std::make_shared<BackendAuth>(std::nullopt, f.sessionStore, "Login belum dikonfigurasi. X");
    // Even with no options, start() marks the auth as started, signed out, and sign-in raises the
    // message given at construction.
    unconfigured->start();
    QVERIFY(unconfigured->hasStarted());
    QVERIFY(!unconfigured->currentUser().has_value());
    GoogleAuthService noBackend(f.makeSignIn(), unconfigured);
    message.clear();
    try {
        nt::waitFor(noBackend.signInWithGoogle());
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    QCOMPARE(message, QString("Exception: Login belum dikonfigurasi. X"));
    QVERIFY(f.browser.opened.isEmpty());
}

// The whole app runs with the real router logic over plain pages, and the test follows
// routerGeneration: every change in sign-in state builds a new router, counted from 1.
void TestGoogleSignIn::signInAndOutRestartTheRouter() {
    Fixture f;
    f.prefs->setBool("sni_data_seeded_v6", true);
    auto scope = std::make_unique<state::Scope>();
    f.overrideIn(*scope);
    // The router provider is replaced so that makeAppRouter builds plainTable's label pages while
    // keeping the app's redirect.
    scope->overrideWith(goRouterProvider, [](state::Ref& ref) { return makeAppRouter(ref, &plainTable); });
    VenkoraApp app(std::move(scope));
    app.resize(900, 600);
    app.show();
    WAIT_COMPARE(app.router()->location(), routes::splash);
    app.router()->go(routes::googleLogin);
    WAIT_COMPARE(app.router()->location(), routes::googleLogin);
    // Navigation alone does not rebuild the router, so this is still the first one.
    QCOMPARE(app.routerGeneration(), 1);

    auto service = app.scope().read(googleAuthServiceProvider);
    QVERIFY(nt::waitFor(service->signInWithGoogle()).has_value());
    QVERIFY(service->isSignedIn());
    // The new sign-in state builds a new router, which starts at /splash.
    WAIT_COMPARE(app.routerGeneration(), 2);
    WAIT_COMPARE(app.router()->location(), routes::splash);
    // Signed in, the login page sends the user on to the dashboard.
    app.router()->go(routes::googleLogin);
    // Once a user is signed in, the redirect sends the login path on to the dashboard.
    WAIT_COMPARE(app.router()->location(), routes::dashboard);

    // Sign-out: session and token gone, a new router, and the next sign-in opens the browser.
    nt::waitFor(service->signOut());
    // signOut clears both the Google token and the backend session.
    QVERIFY(!service->isSignedIn());
    QVERIFY(!f.prefs->contains("token"));
    QVERIFY(!f.sessionStore->read(BackendAuth::kSessionName).has_value());
    // The new router starts on the login page: that is where a sign-out lands.
    WAIT_COMPARE(app.routerGeneration(), 3);
    WAIT_COMPARE(app.router()->location(), routes::googleLogin);
    QVERIFY(nt::waitFor(service->signInWithGoogle()).has_value());
    // The second browser opening shows that the cleared token forced a full flow.
    QCOMPARE(f.browser.opened.size(), 2);
    // Signed in again, the next router starts at /splash as on every start.
    WAIT_COMPARE(app.routerGeneration(), 4);
    WAIT_COMPARE(app.router()->location(), routes::splash);
}

// The reader is a callable that reads the current user on each call, so the one reader follows
// both the sign-in and the sign-out.
void TestGoogleSignIn::accountCardShowsTheBackendUser() {
    Fixture f;
    state::Scope scope;
    f.overrideIn(scope);
    auto reader = scope.read(currentUserReaderProvider);
    // With no user, the card shows placeholder texts and the first letter of the placeholder name.
    AccountCardTexts t = accountCardTexts((*reader)());
    QCOMPARE(t.name, QString("User Venkora"));
    QCOMPARE(t.email, QString("Tidak ada email tertaut"));
    QCOMPARE(t.avatarLetter, QString("U"));

    QVERIFY(nt::waitFor(scope.read(googleAuthServiceProvider)->signInWithGoogle()).has_value());
    t = accountCardTexts((*reader)());
    QCOMPARE(t.name, QString("Budi Santoso"));
    QCOMPARE(t.email, QString("budi@example.com"));
    // avatarLetter is the first letter of the signed-in user's display name.
    QCOMPARE(t.avatarLetter, QString("B"));

    nt::waitFor(scope.read(googleAuthServiceProvider)->signOut());
    QCOMPARE(accountCardTexts((*reader)()).name, QString("User Venkora"));
}

QTEST_MAIN(TestGoogleSignIn)
#include "test_google_sign_in.moc"
