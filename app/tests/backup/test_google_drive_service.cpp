// The Drive backups against a fake Drive on 127.0.0.1, with the shared
// sign-in holding stored credentials (its token endpoint is a fake too).

#include "backup_fixture.h"
#include "core/services/google_drive_service.h"
#include "signin/signin_fixture.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include <ctime>

using namespace backup_test;
using net::testing::FakeHttpServer;
using net::testing::FakeRequest;
using net::testing::FakeResponse;
using venkora::testing::waitTask;

namespace {

// Builds one entry of a Drive file list. The name is derived from the id, and size is left out
// when it is null, which is how an entry without a size is written.
QJsonObject file(const QString& id, const QString& created, const QString& size = QString()) {
    QJsonObject o{{"id", id}, {"name", "tarsimo_backup_" + id + ".db"}, {"createdTime", created}};
    if (!size.isNull()) o.insert("size", size);
    return o;
}

// nextPageToken is added only when one is given, so an empty token marks the last page.
FakeResponse filesPage(const QJsonArray& files, const QString& next = QString()) {
    QJsonObject o{{"files", files}};
    if (!next.isEmpty()) o.insert("nextPageToken", next);
    return FakeResponse::json(200, o);
}

// Backup fixture plus a signed-in sign-in and a fake Drive. Tests replace answer at any time, and
// the handler reads it through this, so later assignments take effect.
struct DriveFixture : Fixture {
    signin_test::Fixture signIn;
    FakeHttpServer drive;
    std::function<FakeResponse(const FakeRequest&)> answer = [](const FakeRequest&) { return filesPage({}); };
    std::shared_ptr<GoogleDriveService> service;

    DriveFixture() {
        drive.setHandler([this](const FakeRequest& r) { return answer(r); });
        drive.start();
        // Requests are expected to carry this stored access token as "Bearer ya29.OLD" until a
        // renewal replaces it.
        signIn.storeToken(signin_test::Fixture::sampleToken(QStringLiteral("ya29.OLD")));
        // The clock always returns 1741183629123 ms, which the upload test expects to see in the
        // file name.
        service = std::make_shared<GoogleDriveService>(signIn.makeSignIn(), Fixture::service(), QUrl(drive.baseUrl()),
                                                       [] { return qint64(1741183629123); });
    }
    void signedIn() { QVERIFY(waitTask(service->signIn())); }
};

}  // namespace

