#pragma once
// GoogleDriveService: the database backups in the user's Google Drive (API
// version 3), signed in through the application's shared Google sign-in.
//
// - Only the files this application created are visible (the sign-in's
//   per-file scope). The list is read in pages that Drive orders newest
//   first: listBackupPage reads one (the restore list reads the next as the
//   user scrolls), listBackups follows nextPageToken to the last page.
// - Every request carries "Authorization: Bearer <access token>". A 401
//   answer renews the credentials once through the shared sign-in and tries
//   again; when that fails too the credentials are dropped: "Not signed in".
// - Only 2xx answers count; any other answer fails with the status and
//   Drive's own message, and a download that breaks off fails: neither is
//   ever written as the database.
// - The upload sends a snapshot of the database file taken on the database
//   worker; the download is checked and swapped in by BackupService.
// - An upload whose answer was lost may have been stored all the same. It
//   fails, and the service remembers its name, size and content: the next
//   upload of the same content first looks for a file of that name and size
//   and, when Drive has it, stores nothing again; otherwise it uploads under
//   that name.

#include "core/providers/google_sign_in_provider.h"
#include "core/services/backup_service.h"
#include "net/http_client.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace venkora {

// One Drive backup as listed for a restore.
struct DriveBackupFile {
    QString id;
    QString name;
    QDateTime createdTime;
    qint64 size = 0;

    bool operator==(const DriveBackupFile&) const = default;

    // "1023 B", "1.0 KB" (from 1024), "1.0 MB" (from 1048576); "." as the decimal point.
    QString formattedSize() const;
    // createdTime in local time as "dd MMM yyyy, HH:mm" (English month names).
    QString formattedDate() const;
};

// One page of the Drive's backups, newest first, and the token of the page after it (empty on
// the last page).
struct DriveBackupPage {
    QList<DriveBackupFile> files;
    QString nextPageToken;
};

// A refusal by the Drive API: its HTTP status and Drive's message.
class DriveApiError : public std::runtime_error {
public:
    DriveApiError(int status, const QString& message);
    int status() const { return status_; }

private:
    int status_;
};

// An HTTP client that puts the bearer token on every request it sends.
class AuthenticatedWindowsClient {
public:
    AuthenticatedWindowsClient(QString accessToken, std::unique_ptr<net::HttpClient> inner);

    QCoro::Task<net::HttpResponse> send(QByteArray method, QUrl url, QByteArray body, net::Headers headers);

    QString accessToken;
    std::unique_ptr<net::HttpClient> inner;
};

class GoogleDriveService {
public:
    static inline const QString kMimeType = QStringLiteral("application/x-sqlite3");
    static inline const QString kListQuery = QStringLiteral("mimeType = 'application/x-sqlite3' and trashed = false");
    static inline const QString kListFields = QStringLiteral("files(id, name, createdTime, size), nextPageToken");
    static inline const QString kListOrder = QStringLiteral("createdTime desc");
    // Backups a page: a sheet's worth, so the first arrives at once.
    static constexpr int kListPageSize = 100;

    // `apiBase`: Drive's root ("https://www.googleapis.com"); the list and
    // download paths are below drive/v3/, the upload below /upload/drive/v3/.
    GoogleDriveService(std::shared_ptr<SharedGoogleSignIn> session, std::shared_ptr<BackupService> files, QUrl apiBase,
                       std::function<qint64()> nowMs = &QDateTime::currentMSecsSinceEpoch);

    // The shared sign-in; true when credentials came back. Never throws: a
    // sign-in that could not start (no client id or secret set, the port in
    // use, no browser) gives false and leaves its reason in
    // lastSignInFailure; a cancelled or timed-out one leaves that empty.
    QCoro::Task<bool> signIn();
    QString lastSignInFailure;
    // Every backup, newest first.
    QCoro::Task<QList<DriveBackupFile>> listBackups();
    // The page of backups from `pageToken` on (empty: the first page); its files newest first.
    QCoro::Task<DriveBackupPage> listBackupPage(QString pageToken = QString());
    // Uploads a snapshot of the database. The result is BackupSnapshot::notRestorable of the
    // copy uploaded (backup_service.h): empty when a restore would take it.
    QCoro::Task<QString> uploadBackup();
    QCoro::Task<void> downloadAndRestore(QString fileId);

    bool isSignedIn() const { return credentials.has_value(); }
    // Set by signIn; set to none by the page's sign-out.
    std::optional<GoogleCredentials> credentials;

    // "tarsimo_backup_<ms since 1970 UTC>.db"
    static QString driveBackupName(qint64 msSinceEpoch);

    std::unique_ptr<AuthenticatedWindowsClient> _getAuthenticatedClient() const;

private:
    // Sends one request with the current token; a 401 renews the token once
    // and sends it again. Throws "Not signed in" without credentials and when
    // the renewal fails; any other non-2xx answer throws DriveApiError.
    QCoro::Task<net::HttpResponse> call(QByteArray method, QUrl url, QByteArray body, net::Headers headers);
    QUrl url(const QString& path, const QList<std::pair<QString, QString>>& query) const;

    // Whether Drive holds a file of this application named `name` of `size` bytes.
    QCoro::Task<bool> hasFile(QString name, qint64 size);

    // The last upload whose answer was lost, until an upload of other content or one answered.
    struct LostUpload {
        QString name;
        qint64 size = 0;
        QByteArray digest;  // SHA-256 of the bytes
    };
    std::optional<LostUpload> lostUpload_;

    std::shared_ptr<SharedGoogleSignIn> session_;
    std::shared_ptr<BackupService> files_;
    QUrl apiBase_;
    std::function<qint64()> nowMs_;
};

}  // namespace venkora
