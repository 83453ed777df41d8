#pragma once
// AppConfig: the application's settings that are not user preferences.
//
// Settings fixed in the build (CMake cache variables, compiled in):
//   VENKORA_WEB_HOST_URL          the maker's web host (announcements, experts, legal pages)
//   VENKORA_SUPPORT_CHAT_NUMBER   digits of the support chat number, country code first
//   VENKORA_WHATSAPP_ENDPOINT     click-to-chat endpoint
//   VENKORA_CREDIT_LINE           the maker's credit line
//   VENKORA_GOOGLE_AUTH_BASE_URL, VENKORA_GOOGLE_TOKEN_BASE_URL,
//   VENKORA_BACKEND_AUTH_BASE_URL, VENKORA_BACKEND_TOKEN_BASE_URL
//                                 where Google's sign-in and the backend's
//                                 authentication answer (tests use fakes)
//   VENKORA_GOOGLE_DRIVE_BASE_URL the Google Drive API's root (tests use a fake)
//
// Secrets are never compiled in or committed. They are read, once, from the
// environment or else from the per-user file secretsFilePath() (JSON):
//   VENKORA_GOOGLE_CLIENT_ID / "google_client_id"
//   VENKORA_GOOGLE_CLIENT_SECRET / "google_client_secret"
//   VENKORA_BACKEND_API_KEY / "backend_api_key"          (39 characters)
//   VENKORA_BACKEND_APP_ID / "backend_app_id"
//   VENKORA_BACKEND_MESSAGING_SENDER_ID / "backend_messaging_sender_id"
//   VENKORA_BACKEND_PROJECT_ID / "backend_project_id"
//   VENKORA_BACKEND_AUTH_DOMAIN / "backend_auth_domain"
//   VENKORA_BACKEND_STORAGE_BUCKET / "backend_storage_bucket"
// A feature whose secrets are missing is disabled; its *Unavailable() text
// says so in Indonesian. Secret values are never logged.

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace venkora {

class AppConfig {
public:
    struct GoogleOAuth {
        QString clientId;
        QString clientSecret;
    };
    struct BackendOptions {
        QString apiKey;
        QString appId;
        QString messagingSenderId;
        QString projectId;
        QString authDomain;
        QString storageBucket;
    };

    // Fixed in the build.
    static QString webHostUrl();         // no trailing "/"; empty when the build set none
    static QString supportChatNumber();  // digits only
    static QString whatsappEndpoint();   // no trailing "/"
    static QString creditLine();
    // The web host's address followed by `path` ("/data/ahli/listahli.json");
    // empty when no web host is set.
    static QString webHostAddress(const QString& path);
    static QString webHostUnavailable();
    // Base addresses (no trailing "/") of Google's authorisation server
    // ("/o/oauth2/v2/auth") and token endpoint ("/token"), and of the
    // backend's sign-in ("/v1/accounts:signInWithIdp") and token
    // ("/v1/token") services.
    static QString googleAuthBaseUrl();
    static QString googleTokenBaseUrl();
    static QString backendAuthBaseUrl();
    static QString backendTokenBaseUrl();
    // The Drive API's root ("/drive/v3/files", "/upload/drive/v3/files"), no trailing "/".
    static QString googleDriveBaseUrl();

    // The secrets of this user, loaded on first use.
    static const AppConfig& instance();
    // Loads from the given environment and file (tests).
    static AppConfig load(const QProcessEnvironment& env, const QString& filePath);
    // <per-user config folder>/venkora/secrets.json
    static QString secretsFilePath();

    std::optional<GoogleOAuth> googleOAuth() const;
    QString googleOAuthUnavailable() const;
    std::optional<BackendOptions> backend() const;
    QString backendUnavailable() const;
    // Problems found while reading the file (bad JSON, readable by others);
    // never contains a secret.
    QString fileProblem() const { return fileProblem_; }

private:
    QString filePath_;
    QString fileProblem_;
    GoogleOAuth google_;
    BackendOptions backend_;
};

}  // namespace venkora
