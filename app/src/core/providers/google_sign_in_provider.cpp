/*
 * Implements desktop Google sign-in over a loopback OAuth flow, keeping credentials in the
 * preferences store sealed by a DataProtector. signIn returns stored credentials when there are
 * any; otherwise it opens the browser and converts the token answer. refresh renews through the
 * stored refresh token and signs out on any failure. Both persist through store(), which writes
 * asynchronously and only in protected form. The providers at the end wire the client to the
 * preferences, the protector and the URL opener found in the service registry.
 */
#include "core/providers/google_sign_in_provider.h"

#include "core/providers/preferences_provider.h"
#include "core/providers/service_registry_provider.h"
#include "os/data_protector.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "prefs/preferences.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace venkora {

namespace {

// These two pages are shown in the browser tab after the loopback redirect, on success and on
// failure; they are fixed and carry no token.
const QByteArray kSuccessPage = QByteArrayLiteral(
    "<!doctype html><html lang=\"id\"><head><meta charset=\"utf-8\"><title>Venkora</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:15%;color:#004d40\">"
    "<h2>Login berhasil.</h2><p>Silakan kembali ke aplikasi Venkora.</p></body></html>");
const QByteArray kFailurePage = QByteArrayLiteral(
    "<!doctype html><html lang=\"id\"><head><meta charset=\"utf-8\"><title>Venkora</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:15%;color:#b71c1c\">"
    "<h2>Login gagal.</h2><p>Silakan kembali ke aplikasi Venkora dan coba lagi.</p></body></html>");

// Sets *bad instead of throwing, so that fromJson can collect every problem and answer with one
// nullopt; a missing or null key is not a problem.
std::optional<QString> optionalText(const QJsonObject& o, const QString& key, bool* bad) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) {
        *bad = true;
        return std::nullopt;
    }
    return v.toString();
}

// Writes an absent optional as JSON null, which optionalText reads back as nullopt, so toJson and
// fromJson round-trip.
QJsonValue orNull(const std::optional<QString>& s) { return s ? QJsonValue(*s) : QJsonValue(QJsonValue::Null); }

}  // namespace

QJsonObject GoogleCredentials::toJson() const {
    return {{QStringLiteral("access_token"), accessToken},
            {QStringLiteral("refresh_token"), orNull(refreshToken)},
            {QStringLiteral("scope"), QJsonArray::fromStringList(scope)},
            {QStringLiteral("token_type"), orNull(tokenType)},
            {QStringLiteral("id_token"), orNull(idToken)}};
}

std::optional<GoogleCredentials> GoogleCredentials::fromJson(const QJsonObject& o) {
    GoogleCredentials c;
    bool bad = false;
    // access_token is read leniently: a missing or non-string value becomes empty and is then
    // rejected by the isEmpty test below.
    c.accessToken = o.value(QStringLiteral("access_token")).toString();
    c.refreshToken = optionalText(o, QStringLiteral("refresh_token"), &bad);
    c.tokenType = optionalText(o, QStringLiteral("token_type"), &bad);
    c.idToken = optionalText(o, QStringLiteral("id_token"), &bad);
    const QJsonValue scope = o.value(QStringLiteral("scope"));
    if (scope.isArray()) {
        for (const QJsonValue& s : scope.toArray()) {
            if (!s.isString()) bad = true;
            // A non-string entry is still appended, as an empty string, but it marks the object
            // bad, so the result is discarded anyway.
            c.scope << s.toString();
        }
    } else if (!scope.isUndefined() && !scope.isNull()) {
        bad = true;
    }
    if (bad || c.accessToken.isEmpty()) return std::nullopt;
    return c;
}

std::optional<GoogleCredentials> GoogleCredentials::fromTokenAnswer(const QJsonObject& o) {
    QJsonObject copy = o;
    // The token answer gives the scope as one space-separated string, so "email openid" becomes
    // ["email", "openid"]. A missing scope yields an empty array, which fromJson accepts.
    const QString scope = o.value(QStringLiteral("scope")).toString();
    copy.insert(QStringLiteral("scope"), QJsonArray::fromStringList(scope.split(QLatin1Char(' '), Qt::SkipEmptyParts)));
    return fromJson(copy);
}