class TestGoogleDriveService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // tzset makes the C library reread TZ, so local times are Jakarta's, UTC+7, in every test.
        qputenv("TZ", "Asia/Jakarta");
        tzset();
    }

    void formattedSize_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        // Sizes below 1024 are shown in bytes, and sizes below 1048576 in KB with one decimal.
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        // 1048575 / 1024 = 1023.999, which rounds to 1024.0 while staying in KB.
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        // 5767168 / 1048576 = 5.5 exactly.
        QTest::newRow("5.5 MB") << qint64(5767168) << "5.5 MB";
    }
    void formattedSize() {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        DriveBackupFile f;
        f.size = size;
        QCOMPARE(f.formattedSize(), text);
    }

    void formattedDateIsLocal() {
        DriveBackupFile f;
        f.createdTime = QDateTime::fromString(QStringLiteral("2025-03-05T07:07:09.123Z"), Qt::ISODateWithMs);
        // 07:07 UTC plus 7 hours is 14:07; the seconds and milliseconds are dropped.
        QCOMPARE(f.formattedDate(), QStringLiteral("05 Mar 2025, 14:07"));  // Jakarta, UTC+7
    }

    // Without credentials, every call fails before anything reaches the fake Drive.
    void withoutCredentialsNothingIsSent() {
        DriveFixture f;
        const QString notSignedIn = QStringLiteral("Exception: Not signed in");
        QCOMPARE(failureOfTask(f.service->listBackups()), notSignedIn);
        QCOMPARE(failureOfTask(f.service->uploadBackup()), notSignedIn);
        QCOMPARE(failureOfTask(f.service->downloadAndRestore(QStringLiteral("a"))), notSignedIn);
        QVERIFY(f.drive.requests.isEmpty());
        f.signedIn();
        QVERIFY(f.service->isSignedIn());
        f.service->credentials.reset();  // the page's sign-out
        QCOMPARE(failureOfTask(f.service->listBackups()), notSignedIn);
        QVERIFY(f.drive.requests.isEmpty());
    }

    // Two pages are merged, and the result is ordered by createdTime with the newest first,
    // whatever order the pages gave.
    void listFollowsEveryPageNewestFirst() {
        DriveFixture f;
        f.answer = [](const FakeRequest& r) {
            if (r.query().queryItemValue("pageToken").isEmpty())
                return filesPage(
                    {file("old", "2025-03-01T08:00:00.000Z", "2048"), file("mid", "2025-03-03T08:00:00.000Z")},
                    "page-2");
            return filesPage({file("new", "2025-03-05T08:00:00.000Z", "1048576")});
        };
        f.signedIn();
        const QList<DriveBackupFile> files = waitTask(f.service->listBackups());

        QStringList ids;
        for (const auto& d : files) ids << d.id;
        QCOMPARE(ids, (QStringList{"new", "mid", "old"}));
        QCOMPARE(files[0].size, 1048576);
        // An entry without a size reads as 0.
        QCOMPARE(files[1].size, 0);
        QCOMPARE(files[1].formattedSize(), QStringLiteral("0 B"));
        QCOMPARE(files[2].name, QStringLiteral("tarsimo_backup_old.db"));

        QCOMPARE(f.drive.requests.size(), 2);
        for (const FakeRequest& r : f.drive.requests) {
            QCOMPARE(r.method, QByteArray("GET"));
            QCOMPARE(r.path(), QStringLiteral("/drive/v3/files"));
            QCOMPARE(r.query().queryItemValue("q", QUrl::FullyDecoded),
                     QStringLiteral("mimeType = 'application/x-sqlite3' and trashed = false"));
            QVERIFY(r.query()
                        .queryItemValue("fields", QUrl::FullyDecoded)
                        .startsWith("files(id, name, createdTime, size)"));
            QCOMPARE(r.query().queryItemValue("alt"), QStringLiteral("json"));
            QCOMPARE(r.headers.value("authorization"), QByteArray("Bearer ya29.OLD"));
        }
        // The first request carries no token, and the second carries the token the first page
        // named.
        QVERIFY(!f.drive.requests[0].query().hasQueryItem("pageToken"));
        QCOMPARE(f.drive.requests[1].query().queryItemValue("pageToken"), QStringLiteral("page-2"));
    }

    // One page at a time, asked for newest first: its files in that order, the next page's
    // token, and the end when Drive names no next page or the same one again.
    void pageReadsOnePageNewestFirst() {
        DriveFixture f;
        f.answer = [](const FakeRequest& r) {
            const QString token = r.query().queryItemValue("pageToken");
            if (token.isEmpty())
                return filesPage(
                    {file("mid", "2025-03-03T08:00:00.000Z"), file("new", "2025-03-05T08:00:00.000Z", "2048")},
                    "page-2");
            // The page-2 request names page-2 again; any other token ends the list.
            return filesPage({file("old", "2025-03-01T08:00:00.000Z")}, token == "page-2" ? "page-2" : "");
        };
        f.signedIn();
        const DriveBackupPage first = waitTask(f.service->listBackupPage());
        QStringList ids;
        for (const auto& d : first.files) ids << d.id;
        // The fake lists mid before new, so this order shows that the page is sorted newest first
        // on this side too.
        QCOMPARE(ids, (QStringList{"new", "mid"}));
        QCOMPARE(first.files[0].size, 2048);
        QCOMPARE(first.nextPageToken, QStringLiteral("page-2"));
        QCOMPARE(f.drive.requests.size(), 1);
        const FakeRequest& asked = f.drive.requests[0];
        QCOMPARE(asked.path(), QStringLiteral("/drive/v3/files"));
        QCOMPARE(asked.query().queryItemValue("orderBy", QUrl::FullyDecoded), QStringLiteral("createdTime desc"));
        QCOMPARE(asked.query().queryItemValue("pageSize"), QStringLiteral("100"));
        QVERIFY(!asked.query().hasQueryItem("pageToken"));
        QVERIFY(asked.query().queryItemValue("fields", QUrl::FullyDecoded).contains("nextPageToken"));

        const DriveBackupPage second = waitTask(f.service->listBackupPage(first.nextPageToken));
        QCOMPARE(second.files.size(), 1);
        QCOMPARE(second.files[0].id, QStringLiteral("old"));
        QCOMPARE(second.nextPageToken, QString());  // the same page named again
        QCOMPARE(f.drive.requests[1].query().queryItemValue("pageToken"), QStringLiteral("page-2"));
        QCOMPARE(f.drive.requests[1].query().queryItemValue("pageSize"), QStringLiteral("100"));

        f.service->credentials.reset();
        // After sign-out the call fails without sending a request.
        QCOMPARE(failureOfTask(f.service->listBackupPage()), QStringLiteral("Exception: Not signed in"));
        QCOMPARE(f.drive.requests.size(), 2);
    }

    // Each row puts one bad entry beside a good one, and the whole list must fail.
    void listFailsOnABadEntry_data() {
        QTest::addColumn<QJsonObject>("entry");
        QJsonObject noTime = file("a", "2025-03-01T08:00:00.000Z");
        noTime.remove("createdTime");
        QTest::newRow("no createdTime") << noTime;
        QJsonObject noId = file("a", "2025-03-01T08:00:00.000Z");
        noId.remove("id");
        QTest::newRow("no id") << noId;
        QTest::newRow("size not decimal") << file("a", "2025-03-01T08:00:00.000Z", "12kB");
        QTest::newRow("time not a time") << file("a", "kemarin");
    }
    // A single bad entry fails the whole listing with the same message, whatever is wrong with it.
    void listFailsOnABadEntry() {
        QFETCH(QJsonObject, entry);
        DriveFixture f;
        f.answer = [entry](const FakeRequest&) { return filesPage({file("ok", "2025-03-01T08:00:00.000Z"), entry}); };
        f.signedIn();
        QCOMPARE(failureOfTask(f.service->listBackups()),
                 QStringLiteral("Exception: Daftar backup dari Drive tidak valid"));
    }

    // The fake accepts only the token ya29.B. The first request with ya29.OLD gets a 401, the
    // token is renewed and the request is sent again: two requests in all.
    void expiredTokenIsRenewedOnce() {
        DriveFixture f;
        f.answer = [](const FakeRequest& r) {
            if (r.headers.value("authorization") != "Bearer ya29.B")
                return FakeResponse::json(401, {{"error", QJsonObject{{"code", 401}}}});
            return filesPage({file("x", "2025-03-01T08:00:00.000Z")});
        };
        f.signedIn();
        QCOMPARE(waitTask(f.service->listBackups()).size(), 1);
        QCOMPARE(f.drive.requests.size(), 2);
        QCOMPARE(f.service->credentials->accessToken, QStringLiteral("ya29.B"));

        // Refused again after the renewal: signed out, asked no further.
        f.answer = [](const FakeRequest&) { return FakeResponse::json(401, {}); };
        f.drive.requests.clear();
        QCOMPARE(failureOfTask(f.service->listBackups()), QStringLiteral("Exception: Not signed in"));
        QCOMPARE(f.drive.requests.size(), 2);
        QVERIFY(!f.service->isSignedIn());

        // A renewal that Google refuses.
        DriveFixture g;
        g.answer = [](const FakeRequest&) { return FakeResponse::json(401, {}); };
        // The renewal fails, so only the first upload request is sent.
        g.signIn.googleRefreshAnswer = signin_test::Fixture::refusal("invalid_grant");
        g.signedIn();
        QCOMPARE(failureOfTask(g.service->uploadBackup()), QStringLiteral("Exception: Not signed in"));
        QCOMPARE(g.drive.requests.size(), 1);
    }

    void uploadSendsTheDatabaseAsMultipart() {
        DriveFixture f;
        f.answer = [](const FakeRequest&) { return FakeResponse::json(200, {{"id", "new-id"}}); };
        f.signedIn();
        // An empty message means the upload raised no warning about its copy.
        QCOMPARE(waitTask(f.service->uploadBackup()), QString());  // a restore takes it

        QCOMPARE(f.drive.requests.size(), 1);
        const FakeRequest r = f.drive.requests[0];
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path(), QStringLiteral("/upload/drive/v3/files"));
        QCOMPARE(r.query().queryItemValue("uploadType"), QStringLiteral("multipart"));
        QCOMPARE(r.query().queryItemValue("alt"), QStringLiteral("json"));
        QCOMPARE(r.headers.value("authorization"), QByteArray("Bearer ya29.OLD"));
        const QByteArray type = r.headers.value("content-type");
        QVERIFY2(type.startsWith("multipart/related; boundary="), type.constData());
        // The multipart delimiter is "--" followed by the boundary from the Content-Type header.
        const QByteArray boundary = "--" + type.mid(type.indexOf('=') + 1);

        QList<QByteArray> parts;
        qsizetype at = 0;
        // Collects each part between two delimiters, skipping the CRLF after the first and before
        // the next one.
        while ((at = r.body.indexOf(boundary, at)) >= 0) {
            const qsizetype start = at + boundary.size();
            const qsizetype next = r.body.indexOf(boundary, start);
            if (next < 0) break;
            parts << r.body.mid(start + 2, next - start - 4);  // between "\r\n" and "\r\n"
            at = next;
        }
        // The body must end with the closing delimiter, the boundary followed by "--".
        QVERIFY(r.body.endsWith(boundary + "--\r\n"));
        QCOMPARE(parts.size(), 2);
        // Splits a part at the blank line into its headers and its body.
        auto split = [](const QByteArray& part, QByteArray* headers) {
            const qsizetype end = part.indexOf("\r\n\r\n");
            *headers = part.left(end);
            return part.mid(end + 4);
        };
        QByteArray h1, h2;
        const QJsonObject meta = QJsonDocument::fromJson(split(parts[0], &h1)).object();
        QVERIFY(h1.startsWith("Content-Type: application/json"));
        // The name carries the fixed clock's milliseconds.
        QCOMPARE(meta.value("name").toString(), QStringLiteral("tarsimo_backup_1741183629123.db"));
        QVERIFY(QRegularExpression("^tarsimo_backup_[0-9]{13}\\.db$").match(meta.value("name").toString()).hasMatch());
        QCOMPARE(meta.value("mimeType").toString(), QStringLiteral("application/x-sqlite3"));
        // No parents are given, so the file is not placed in any chosen folder.
        QVERIFY(!meta.contains("parents"));
        const QByteArray bytes = split(parts[1], &h2);
        QVERIFY(h2.contains("Content-Type: application/octet-stream"));
        QVERIFY(h2.contains("Content-Length: " + QByteArray::number(bytes.size())));
        // A copy of the live database made through SQLite: the same content.
        const QString sent = f.dir.filePath(QStringLiteral("sent.db"));
        writeFile(sent, bytes);
        QCOMPARE(sqliteValue(sent, "PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(contentOf(sent), contentOf(f.livePath));
    }

    // A database holding a value a restore refuses is still uploaded; the upload says the copy
    // would not be restored, naming the table, the row and the column.
    void uploadOfAnUnusableValueIsNotCalledGood() {
        DriveFixture f;
        f.answer = [](const FakeRequest&) { return FakeResponse::json(200, {{"id", "new-id"}}); };
        // Written straight into the live file; 9e999 is stored as infinity, a value a restore
        // refuses.
        QVERIFY(
            RawDb(f.livePath).exec(QStringLiteral("INSERT INTO companies (name, ppn_rate) VALUES ('CV Maju', 9e999)")));
        f.signedIn();
        const QString message = waitTask(f.service->uploadBackup());
        QVERIFY2(message.startsWith(QStringLiteral("Backup disimpan, tetapi belum dapat dipulihkan: tabel companies, "
                                                   "baris id 1 (\"CV Maju\"), kolom ppn_rate ")),
                 qPrintable(message));
        QCOMPARE(f.drive.requestsTo(QStringLiteral("/upload/drive/v3/files")).size(), 1);
    }

    // A Drive on the loopback that drops its reply to the first upload, having stored the file
    // or not: the upload is sent once and fails; the user's retry stores nothing twice. A lost
    // one that was stored is found by its name and size, one that was not goes up under its name.
    void retryAfterALostUploadReplyStoresOneCopy_data() {
        QTest::addColumn<bool>("storedBeforeTheLoss");
        QTest::newRow("stored, reply lost") << true;
        QTest::newRow("lost before it was stored") << false;
    }
    void retryAfterALostUploadReplyStoresOneCopy() {
        QFETCH(bool, storedBeforeTheLoss);
        DriveFixture f;
        // Each call to the clock returns a new millisecond, so a retry that built a fresh name
        // would show up as a second stored name.
        qint64 now = 1741183629000;
        f.service = std::make_shared<GoogleDriveService>(f.signIn.makeSignIn(), f.Fixture::service(),
                                                         QUrl(f.drive.baseUrl()), [&now] { return now++; });
        const qint64 size = readFile(f.livePath).size();
        QStringList stored;  // the names of the files Drive holds
        int uploads = 0;
        f.answer = [&](const FakeRequest& r) {
            if (r.method == "POST") {
                const auto m = QRegularExpression(QStringLiteral("\"name\":\"([^\"]+)\""))
                                   .match(QString::fromUtf8(r.body.left(1000)));
                // The first upload counts as stored only in the row where Drive kept it before the
                // reply was lost; every later upload is stored.
                if (++uploads > 1 || storedBeforeTheLoss) stored << m.captured(1);
                // The first upload's reply is dropped by hanging up.
                if (uploads == 1) {
                    FakeResponse lost;
                    lost.hangUp = true;
                    return lost;
                }
                return FakeResponse::json(200, {{"id", QStringLiteral("id-%1").arg(uploads)}});
            }
            // A GET lists the stored files whose names the query asks for, each with the live
            // file's size, so the service can find an upload that was lost after it was stored.
            QJsonArray files;
            for (const QString& name : stored)
                if (r.query().queryItemValue("q", QUrl::FullyDecoded).contains("name = '" + name + "'"))
                    files.append(QJsonObject{{"id", name},
                                             {"name", name},
                                             {"createdTime", "2025-03-05T14:07:09.123Z"},
                                             {"size", QString::number(size)}});
            return filesPage(files);
        };
        f.signedIn();
        QVERIFY(!failureOfTask(f.service->uploadBackup()).isEmpty());
        // The upload fails, and the network layer sends the dropped POST only once.
        QCOMPARE(uploads, 1);  // not sent again by the network layer

        QCOMPARE(failureOfTask(f.service->uploadBackup()), QString());
        // The retry reuses the first attempt's name.
        QCOMPARE(stored, QStringList{"tarsimo_backup_1741183629000.db"});
        // If the file was already stored, it is found by name and size and not sent again.
        QCOMPARE(uploads, storedBeforeTheLoss ? 1 : 2);

        // Once it is stored, the next backup is a new one.
        QCOMPARE(failureOfTask(f.service->uploadBackup()), QString());
        QCOMPARE(stored.size(), 2);
    }

    void uploadFailures() {
        DriveFixture f;
        f.answer = [](const FakeRequest&) {
            return FakeResponse::json(500, {{"error", QJsonObject{{"code", 500}, {"message", "Backend Error"}}}});
        };
        f.signedIn();
        // API errors come without the "Exception: " prefix.
        QCOMPARE(failureOfTask(f.service->uploadBackup()),
                 QStringLiteral("Google Drive API error (HTTP 500): Backend Error"));

        // With the live file gone, the upload fails before any request is sent.
        f.db->close().waitForFinished();
        QFile::remove(f.livePath);
        f.drive.requests.clear();
        QCOMPARE(failureOfTask(f.service->uploadBackup()), QStringLiteral("Exception: Database file not found"));
        QVERIFY(f.drive.requests.isEmpty());
    }

    void downloadRestoresAValidFile() {
        DriveFixture f;
        const QString good = f.otherDatabase(QStringLiteral("drive.db"), 25);
        const QByteArray bytes = readFile(good);
        f.answer = [bytes](const FakeRequest&) { return FakeResponse{200, bytes, "application/octet-stream"}; };
        f.signedIn();
        // The slash and space in the id are percent-encoded in the request path.
        waitTask(f.service->downloadAndRestore(QStringLiteral("1a/b c")));
        QCOMPARE(f.drive.requests.size(), 1);
        QCOMPARE(f.drive.requests[0].target.left(f.drive.requests[0].target.indexOf('?')),
                 QByteArray("/drive/v3/files/1a%2Fb%20c"));
        QCOMPARE(f.drive.requests[0].query().queryItemValue("alt"), QStringLiteral("media"));
        QCOMPARE(sha256(f.livePath), sha256(good));
        // After a successful restore the old connection is closed.
        QVERIFY(f.db->isClosed());
    }

    void badDownloadLeavesTheDatabase_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("body cut short") << "cut";
        QTest::newRow("404 with JSON") << "404";
        QTest::newRow("200 with bytes that are no database") << "junk";
        QTest::newRow("server hangs up") << "hangup";
    }
    void badDownloadLeavesTheDatabase() {
        QFETCH(QString, kind);
        DriveFixture f;
        const QByteArray bytes = readFile(f.otherDatabase(QStringLiteral("drive.db"), 25));
        f.answer = [bytes, kind](const FakeRequest&) {
            FakeResponse r{200, bytes, "application/octet-stream"};
            // Sends only half of the database bytes.
            if (kind == "cut") r.cutAfter = int(bytes.size() / 2);
            if (kind == "404")
                r = FakeResponse::json(404, {{"error", QJsonObject{{"code", 404}, {"message", "File not found: x."}}}});
            // A 200 reply whose body is not a database, so it is caught by the file check rather
            // than by the HTTP status.
            if (kind == "junk") r.body = "<html>Sign in</html>";
            if (kind == "hangup") r.hangUp = true;
            return r;
        };
        f.signedIn();
        const QString liveSha = sha256(f.livePath);
        // Every kind must fail; the message is checked exactly only for the cases below, and each
        // case leaves the live database unchanged and open.
        const QString error = failureOfTask(f.service->downloadAndRestore(QStringLiteral("x")));
        QVERIFY(!error.isEmpty());
        if (kind == "404") QCOMPARE(error, QStringLiteral("Google Drive API error (HTTP 404): File not found: x."));
        if (kind == "cut") QVERIFY2(error.startsWith(QStringLiteral("Jawaban server terputus: ")), qPrintable(error));
        if (kind == "junk") QCOMPARE(error, QStringLiteral("Exception: File bukan backup database yang valid"));
        QCOMPARE(sha256(f.livePath), liveSha);
        QVERIFY(!f.db->isClosed());
        QCOMPARE(f.unitCount(), 3);
    }
};

QTEST_GUILESS_MAIN(TestGoogleDriveService)
#include "test_google_drive_service.moc"
