/*
 * Keeps a backend sign-in session. A Google credential is exchanged at the sign-in endpoint for an
 * ID token and a refresh token, the session is kept as compact JSON in a secure store, and a
 * single-shot timer renews the ID token before it expires. start loads any kept session once;
 * setSession is the one place a live session changes, saving it, rearming the timer, and
 * signalling only when the user changes. Renewals are serialised through renewing_ and the
 * renewalDone signal. AuthStateNotifier turns the auth-state signal into a state value, and the
 * providers build both objects.
 */
#include "core/services/backend_auth_service.h"

#include "core/config/app_config.h"
#include "core/providers/google_sign_in_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/service_registry_provider.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "os/protected_file_store.h"
#include "prefs/preferences.h"
#include "state/task.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

#include <limits>

namespace venkora {

namespace {

// Five minutes in milliseconds: the wait before another try after a renewal failed for a reason
// other than a refusal.
constexpr int kRetryAfterFailureMs = 5 * 60 * 1000;

QString describe(int status, const QString& code) {
    // Example: status 400 with code INVALID_REFRESH_TOKEN puts that code in the text; with no code
    // the text reads "HTTP 400".
    const QString what = code.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : code;
    return QStringLiteral("Exception: Server login menolak permintaan (%1).").arg(what);
}

// The backend's error code from an error answer; only a plain code word is
// taken, never free text of the server.
QString errorCodeOf(const net::HttpResponse& r) {
    const QString message =
        r.jsonObject().value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
    // Anchored at the start and limited to 64 upper-case letters or underscores. "TOKEN_EXPIRED :
    // detail" yields TOKEN_EXPIRED, while a message starting in lower case yields an empty code.
    static const QRegularExpression word(QStringLiteral("^([A-Z_]{1,64})"));
    const auto m = word.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

QUrl withKey(QUrl url, const QString& apiKey) {
    // The key is added to whatever query the URL already carries.
    QUrlQuery q(url);
    q.addQueryItem(QStringLiteral("key"), apiKey);
    url.setQuery(q);
    return url;
}

qint64 secondsOf(const QJsonValue& v) {
    // The services send the lifetime as text ("3600") or as a number.
    if (v.isString()) return v.toString().toLongLong();
    // A number is truncated toward zero. A missing value, or text that is not an integer, gives 0,
    // so the session expires now and the renewal timer fires at once.
    return qint64(v.toDouble());
}

}  // namespace

BackendAuthError::BackendAuthError(int status, const QString& code)
    : std::runtime_error(describe(status, code).toStdString()), status_(status), code_(code) {}

BackendAuth::BackendAuth(std::optional<BackendAuthOptions> options, std::shared_ptr<os::SecureStore> store,
                         QString unavailable)
    : options_(std::move(options)), store_(std::move(store)), unavailable_(std::move(unavailable)) {
    // Single-shot: each scheduleRenewal arms exactly one firing.
    renewTimer_.setSingleShot(true);
    connect(&renewTimer_, &QTimer::timeout, this, &BackendAuth::renewInBackground);
}

BackendAuth::~BackendAuth() = default;

BackendAuthOptions BackendAuth::optionsFor(const QString& apiKey) {
    BackendAuthOptions o;
    o.apiKey = apiKey;
    o.signInUrl = QUrl(AppConfig::backendAuthBaseUrl() + QStringLiteral("/v1/accounts:signInWithIdp"));
    o.tokenUrl = QUrl(AppConfig::backendTokenBaseUrl() + QStringLiteral("/v1/token"));
    return o;
}

void BackendAuth::start() {
    // Later calls do nothing, so a kept session is loaded only once.
    if (started_) return;
    std::optional<Session> kept;
    if (options_ && store_) {
        if (const auto bytes = store_->read(QString::fromLatin1(kSessionName))) {
            // Unreadable JSON gives an empty object and so an empty uid, and the session is
            // dropped below.
            const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
            Session s;
            s.user.uid = o.value(QStringLiteral("uid")).toString();
            s.user.email = o.value(QStringLiteral("email")).toString();
            s.user.displayName = o.value(QStringLiteral("displayName")).toString();
            s.user.photoUrl = o.value(QStringLiteral("photoUrl")).toString();
            s.idToken = o.value(QStringLiteral("idToken")).toString();
            s.refreshToken = o.value(QStringLiteral("refreshToken")).toString();
            s.expiresAt =
                QDateTime::fromSecsSinceEpoch(qint64(o.value(QStringLiteral("expiresAt")).toDouble()), Qt::UTC);
            // A kept session needs both a uid and a refresh token; an empty ID token is accepted,
            // since a renewal fetches a new one.
            if (!s.user.uid.isEmpty() && !s.refreshToken.isEmpty()) kept = s;
        }
    }
    // Assigned directly rather than through setSession, so nothing is written back and no
    // authStateChanged is emitted.
    session_ = kept;
    user_ = kept ? std::optional<BackendUser>(kept->user) : std::nullopt;
    started_ = true;
    scheduleRenewal();
}

void BackendAuth::setSession(std::optional<Session> s) {
    // The user is compared before and after, so a token renewal for the same user stays quiet
    // while sign-in and sign-out emit.
    const std::optional<BackendUser> before = user_;
    session_ = std::move(s);
    user_ = session_ ? std::optional<BackendUser>(session_->user) : std::nullopt;
    save();
    scheduleRenewal();
    if (before != user_) emit authStateChanged();
}

void BackendAuth::save() const {
    if (!store_) return;
    const QString name = QString::fromLatin1(kSessionName);
    if (!session_) {
        // A failed removal is only logged; the session is already cleared in memory.
        if (!store_->remove(name)) qWarning("backend auth: the kept session could not be removed");
        return;
    }
    const Session& s = *session_;
    const QJsonObject o{{QStringLiteral("uid"), s.user.uid},
                        {QStringLiteral("email"), s.user.email},
                        {QStringLiteral("displayName"), s.user.displayName},
                        {QStringLiteral("photoUrl"), s.user.photoUrl},
                        {QStringLiteral("idToken"), s.idToken},
                        {QStringLiteral("refreshToken"), s.refreshToken},
                        {QStringLiteral("expiresAt"), double(s.expiresAt.toSecsSinceEpoch())}};
    const os::ServiceResult r = store_->write(name, QJsonDocument(o).toJson(QJsonDocument::Compact));
    // A failed write is only logged; the session still works until the program ends.
    if (!r.ok) qWarning().noquote() << "backend auth: the session is kept for this run only:" << r.message;
}

void BackendAuth::scheduleRenewal() {
    renewTimer_.stop();
    if (!session_ || !options_) return;
    // Example: a token expiring in 3600 s fires after 3600 minus kRenewMarginSecs seconds. A due
    // time already past clamps to 0 and fires at once, and the int limit caps very long delays.
    const qint64 dueIn = now_().secsTo(session_->expiresAt) - kRenewMarginSecs;
    const qint64 ms = std::clamp<qint64>(dueIn * 1000, 0, std::numeric_limits<int>::max());
    renewTimer_.start(int(ms));
}

void BackendAuth::renewInBackground() {
    // The guard lets the coroutine see that this object was destroyed before or during the
    // renewal.
    QPointer<BackendAuth> self(this);
    state::spawn(
        [self]() -> QCoro::Task<> {
            if (!self) co_return;
            try {
                auto run = self->renew();
                co_await run;
            } catch (const BackendAuthError& e) {
                // A refusal has already cleared the session, so no retry is armed; other backend
                // errors retry after five minutes.
                if (self && !e.isRefusal()) self->renewTimer_.start(kRetryAfterFailureMs);
                qDebug("backend auth: the session could not be renewed: %s", e.what());
            } catch (const std::exception& e) {
                // Offline: the user stays signed in; try again later.
                if (self) self->renewTimer_.start(kRetryAfterFailureMs);
                qDebug("backend auth: the session could not be renewed: %s", e.what());
            }
        },
        "renew the backend session");
}

QCoro::Task<void> BackendAuth::renew() {
    if (!session_ || !options_) co_return;
    if (renewing_) {
        // One renewal at a time; a second caller waits for the first.
        while (renewing_) co_await qCoro(this, &BackendAuth::renewalDone);
        co_return;
    }
    // Set before the first await, so a concurrent caller sees it and waits on renewalDone.
    renewing_ = true;
    QPointer<BackendAuth> self(this);
    // The uid is kept so the answer can be discarded if the user changed while the request ran.
    const QString uid = session_->user.uid;
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), session_->refreshToken);
    net::HttpResponse r;
    try {
        auto call = http_.postForm(withKey(options_->tokenUrl, options_->apiKey), form);
        r = co_await call;
    } catch (...) {
        // Waiters are released before the error reaches the caller, but only while this object
        // still exists.
        if (self) {
            renewing_ = false;
            emit renewalDone();
        }
        throw;
    }
    // If this object was destroyed during the request, none of its members may be touched.
    if (!self) co_return;
    renewing_ = false;
    emit renewalDone();
    if (!session_ || session_->user.uid != uid) co_return;  // signed out or another user meanwhile
    if (!r.isSuccess()) {
        const BackendAuthError error(r.status, errorCodeOf(r));
        if (error.isRefusal()) setSession(std::nullopt);  // the session itself was refused
        throw error;
    }
    const QJsonObject o = r.jsonObject();
    Session next = *session_;
    next.idToken = o.value(QStringLiteral("id_token")).toString();
    const QString refresh = o.value(QStringLiteral("refresh_token")).toString();
    // The token service may leave out a new refresh token; the old one is kept then.
    if (!refresh.isEmpty()) next.refreshToken = refresh;
    next.expiresAt = now_().addSecs(secondsOf(o.value(QStringLiteral("expires_in"))));
    // Thrown before setSession, so an answer without an ID token leaves the session unchanged.
    if (next.idToken.isEmpty()) throw BackendAuthError(r.status, QStringLiteral("INVALID_RESPONSE"));
    setSession(next);
}