GoogleDesktopClient::GoogleDesktopClient(Options options, std::shared_ptr<prefs::Preferences> store,
                                         std::shared_ptr<os::DataProtector> protector,
                                         net::LoopbackOAuthFlow::UrlOpener opener)
    : options_(std::move(options)),
      prefs_(std::move(store)),
      protector_(std::move(protector)),
      opener_(std::move(opener)) {}

std::optional<GoogleCredentials> GoogleDesktopClient::storedCredentials() const {
    // A missing key and an empty string both mean signed out.
    const QString value = prefs_->getString(QString::fromLatin1(kTokenKey)).value_or(QString());
    if (value.isEmpty()) return std::nullopt;
    const QByteArray bytes = value.toUtf8();
    // An entry that cannot be unprotected reads as signed out, but it stays stored until the next
    // store or signOut.
    if (os::DataProtector::looksProtected(bytes)) {
        const auto plain = protector_->unprotect(bytes);
        if (!plain) return std::nullopt;
        return GoogleCredentials::fromJson(QJsonDocument::fromJson(*plain).object());
    }
    // Written in the clear by an earlier version: read it, then protect it.
    const auto legacy = GoogleCredentials::fromJson(QJsonDocument::fromJson(bytes).object());
    // The rewrite goes through store(), so the clear entry is replaced by its protected form; if
    // protecting fails, store removes the entry instead.
    if (legacy) store(*legacy);
    return legacy;
}

void GoogleDesktopClient::store(const GoogleCredentials& c) const {
    QByteArray sealed;
    try {
        sealed = protector_->protect(QJsonDocument(c.toJson()).toJson(QJsonDocument::Compact));
    } catch (const std::exception& e) {
        // Never fall back to the clear: the credentials then last this run only.
        qWarning("Google sign-in: the credentials cannot be protected and are not kept: %s", e.what());
        prefs_->removeAsync(QString::fromLatin1(kTokenKey));
        return;
    }
    // The answer arrives on this thread, from the store, which may be gone by then.
    const std::weak_ptr<prefs::Preferences> store = prefs_;
    // The continuation holds only a weak pointer, so it neither keeps the store alive nor touches
    // a destroyed one; a failed write is only logged.
    prefs_->setAsync(QString::fromLatin1(kTokenKey), QString::fromLatin1(sealed)).then([store](bool written) {
        const auto alive = store.lock();
        if (!written)
            qWarning().noquote() << "Google sign-in: the credentials could not be stored:"
                                 << (alive ? alive->errorString() : QString());
    });
}

QCoro::Task<std::optional<GoogleCredentials>> GoogleDesktopClient::signIn() {
    // Stored credentials are returned without any network call or expiry check.
    if (auto stored = storedCredentials()) co_return stored;
    if (!options_.unavailable.isEmpty()) {
        qWarning().noquote() << "Google sign-in:" << options_.unavailableDetail;
        // SignInError carries the text meant for the user, while the configuration detail goes
        // only to the log.
        throw SignInError(options_.unavailable);
    }
    net::LoopbackOAuthFlow flow(options_.oauth, http_);
    // Only web addresses go to the desktop's opener.
    auto opener = opener_;
    // Refuses any scheme other than http or https, and also a missing opener, by returning false
    // instead of launching anything.
    auto open = [opener](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
        return opener && opener(url);
    };
    auto run = flow.authorize(open);
    const std::optional<QJsonObject> answer = co_await run;
    // When the flow yields no answer, sign-in ends quietly with nullopt rather than an error.
    if (!answer) co_return std::nullopt;
    const auto credentials = GoogleCredentials::fromTokenAnswer(*answer);
    if (!credentials) {
        qDebug("Google sign-in: the token answer holds no usable credentials");
        co_return std::nullopt;
    }
    store(*credentials);
    co_return credentials;
}

