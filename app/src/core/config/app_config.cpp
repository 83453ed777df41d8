/*
 * Supplies the application's build-time addresses and its per-user secrets. The static accessors
 * read compiled-in macro strings and normalise them. instance() builds one AppConfig on its first
 * call through load(), which takes each secret from the environment or else from the JSON secrets
 * file, and records in fileProblem_ why the file was not used. googleOAuth() and backend() hand
 * out their groups only when complete. The matching *Unavailable() methods turn the same checks
 * into an Indonesian message, which is empty when the feature is usable.
 */
#include "core/config/app_config.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace venkora {

namespace {
// Trims whitespace, then chops every trailing slash, so " host// " becomes "host" and a string of
// only slashes becomes empty.
QString trimmedSlash(QString s) {
    s = s.trimmed();
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}
}  // namespace

QString AppConfig::webHostUrl() { return trimmedSlash(QStringLiteral(VENKORA_WEB_HOST_URL)); }

// Keeps digits alone, so "+1 (2) 3-4" becomes "1234"; a number with no digits gives an empty
// string.
QString AppConfig::supportChatNumber() {
    QString digits;
    for (QChar c : QStringLiteral(VENKORA_SUPPORT_CHAT_NUMBER)) {
        if (c.isDigit()) digits += c;
    }
    return digits;
}

QString AppConfig::whatsappEndpoint() { return trimmedSlash(QStringLiteral(VENKORA_WHATSAPP_ENDPOINT)); }

QString AppConfig::creditLine() { return QStringLiteral(VENKORA_CREDIT_LINE); }

QString AppConfig::googleAuthBaseUrl() { return trimmedSlash(QStringLiteral(VENKORA_GOOGLE_AUTH_BASE_URL)); }
QString AppConfig::googleTokenBaseUrl() { return trimmedSlash(QStringLiteral(VENKORA_GOOGLE_TOKEN_BASE_URL)); }
QString AppConfig::backendAuthBaseUrl() { return trimmedSlash(QStringLiteral(VENKORA_BACKEND_AUTH_BASE_URL)); }
QString AppConfig::backendTokenBaseUrl() { return trimmedSlash(QStringLiteral(VENKORA_BACKEND_TOKEN_BASE_URL)); }
QString AppConfig::googleDriveBaseUrl() { return trimmedSlash(QStringLiteral(VENKORA_GOOGLE_DRIVE_BASE_URL)); }

// Adds exactly one separator when `path` lacks a leading slash: "a/b" gives host + "/a/b" and "/a"
// gives host + "/a". An empty path gives host + "/".
QString AppConfig::webHostAddress(const QString& path) {
    const QString host = webHostUrl();
    if (host.isEmpty()) return {};
    return path.startsWith(QLatin1Char('/')) ? host + path : host + QLatin1Char('/') + path;
}

QString AppConfig::webHostUnavailable() {
    return QStringLiteral("Alamat server belum diatur pada build ini (VENKORA_WEB_HOST_URL).");
}

// Falls back to ~/.config when Qt reports no generic config location.
QString AppConfig::secretsFilePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/venkora/secrets.json");
}

// A function-local static is initialised once, thread-safely, on the first call. Later changes to
// the environment or to the file are never seen by instance().
const AppConfig& AppConfig::instance() {
    static const AppConfig config = load(QProcessEnvironment::systemEnvironment(), secretsFilePath());
    return config;
}

namespace {

// Why the secrets file must not be used ("" when it may).
QString refusedSecretsFile(const QString& filePath) {
#ifndef _WIN32
    const QFileInfo info(filePath);
    const QString shown = QDir::toNativeSeparators(filePath);
    // Any read or write bit for group or others refuses the file; execute bits alone do not.
    if (info.permissions() &
        (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther))
        return QStringLiteral(
                   "Berkas rahasia %1 dapat dibaca atau diubah pengguna lain, jadi tidak dipakai; "
                   "batasi aksesnya (chmod 600 %1).")
            .arg(shown);
    // Compares with the effective user id, so a file owned by the real user under a setuid run is
    // refused.
    if (info.ownerId() != ::geteuid())
        return QStringLiteral("Berkas rahasia %1 bukan milik pengguna ini, jadi tidak dipakai.").arg(shown);
#else
    Q_UNUSED(filePath);  // the profile folder's ACL guards it on Windows
#endif
    return {};
}

}  // namespace

