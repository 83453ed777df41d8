#pragma once
// Service interfaces published by the host's plugin libraries. The host
// registers each plugin under its name (see plugin_names.h) before the
// application code runs; the application looks a service up by that name
// through os::ServiceRegistry. Tests register fakes of these interfaces.
//
// The interfaces are plain abstract classes (no Q_OBJECT): an object made in
// one shared library is looked up from another, and dynamic_cast matches the
// type there by name, which a per-library copy of a meta-object would not.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>

namespace os {

// Outcome of a service call that can fail. `message` is the reason, in
// Indonesian, ready to be shown after a failure sentence.
struct ServiceResult {
    bool ok = true;
    QString message;
    // Where the service left a file of its own (a shared document's copy), when it did.
    QString location;

    static ServiceResult success() { return {}; }
    static ServiceResult successAt(QString location) { return {true, QString(), std::move(location)}; }
    static ServiceResult failure(QString why) { return {false, std::move(why), QString()}; }
};

// Opens a web or mail address in the desktop's default handler.
class UrlLauncher : public QObject {
public:
    // True when the desktop accepted the address.
    virtual bool openUrl(const QUrl& url) = 0;
};

// Hands a PDF document to the desktop's share facility.
class ShareService : public QObject {
public:
    virtual ServiceResult sharePdf(const QByteArray& pdf, const QString& fileName) = 0;
};

// Hands a PDF document to the desktop for printing.
class PrintService : public QObject {
public:
    virtual ServiceResult printPdf(const QByteArray& pdf, const QString& documentName) = 0;
};

// Options of a user-verification request.
struct VerificationOptions {
    bool useErrorDialogs = true;
    bool stickyAuth = true;
    bool sensitiveTransaction = true;
    bool biometricOnly = false;
};

struct VerificationResult {
    bool verified = false;
    QString errorCode;  // empty on success; "not_available" when the system has no verification
    QString message;
};

// The operating system's user verification (fingerprint, face, device PIN).
class UserVerification : public QObject {
public:
    virtual bool isDeviceSupported() = 0;
    virtual bool canCheckBiometrics() = 0;
    // Enrolled biometric kinds, e.g. "fingerprint", "face".
    virtual QStringList availableBiometrics() = 0;
    virtual VerificationResult authenticate(const QString& reason, const VerificationOptions& options) = 0;
};

// The SQLite engine loaded as a shared library at run time.
class SqliteLibrary : public QObject {
public:
    virtual bool isLoaded() const = 0;
    // File the library was loaded from, or empty.
    virtual QString libraryPath() const = 0;
    // sqlite3_libversion() of the loaded library, or empty.
    virtual QString version() const = 0;
    // Why loading failed, in Indonesian; empty when loaded.
    virtual QString errorString() const = 0;
    // Address of an exported function, or null.
    virtual QFunctionPointer resolve(const char* symbol) const = 0;
};

// The hosted backend's start: takes the application's options once, before
// the root view is built.
class BackendCore : public QObject {
public:
    // Options by name: "apiKey", "appId", "messagingSenderId", "projectId",
    // "authDomain", "storageBucket". Fails (with the reason) when one is
    // missing or the API key is not 39 characters long.
    virtual ServiceResult initializeApp(const QMap<QString, QString>& options) = 0;
    virtual bool isInitialized() const = 0;
};

// Small named secrets kept for the current user across runs (the hosted
// backend's session), protected at rest.
class SecureStore : public QObject {
public:
    // None when nothing is kept under `name` or it does not open.
    virtual std::optional<QByteArray> read(const QString& name) = 0;
    virtual ServiceResult write(const QString& name, const QByteArray& value) = 0;
    // True when nothing is kept under `name` afterwards.
    virtual bool remove(const QString& name) = 0;
};

}  // namespace os