QCoro::Task<std::optional<GoogleCredentials>> GoogleDesktopClient::refresh() {
    const auto current = storedCredentials();
    std::optional<QJsonObject> answer;
    // Missing stored credentials, a missing refresh token or unconfigured OAuth each skip the
    // network call and fall through to signOut below.
    if (current && current->refreshToken && options_.unavailable.isEmpty()) {
        net::LoopbackOAuthFlow flow(options_.oauth, http_);
        auto call = flow.refresh(*current->refreshToken);
        answer = co_await call;
    }
    if (!answer) {
        signOut();
        co_return std::nullopt;
    }
    // Google answers a refresh without a new refresh token (and often
    // without a scope): the stored ones carry on.
    QJsonObject merged = *answer;
    // Each of refresh_token, scope and id_token that the answer lacks is taken from the stored
    // credentials, so a later refresh still has a token. current is non-empty here, because answer
    // is only filled when current exists.
    if (!merged.contains(QStringLiteral("refresh_token")))
        merged.insert(QStringLiteral("refresh_token"), orNull(current->refreshToken));
    if (!merged.contains(QStringLiteral("scope")))
        merged.insert(QStringLiteral("scope"), current->scope.join(QLatin1Char(' ')));
    if (!merged.contains(QStringLiteral("id_token")))
        merged.insert(QStringLiteral("id_token"), orNull(current->idToken));
    auto renewed = GoogleCredentials::fromTokenAnswer(merged);
    if (!renewed) {
        signOut();
        co_return std::nullopt;
    }
    store(*renewed);
    co_return renewed;
}

// Only the stored entry is removed; no token is revoked here.
void GoogleDesktopClient::signOut() { prefs_->removeAsync(QString::fromLatin1(kTokenKey)); }

QStringList SharedGoogleSignIn::scopes() {
    return {QStringLiteral("email"), QStringLiteral("https://www.googleapis.com/auth/drive.file")};
}

GoogleDesktopClient::Options SharedGoogleSignIn::defaultOptions(const AppConfig& config) {
    GoogleDesktopClient::Options o;
    o.oauth.authorizationEndpoint = QUrl(AppConfig::googleAuthBaseUrl() + QStringLiteral("/o/oauth2/v2/auth"));
    o.oauth.tokenEndpoint = QUrl(AppConfig::googleTokenBaseUrl() + QStringLiteral("/token"));
    o.oauth.scopes = scopes();
    o.oauth.port = kPort;
    o.oauth.timeout = kTimeout;
    o.oauth.redirectHost = QStringLiteral("localhost");
    // access_type=offline asks Google for a refresh token, without which refresh() always signs
    // out.
    o.oauth.extraAuthorizationFields = {{QStringLiteral("access_type"), QStringLiteral("offline")}};
    o.oauth.successPage = kSuccessPage;
    o.oauth.failurePage = kFailurePage;
    // Without client credentials in the config, a sign-in with nothing stored throws the
    // unavailable message, and refresh signs out.
    if (const auto google = config.googleOAuth()) {
        o.oauth.clientId = google->clientId;
        o.oauth.clientSecret = google->clientSecret;
    } else {
        o.unavailable =
            QStringLiteral("Login Google belum dikonfigurasi pada aplikasi ini. Hubungi penyedia aplikasi Anda.");
        o.unavailableDetail = config.googleOAuthUnavailable();
    }
    return o;
}

const state::Provider<os::DataProtector> dataProtectorProvider([](state::Ref& ref) {
    // The key sits with the preferences, so a scope over a temporary store
    // (tests) keeps its key there too.
    const auto store = ref.read(preferencesProvider);
    return std::make_shared<os::DataProtector>(QFileInfo(store->filePath()).absolutePath());
});

const state::Provider<SharedGoogleSignIn> googleSignInProvider([](state::Ref& ref) {
    std::shared_ptr<os::ServiceRegistry> registry = ref.read(serviceRegistryProvider);
    // The launcher is looked up at each call rather than when the provider is built, so a plugin
    // registered later is still found; a missing launcher yields false.
    auto opener = [registry](const QUrl& url) {
        auto* launcher = registry->lookup<os::UrlLauncher>(QString::fromLatin1(os::plugins::kUrlOpening));
        return launcher && launcher->openUrl(url);
    };
    auto client =
        std::make_shared<GoogleDesktopClient>(SharedGoogleSignIn::defaultOptions(AppConfig::instance()),
                                              ref.read(preferencesProvider), ref.read(dataProtectorProvider), opener);
    return std::make_shared<SharedGoogleSignIn>(std::move(client));
});

}  // namespace venkora
