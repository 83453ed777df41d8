/*
 * Implements the Drive backup service: every request URL is built by url() from a root and a fully
 * percent-encoded query, then sent through call(), which wraps a fresh AuthenticatedWindowsClient
 * holding the current token and renews credentials once on a 401. Listing answers are checked
 * strictly, entry by entry, by parseFile, and one malformed entry throws kBadList for the whole
 * answer. Uploads take a snapshot from BackupService, send it as a multipart body, and remember
 * its name, size and digest in lostUpload_ when the network failed, so the next upload of the same
 * bytes can check Drive first. Downloads hand the body of a 2xx answer to
 * BackupService::replaceDatabase.
 */
#include "core/services/google_drive_service.h"

#include "core/utils/app_exception.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>

namespace venkora {

namespace {

const QString kNotSignedIn = QStringLiteral("Not signed in");
// Thrown whenever a list answer or one of its entries fails the shape checks in parseFile,
// listBackupPage or hasFile.
const QString kBadList = QStringLiteral("Daftar backup dari Drive tidak valid");
// A Drive that keeps answering with a next page is not followed forever.
constexpr int kMaxPages = 1000;

// Prefers Drive's JSON error.message; otherwise takes the first 200 bytes of the body with white
// space collapsed, so an HTML error page still gives a short one-line message.
QString driveMessage(const net::HttpResponse& r) {
    const QString message =
        r.jsonObject().value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
    if (!message.isEmpty()) return message;
    return QString::fromUtf8(r.body.left(200)).simplified();
}

DriveBackupFile parseFile(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue created = o.value(QStringLiteral("createdTime"));
    // toObject() on a non-object gives an empty object, so its lookups are undefined and this
    // check fails as well.
    if (!value.isObject() || !id.isString() || !name.isString() || !created.isString()) throw AppException(kBadList);
    DriveBackupFile f;
    f.id = id.toString();
    f.name = name.toString();
    f.createdTime = QDateTime::fromString(created.toString(), Qt::ISODateWithMs);
    if (f.id.isEmpty() || !f.createdTime.isValid()) throw AppException(kBadList);
    const QJsonValue size = o.value(QStringLiteral("size"));
    if (!size.isUndefined() && !size.isNull()) {
        const QString digits = size.toString();
        // Drive sends size as a string of decimal digits; the ASCII test rejects "-5", "1e3" and
        // non-ASCII digits that QChar::isDigit accepts.
        bool ok = !digits.isEmpty() &&
                  std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        // A digit string too long for qint64 sets ok to false and throws, rather than storing a
        // wrapped value.
        if (ok) f.size = digits.toLongLong(&ok);
        // A size sent as a JSON number reads as an empty string through toString(), so it fails
        // here too; a missing or null size leaves 0.
        if (!size.isString() || !ok) throw AppException(kBadList);
    }
    return f;
}

// Escapes keys and values completely, so spaces, quotes, "=" and "&" inside a Drive query stay
// inside their value; ("q", "a b") gives "q=a%20b".
QByteArray encodedQuery(const QList<std::pair<QString, QString>>& items) {
    QByteArray out;
    for (const auto& [key, value] : items) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

}  // namespace

QString DriveBackupFile::formattedSize() const {
    if (size < 1024) return QString::number(size) + QStringLiteral(" B");
    // Sizes never switch to GB: 5368709120 bytes gives "5120.0 MB".
    if (size < 1024 * 1024) return QString::number(double(size) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(size) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

QString DriveBackupFile::formattedDate() const {
    // A fixed English (US) locale keeps the month names independent of the system locale; the
    // stored time is converted to local time first.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(createdTime.toLocalTime(), QStringLiteral("dd MMM yyyy, HH:mm"));
}

// what() carries both status and message; status_ is kept apart so callers can branch on it.
DriveApiError::DriveApiError(int status, const QString& message)
    : std::runtime_error(QStringLiteral("Google Drive API error (HTTP %1): %2").arg(status).arg(message).toStdString()),
      status_(status) {}

AuthenticatedWindowsClient::AuthenticatedWindowsClient(QString accessToken, std::unique_ptr<net::HttpClient> inner)
    : accessToken(std::move(accessToken)), inner(std::move(inner)) {}

QCoro::Task<net::HttpResponse> AuthenticatedWindowsClient::send(QByteArray method, QUrl url, QByteArray body,
                                                                net::Headers headers) {
    // Any Authorization header already present, whatever its case, is removed so the request
    // carries exactly one, with this client's token.
    headers.removeIf([](const auto& h) { return h.first.compare("Authorization", Qt::CaseInsensitive) == 0; });
    headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + accessToken.toUtf8()});
    auto sending = inner->send(std::move(method), std::move(url), std::move(body), std::move(headers));
    net::HttpResponse response = co_await sending;
    co_return response;
}

GoogleDriveService::GoogleDriveService(std::shared_ptr<SharedGoogleSignIn> session,
                                       std::shared_ptr<BackupService> files, QUrl apiBase,
                                       std::function<qint64()> nowMs)
    : session_(std::move(session)), files_(std::move(files)), apiBase_(std::move(apiBase)), nowMs_(std::move(nowMs)) {}

QString GoogleDriveService::driveBackupName(qint64 msSinceEpoch) {
    return QStringLiteral("tarsimo_backup_") + QString::number(msSinceEpoch) + QStringLiteral(".db");
}

std::unique_ptr<AuthenticatedWindowsClient> GoogleDriveService::_getAuthenticatedClient() const {
    // Each call builds a new client from the current token, so after a renewal call() must fetch a
    // new one.
    if (!credentials) return nullptr;
    return std::make_unique<AuthenticatedWindowsClient>(credentials->accessToken, std::make_unique<net::HttpClient>());
}

QCoro::Task<bool> GoogleDriveService::signIn() {
    // Cleared first so that a cancelled or timed-out sign-in does not show the reason of an
    // earlier failure.
    lastSignInFailure.clear();
    try {
        auto signingIn = session_->desktopClient().signIn();
        std::optional<GoogleCredentials> c = co_await signingIn;
        // Assigned even when empty: a cancelled sign-in also drops credentials held before it.
        credentials = c;
        co_return c.has_value();
    } catch (const std::exception& e) {
        lastSignInFailure = QString::fromUtf8(e.what());
        qDebug().noquote() << "Drive sign-in failed:" << e.what();
        co_return false;
    }
}

QUrl GoogleDriveService::url(const QString& path, const QList<std::pair<QString, QString>>& query) const {
    QUrl u = apiBase_;
    QString base = u.path(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    u.setPath(base + path, QUrl::TolerantMode);
    // The query is already escaped by encodedQuery; tolerant mode keeps those escapes as written.
    u.setQuery(QString::fromLatin1(encodedQuery(query)), QUrl::TolerantMode);
    return u;
}

QCoro::Task<net::HttpResponse> GoogleDriveService::call(QByteArray method, QUrl target, QByteArray body,
                                                        net::Headers headers) {
    std::unique_ptr<AuthenticatedWindowsClient> client = _getAuthenticatedClient();
    if (!client) throw AppException(kNotSignedIn);
    // method, target, body and headers are passed as copies, so the same request can be sent again
    // after a renewal.
    auto first = client->send(method, target, body, headers);
    net::HttpResponse r = co_await first;
    if (r.status == 401) {
        // The access token ran out: renew it once and try again.
        auto refreshing = session_->desktopClient().refresh();
        std::optional<GoogleCredentials> renewed = co_await refreshing;
        if (!renewed) {
            // Dropping credentials makes isSignedIn() false, so the page can offer a new sign-in.
            credentials.reset();
            throw AppException(kNotSignedIn);
        }
        credentials = renewed;
        client = _getAuthenticatedClient();
        auto second = client->send(method, target, body, headers);
        r = co_await second;
        // Only one renewal is tried; a second 401 is treated like a failed renewal.
        if (r.status == 401) {
            credentials.reset();
            throw AppException(kNotSignedIn);
        }
    }
    // A 401 never reaches this line, so DriveApiError covers every other non-2xx answer.
    if (!r.isSuccess()) throw DriveApiError(r.status, driveMessage(r));
    co_return r;
}

QCoro::Task<DriveBackupPage> GoogleDriveService::listBackupPage(QString pageToken) {
    if (!credentials) throw AppException(kNotSignedIn);
    QList<std::pair<QString, QString>> query = {{QStringLiteral("q"), kListQuery},
                                                {QStringLiteral("fields"), kListFields},
                                                {QStringLiteral("orderBy"), kListOrder},
                                                {QStringLiteral("pageSize"), QString::number(kListPageSize)},
                                                {QStringLiteral("alt"), QStringLiteral("json")}};
    if (!pageToken.isEmpty()) query.append({QStringLiteral("pageToken"), pageToken});
    auto listing = call("GET", url(QStringLiteral("/drive/v3/files"), query), {}, {});
    const net::HttpResponse r = co_await listing;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &err);
    const QJsonValue list = doc.object().value(QStringLiteral("files"));
    // A missing "files" field reads as an empty page; any other non-array value, or a body that is
    // not a JSON object, throws.
    if (!doc.isObject() || !(list.isArray() || list.isUndefined())) throw AppException(kBadList);
    DriveBackupPage page;
    const QJsonArray files = list.toArray();
    page.files.reserve(files.size());
    for (const QJsonValue& v : files) page.files.append(parseFile(v));
    // Drive orders the pages; within one the order is made sure of here as well.
    std::stable_sort(page.files.begin(), page.files.end(),
                     [](const DriveBackupFile& a, const DriveBackupFile& b) { return a.createdTime > b.createdTime; });
    page.nextPageToken = doc.object().value(QStringLiteral("nextPageToken")).toString();
    // A Drive that names the same page again is at its end.
    if (page.nextPageToken == pageToken) page.nextPageToken.clear();
    co_return page;
}

QCoro::Task<QList<DriveBackupFile>> GoogleDriveService::listBackups() {
    if (!credentials) throw AppException(kNotSignedIn);
    QList<DriveBackupFile> files;
    QString pageToken;
    // At most kMaxPages pages of kListPageSize files (100000 backups) are read; reaching the cap
    // returns what was read without an error.
    for (int pages = 0; pages < kMaxPages; ++pages) {
        auto reading = listBackupPage(pageToken);
        const DriveBackupPage page = co_await reading;
        files += page.files;
        if (page.nextPageToken.isEmpty()) break;
        pageToken = page.nextPageToken;
    }
    // Sorting the merged pages gives one newest-first order across page borders; equal times keep
    // Drive's order.
    std::stable_sort(files.begin(), files.end(),
                     [](const DriveBackupFile& a, const DriveBackupFile& b) { return a.createdTime > b.createdTime; });
    co_return files;
}

QCoro::Task<bool> GoogleDriveService::hasFile(QString name, qint64 size) {
    QString quoted = name;
    // Backslashes are doubled before quotes are escaped, so the backslash added before a quote is
    // not doubled again; a'b becomes a\'b.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    const QList<std::pair<QString, QString>> query = {
        {QStringLiteral("q"), QStringLiteral("name = '%1' and trashed = false").arg(quoted)},
        {QStringLiteral("fields"), kListFields},
        {QStringLiteral("alt"), QStringLiteral("json")}};
    auto listing = call("GET", url(QStringLiteral("/drive/v3/files"), query), {}, {});
    const net::HttpResponse r = co_await listing;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    const QJsonValue list = doc.object().value(QStringLiteral("files"));
    if (!doc.isObject() || !(list.isArray() || list.isUndefined())) throw AppException(kBadList);
    for (const QJsonValue& v : list.toArray()) {
        const DriveBackupFile f = parseFile(v);
        // The name is compared again on the result, and a file listed without a size counts as 0
        // bytes.
        if (f.name == name && f.size == size) co_return true;
    }
    co_return false;
}

QCoro::Task<QString> GoogleDriveService::uploadBackup() {
    if (!credentials) throw AppException(kNotSignedIn);
    auto taking = files_->snapshot(QStringLiteral("Database file not found"));
    const BackupSnapshot copy = co_await taking;
    const QByteArray& bytes = copy.bytes;
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    QString name = driveBackupName(nowMs_());
    // The lost upload is reused only when both the size and the SHA-256 of the new snapshot match
    // it.
    if (lostUpload_ && lostUpload_->size == bytes.size() && lostUpload_->digest == digest) {
        // The same content as the upload whose answer was lost: when that one was stored, it
        // is this backup already.
        auto looking = hasFile(lostUpload_->name, lostUpload_->size);
        if (co_await looking) {
            lostUpload_.reset();
            // Drive already holds these bytes, so nothing is sent and the result describes the new
            // snapshot.
            co_return copy.notRestorable;
        }
        // The lost name is reused, so if Drive did not store the earlier attempt, the backup
        // appears under its first name only once.
        name = lostUpload_->name;
    }
    // Forgotten before sending; it is set again only when this send fails at the network level.
    lostUpload_.reset();

    QByteArray boundary;
    // New random boundaries are drawn until one does not occur inside the database bytes, so no
    // byte sequence in the file can end a multipart part early.
    do {
        boundary = "venkora_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                   QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    } while (bytes.contains(boundary));
    const QByteArray metadata =
        QJsonDocument(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("mimeType"), kMimeType}})
            .toJson(QJsonDocument::Compact);
    QByteArray body;
    body.reserve(bytes.size() + metadata.size() + 512);
    // The first part carries the JSON metadata (name and MIME type), the second the raw bytes with
    // their length, and a closing delimiter ending in "--" ends the body.
    body += "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" + metadata + "\r\n";
    body += "--" + boundary +
            "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(bytes.size()) +
            "\r\n\r\n";
    body += bytes;
    body += "\r\n--" + boundary + "--\r\n";
    const net::Headers headers = {{QByteArrayLiteral("Content-Type"), "multipart/related; boundary=" + boundary}};
    const QUrl target = url(
        QStringLiteral("/upload/drive/v3/files"),
        {{QStringLiteral("uploadType"), QStringLiteral("multipart")}, {QStringLiteral("alt"), QStringLiteral("json")}});
    try {
        auto sending = call("POST", target, body, headers);
        co_await sending;
    } catch (const net::NetworkError&) {
        // No answer, or not all of it: Drive may have stored the file.
        lostUpload_ = LostUpload{name, bytes.size(), digest};
        throw;
    }
    co_return copy.notRestorable;
}

QCoro::Task<void> GoogleDriveService::downloadAndRestore(QString fileId) {
    if (!credentials) throw AppException(kNotSignedIn);
    // The id is percent-encoded so that a "/" or "?" in it cannot change the request path.
    const QString path = QStringLiteral("/drive/v3/files/") + QString::fromLatin1(QUrl::toPercentEncoding(fileId));
    // alt=media asks for the file's content rather than its metadata.
    auto downloading = call("GET", url(path, {{QStringLiteral("alt"), QStringLiteral("media")}}), {}, {});
    net::HttpResponse r = co_await downloading;
    // call() has already thrown for non-2xx answers, so only the body of a successful download
    // reaches replaceDatabase.
    auto replacing = files_->replaceDatabase(std::move(r.body));
    co_await replacing;
}

}  // namespace venkora