QCoro::Task<QString> BackendAuth::idToken(bool forceRefresh) {
    if (!session_) co_return QString();
    // Renews when forced or when the token expires within the renewal margin; a renewal error
    // propagates to the caller.
    if (forceRefresh || now_().secsTo(session_->expiresAt) <= kRenewMarginSecs) {
        auto run = renew();
        co_await run;
    }
    // Read again after the wait, since a refused renewal clears the session.
    co_return session_ ? session_->idToken : QString();
}

QCoro::Task<BackendUser> BackendAuth::signInWithGoogle(QString idToken, QString accessToken) {
    // Without backend options, sign-in fails with the explanation text built by the provider.
    if (!options_) throw SignInError(unavailable_);
    QUrlQuery post;
    if (!idToken.isEmpty()) post.addQueryItem(QStringLiteral("id_token"), idToken);
    if (!accessToken.isEmpty()) post.addQueryItem(QStringLiteral("access_token"), accessToken);
    post.addQueryItem(QStringLiteral("providerId"), QStringLiteral("google.com"));
    // The Google credential travels form-encoded inside the JSON postBody field; an empty token is
    // left out of the form.
    const QJsonObject body{{QStringLiteral("postBody"), QString::fromLatin1(net::HttpClient::encodeForm(post))},
                           {QStringLiteral("requestUri"), QStringLiteral("http://localhost")},
                           {QStringLiteral("returnIdpCredential"), true},
                           {QStringLiteral("returnSecureToken"), true}};
    QPointer<BackendAuth> self(this);
    auto call = http_.postJson(withKey(options_->signInUrl, options_->apiKey), body);
    const net::HttpResponse r = co_await call;
    if (!r.isSuccess()) throw BackendAuthError(r.status, errorCodeOf(r));
    const QJsonObject o = r.jsonObject();
    Session s;
    s.user.uid = o.value(QStringLiteral("localId")).toString();
    s.user.email = o.value(QStringLiteral("email")).toString();
    s.user.displayName = o.value(QStringLiteral("displayName")).toString();
    s.user.photoUrl = o.value(QStringLiteral("photoUrl")).toString();
    s.idToken = o.value(QStringLiteral("idToken")).toString();
    s.refreshToken = o.value(QStringLiteral("refreshToken")).toString();
    if (s.user.uid.isEmpty() || s.idToken.isEmpty() || s.refreshToken.isEmpty())
        throw BackendAuthError(r.status, QStringLiteral("INVALID_RESPONSE"));
    // Checked before members are touched, since the object may have been destroyed while the
    // request ran; the checks above use only locals.
    if (!self) throw SignInError(QStringLiteral("Layanan login sudah ditutup."));
    s.expiresAt = now_().addSecs(secondsOf(o.value(QStringLiteral("expiresIn"))));
    setSession(s);
    co_return s.user;
}