// A missing file or an empty path leaves fileProblem_ empty and silently yields no file values.
// The environment is still consulted even when the file is refused, so environment secrets work
// regardless.
AppConfig AppConfig::load(const QProcessEnvironment& env, const QString& filePath) {
    AppConfig c;
    c.filePath_ = filePath;
    QJsonObject file;
    QFile f(filePath);
    if (!filePath.isEmpty() && f.exists()) {
        // Like ssh with a private key: a file that other users can read or
        // change is not used at all, not merely warned about.
        const QString refused = refusedSecretsFile(filePath);
        if (!refused.isEmpty()) {
            c.fileProblem_ = refused;
        } else if (!f.open(QIODevice::ReadOnly)) {
            c.fileProblem_ = QStringLiteral("Berkas rahasia %1 tidak dapat dibaca: %2")
                                 .arg(QDir::toNativeSeparators(filePath), f.errorString());
        } else {
            // A parse error and valid JSON that is an array both end as "not a JSON object"; the
            // parse error's details are not shown.
            QJsonParseError err{};
            const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
            if (!doc.isObject())
                c.fileProblem_ = QStringLiteral("Berkas rahasia %1 bukan objek JSON yang valid.")
                                     .arg(QDir::toNativeSeparators(filePath));
            else
                file = doc.object();
        }
    }
    // A non-empty environment value (after trimming) wins. A whitespace-only one falls back to the
    // file. A file value that is not a string becomes empty through toString().
    auto pick = [&](const char* envName, const char* key) {
        const QString v = env.value(QString::fromLatin1(envName)).trimmed();
        if (!v.isEmpty()) return v;
        return file.value(QString::fromLatin1(key)).toString().trimmed();
    };
    c.google_.clientId = pick("VENKORA_GOOGLE_CLIENT_ID", "google_client_id");
    c.google_.clientSecret = pick("VENKORA_GOOGLE_CLIENT_SECRET", "google_client_secret");
    c.backend_.apiKey = pick("VENKORA_BACKEND_API_KEY", "backend_api_key");
    c.backend_.appId = pick("VENKORA_BACKEND_APP_ID", "backend_app_id");
    c.backend_.messagingSenderId = pick("VENKORA_BACKEND_MESSAGING_SENDER_ID", "backend_messaging_sender_id");
    c.backend_.projectId = pick("VENKORA_BACKEND_PROJECT_ID", "backend_project_id");
    c.backend_.authDomain = pick("VENKORA_BACKEND_AUTH_DOMAIN", "backend_auth_domain");
    c.backend_.storageBucket = pick("VENKORA_BACKEND_STORAGE_BUCKET", "backend_storage_bucket");
    return c;
}

std::optional<AppConfig::GoogleOAuth> AppConfig::googleOAuth() const {
    // Both fields must be non-empty; one alone leaves Google login disabled.
    if (google_.clientId.isEmpty() || google_.clientSecret.isEmpty()) return std::nullopt;
    return google_;
}

QString AppConfig::googleOAuthUnavailable() const {
    if (googleOAuth()) return {};
    // A file problem is reported before missing values, even when the missing secret would only
    // have come from the environment.
    if (!fileProblem_.isEmpty()) return QStringLiteral("Login Google tidak tersedia: ") + fileProblem_;
    return QStringLiteral(
               "Login Google tidak tersedia: client ID dan client secret OAuth belum diatur. "
               "Isi VENKORA_GOOGLE_CLIENT_ID dan VENKORA_GOOGLE_CLIENT_SECRET, atau berkas %1.")
        .arg(QDir::toNativeSeparators(filePath_));
}

std::optional<AppConfig::BackendOptions> AppConfig::backend() const {
    const auto& b = backend_;
    // The API key must be exactly 39 QChars (UTF-16 units), so a key with a stray character, such
    // as 40, disables the whole backend group.
    if (b.apiKey.size() != 39 || b.appId.isEmpty() || b.messagingSenderId.isEmpty() || b.projectId.isEmpty() ||
        b.authDomain.isEmpty() || b.storageBucket.isEmpty())
        return std::nullopt;
    return b;
}

QString AppConfig::backendUnavailable() const {
    if (backend()) return {};
    if (!fileProblem_.isEmpty()) return QStringLiteral("Layanan backend tidak tersedia: ") + fileProblem_;
    // The length message appears only when a key is present but has the wrong length; an empty key
    // falls through to the generic message.
    if (!backend_.apiKey.isEmpty() && backend_.apiKey.size() != 39)
        return QStringLiteral("Layanan backend tidak tersedia: kunci API harus 39 karakter.");
    return QStringLiteral(
               "Layanan backend tidak tersedia: opsi backend (VENKORA_BACKEND_API_KEY, _APP_ID, "
               "_MESSAGING_SENDER_ID, _PROJECT_ID, _AUTH_DOMAIN, _STORAGE_BUCKET) belum diatur, "
               "di lingkungan atau di berkas %1.")
        .arg(QDir::toNativeSeparators(filePath_));
}

}  // namespace venkora