void BackendAuth::signOut() { setSession(std::nullopt); }

AuthStateNotifier::AuthStateNotifier(std::shared_ptr<BackendAuth> auth) : auth_(std::move(auth)) {
    // Every auth-state change rebuilds the state value, which reads the current user again.
    connect(auth_.get(), &BackendAuth::authStateChanged, this, [this] { rebuild(); });
}

state::AsyncValue<std::optional<BackendUser>> AuthStateNotifier::build() {
    // Reports loading until start has run.
    if (!auth_->hasStarted()) return state::AsyncValue<std::optional<BackendUser>>::loading();
    return state::AsyncValue<std::optional<BackendUser>>::data(auth_->currentUser());
}

const state::Provider<BackendAuth> backendAuthProvider([](state::Ref& ref) {
    std::shared_ptr<os::ServiceRegistry> registry = ref.read(serviceRegistryProvider);
    std::shared_ptr<os::SecureStore> store;
    if (auto* hosted = registry->lookup<os::SecureStore>(QString::fromLatin1(os::plugins::kBackendAuth))) {
        // The aliasing constructor shares ownership of the registry instead of owning the hosted
        // store.
        store = std::shared_ptr<os::SecureStore>(registry, hosted);  // lives as long as the registry
    } else {
        const auto prefs = ref.read(preferencesProvider);
        // Without a hosted store, sessions go to a protected file store in the folder of the
        // preference file.
        store = std::make_shared<os::ProtectedFileStore>(QFileInfo(prefs->filePath()).absolutePath());
    }
    const AppConfig& config = AppConfig::instance();
    std::optional<BackendAuthOptions> options;
    QString unavailable;
    // Without a backend configuration, options stay empty and signInWithGoogle throws the
    // unavailable text.
    if (const auto backend = config.backend()) {
        options = BackendAuth::optionsFor(backend->apiKey);
    } else {
        // The user is told plainly; what is missing, and where it is set,
        // the start of the program writes to standard error.
        // A secrets file that is there but refused says why, so that the user can mend it.
        unavailable =
            config.fileProblem().isEmpty()
                ? QStringLiteral("Login belum dikonfigurasi pada aplikasi ini. Hubungi penyedia aplikasi Anda.")
                : QStringLiteral("Login tidak dapat dipakai: ") + config.fileProblem();
    }
    auto auth = std::make_shared<BackendAuth>(options, store, unavailable);
    // Started here, so any kept session is loaded before the provider's value is read.
    auth->start();
    return auth;
});

const state::Provider<AuthStateNotifier> authStateProvider([](state::Ref& ref) {
    return std::make_shared<AuthStateNotifier>(ref.watch(backendAuthProvider));
});

}  // namespace venkora
