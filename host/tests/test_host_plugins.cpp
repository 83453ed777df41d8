// The plugin libraries' services, registered as the program registers them.

#include "engine/plugin_registrar.h"
#include "os/app_temp_folder.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "os/service_registry.h"
#include "plugins/backend/backend_plugins.h"
#include "plugins/printing/printing_plugin.h"
#include "plugins/sharing/sharing_plugin.h"
#include "plugins/sqlite_library/sqlite_library_plugin.h"
#include "plugins/url_opening/url_opening_plugin.h"
#include "plugins/user_verification/user_verification_plugin.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Receives what the desktop would have opened.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Every address handed to open, in order; tests compare the whole list, so an extra or missing
    // hand-off fails.
    QList<QUrl> urls;
public slots:
    // setUrlHandler names this slot by string, so it must stay a slot taking a QUrl; it records
    // the address and launches nothing.
    void open(const QUrl& url) { urls << url; }
};

namespace {

// Runs a plugin's registration function against a registrar bound to the given name and registry,
// then looks the service up under that same name. A null result means nothing of type Service was
// registered under it.
template <class Service>
Service* registered(os::ServiceRegistry& registry, const char* name, void (*registerPlugin)(engine::PluginRegistrar&)) {
    engine::PluginRegistrar registrar(QString::fromLatin1(name), &registry);
    registerPlugin(registrar);
    return registry.lookup<Service>(QString::fromLatin1(name));
}

}  // namespace

class TestHostPlugins : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function. A plain file left by the folder-failure case and a folder
    // with earlier PDFs are each removed by one of these two calls, so each hand-off starts with
    // no temp folder. Each test also gets a fresh recorder with no URLs.
    void init() {
        QFile::remove(os::applicationTempFolder());
        QDir(os::applicationTempFolder()).removeRecursively();
        recorder = std::make_unique<UrlRecorder>();
    }
    // Runs after each test function. It removes a file left where the temp folder goes and drops
    // both handlers, so a later test's addresses are no longer sent to this recorder. It then
    // restores TMPDIR, unsetting it when the saved value was empty.
    void cleanup() {
        QFile::remove(os::applicationTempFolder());
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("https");
        if (originalTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", originalTmp);
    }
    // Runs once, before any test function, so cleanup always has the value from before the tests
    // to restore.
    void initTestCase() { originalTmp = qgetenv("TMPDIR"); }

    // A well-formed https address reaches the recorder through the desktop. A relative address and
    // an empty one are refused with false and never reach it, so the list ends with exactly one
    // entry.
    void urlOpeningHandsAddressesToTheDesktop() {
        os::ServiceRegistry registry;
        auto* launcher = registered<os::UrlLauncher>(registry, os::plugins::kUrlOpening, registerUrlOpeningPlugin);
        QVERIFY(launcher);
        QDesktopServices::setUrlHandler("https", recorder.get(), "open");
        const QUrl chat("https://wa.me/6281234567890?text=Halo%20Venkora");
        QVERIFY(launcher->openUrl(chat));
        QVERIFY(!launcher->openUrl(QUrl("relative/path")));
        QVERIFY(!launcher->openUrl(QUrl()));
        QCOMPARE(recorder->urls, QList<QUrl>{chat});
    }

    // Each row pairs a requested name with the file expected in the temp folder. .pdf is added
    // when missing, a name with parent-folder steps is rewritten into one file name inside the
    // folder, an empty name gets a fixed default, and colon, asterisk and question mark become
    // underscores. An extension already in capitals is kept, so no second .pdf is added.
    void pdfHandoff_data() {
        QTest::addColumn<bool>("printing");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("written");
        QTest::newRow("share keeps a plain name") << false << "RAB Rumah Tinggal.pdf"
                                                  << "RAB Rumah Tinggal.pdf";
        QTest::newRow("share adds the extension") << false << "Rekap_RAB"
                                                  << "Rekap_RAB.pdf";
        QTest::newRow("share stays in its folder") << false << "../../etc/passwd"
                                                   << "_.._etc_passwd.pdf";
        QTest::newRow("print names an unnamed document") << true << ""
                                                         << "dokumen.pdf";
        QTest::newRow("print drops forbidden characters") << true << "A:B*C?.PDF"
                                                          << "A_B_C_.PDF";
    }

    // Printing and sharing both write the bytes into the application temp folder and hand the
    // file's URL to the desktop. The test checks the single URL the recorder got, the copy's
    // bytes, that the folder holds only that file, and that the result reports its location.
    void pdfHandoff() {
        QFETCH(bool, printing);
        QFETCH(QString, requested);
        QFETCH(QString, written);
        os::ServiceRegistry registry;
        QDesktopServices::setUrlHandler("file", recorder.get(), "open");
        // Only needs to look like a PDF: it must come back byte for byte, not render.
        const QByteArray pdf = "%PDF-1.4\n% probe\n%%EOF\n";
        os::ServiceResult result;
        if (printing) {
            auto* service = registered<os::PrintService>(registry, os::plugins::kPrinting, registerPrintingPlugin);
            QVERIFY(service);
            result = service->printPdf(pdf, requested);
        } else {
            auto* service = registered<os::ShareService>(registry, os::plugins::kSharing, registerSharingPlugin);
            QVERIFY(service);
            result = service->sharePdf(pdf, requested);
        }
        QVERIFY2(result.ok, qPrintable(result.message));
        const QString expected = QDir(os::applicationTempFolder()).filePath(written);
        QCOMPARE(recorder->urls, QList<QUrl>{QUrl::fromLocalFile(expected)});
        QFile file(expected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), pdf);
        // Exactly one file, so no partial or side copies are left beside it.
        QCOMPARE(QDir(os::applicationTempFolder()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(result.location, expected);
#ifndef _WIN32
        // The copy is the user's alone, in a folder nobody else may enter.
        const auto mine = ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        // Qt reports the current user's access as separate User bits that mirror the Owner bits.
        // With those masked out, the file must show owner read and write only (0600), and the
        // folder owner read, write and enter only (0700); any group or other bit fails the
        // comparison.
        QCOMPARE(QFileInfo(expected).permissions() & mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QFileInfo(os::applicationTempFolder()).permissions() & mine,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
    }

    void pdfHandoffReportsFailure_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("no viewer") << "viewer";
        QTest::newRow("folder cannot be made") << "folder";
        QTest::newRow("no bytes") << "empty";
    }

    // Each failure must give ok false with a message and hand nothing to the desktop. In the
    // folder and empty cases a recorder is installed, so its empty list shows the service stopped
    // before the hand-off. In the viewer case no handler is set and the offscreen desktop cannot
    // open the file.
    void pdfHandoffReportsFailure() {
        QFETCH(QString, failure);
        os::ServiceRegistry registry;
        auto* service = registered<os::ShareService>(registry, os::plugins::kSharing, registerSharingPlugin);
        QVERIFY(service);
        QByteArray pdf = "%PDF-1.4\n%%EOF\n";
        if (failure == "folder") {
            // A file stands where the temporary folder would be made.
            QFile f(os::applicationTempFolder());
            // An empty regular file is enough to block making a folder at that path.
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QDesktopServices::setUrlHandler("file", recorder.get(), "open");
        } else if (failure == "empty") {
            // Zero bytes must be refused even though writing an empty file would succeed.
            pdf.clear();
            QDesktopServices::setUrlHandler("file", recorder.get(), "open");
        }
        // "viewer": the offscreen desktop has no viewer for the file.
        const os::ServiceResult result = service->sharePdf(pdf, "Laporan.pdf");
        QVERIFY(!result.ok);
        QVERIFY(!result.message.isEmpty());
        QVERIFY(recorder->urls.isEmpty());
    }

    // The service is registered, but it reports no device support, no biometrics and an empty
    // list. Authentication fails with errorCode not_available and a non-empty message.
    void userVerificationIsNotAvailable() {
        os::ServiceRegistry registry;
        auto* verification =
            registered<os::UserVerification>(registry, os::plugins::kUserVerification, registerUserVerificationPlugin);
        QVERIFY(verification);
        QVERIFY(!verification->isDeviceSupported());
        QVERIFY(!verification->canCheckBiometrics());
        QVERIFY(verification->availableBiometrics().isEmpty());
        const os::VerificationResult result =
            verification->authenticate("Gunakan biometrik untuk membuka aplikasi", {});
        QVERIFY(!result.verified);
        QCOMPARE(result.errorCode, QString("not_available"));
        QVERIFY(!result.message.isEmpty());
    }

    // The plugin loads SQLite at run time. Its reported version must equal the one this test is
    // linked against, and a symbol resolved through it must work, shown by opening an in-memory
    // database.
    void sqliteLibraryLoadsTheSystemLibrary() {
        os::ServiceRegistry registry;
        auto* sqlite =
            registered<os::SqliteLibrary>(registry, os::plugins::kSqliteLibrary, registerSqliteLibraryPlugin);
        QVERIFY(sqlite);
        QVERIFY2(sqlite->isLoaded(), qPrintable(sqlite->errorString()));
        QCOMPARE(sqlite->version(), QString::fromLatin1(sqlite3_libversion()));
        QVERIFY(sqlite->errorString().isEmpty());
        using OpenFn = int (*)(const char*, sqlite3**, int, const char*);
        // resolve gives only an address, so the cast must match the C signature of sqlite3_open_v2
        // exactly.
        auto open = reinterpret_cast<OpenFn>(sqlite->resolve("sqlite3_open_v2"));
        QVERIFY(open);
        sqlite3* db = nullptr;
        QCOMPARE(open(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // loadSqliteLibrary tries the given names in order. With only a missing name the result is not
    // loaded, its message starts with the reader's fixed text, resolve gives null and the version
    // is empty.
    void sqliteLibraryReportsWhatFailed() {
        const auto missing = loadSqliteLibrary({"libvenkora-no-such-sqlite.so.0"});
        QVERIFY(!missing->isLoaded());
        QVERIFY(missing->errorString().startsWith("Pustaka SQLite tidak dapat dimuat"));
        QVERIFY(missing->resolve("sqlite3_libversion") == nullptr);
        QVERIFY(missing->version().isEmpty());
        // A library that loads but is not SQLite is passed over for the next.
        const auto second = loadSqliteLibrary({"libz.so.1", "libsqlite3.so.0"});
        QVERIFY2(second->isLoaded(), qPrintable(second->errorString()));
        QVERIFY(second->libraryPath().contains("sqlite3"));
    }

private:
    // Recreated in init before each test, so handlers always point at an object with no earlier
    // URLs.
    std::unique_ptr<UrlRecorder> recorder;
    // Saved once in initTestCase and restored by cleanup after every test.
    QByteArray originalTmp;

    void backendCoreChecksTheOptions() {
        os::ServiceRegistry registry;
        auto* core = registered<os::BackendCore>(registry, os::plugins::kBackendCore, host::registerBackendCorePlugin);
        QVERIFY(core);
        QMap<QString, QString> options{{"apiKey", QString(39, 'k')},
                                       {"appId", "1:2:web:3"},
                                       {"messagingSenderId", "2"},
                                       {"projectId", "venkora-test"},
                                       {"authDomain", "venkora-test.example"},
                                       {"storageBucket", "bucket"}};
        QMap<QString, QString> shortKey = options;
        shortKey["apiKey"] = QString(38, 'k');
        QVERIFY(!core->initializeApp(shortKey).ok);
        QMap<QString, QString> noProject = options;
        noProject.remove("projectId");
        QVERIFY(core->initializeApp(noProject).message.contains("projectId"));
        QVERIFY(!core->isInitialized());
        QVERIFY(core->initializeApp(options).ok);
        QVERIFY(core->isInitialized());
    }

    void backendAuthKeepsTheSessionProtected() {
        os::ServiceRegistry registry;
        auto* store = registered<os::SecureStore>(registry, os::plugins::kBackendAuth, host::registerBackendAuthPlugin);
        QVERIFY(store);
        QVERIFY(store->write("backend_session", R"({"refreshToken":"AMf-r"})").ok);
        QCOMPARE(store->read("backend_session").value_or("none"), QByteArray(R"({"refreshToken":"AMf-r"})"));
        // In the per-user application-data folder, not in the clear.
        QFile kept(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                       .filePath("backend_session.protected"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(!kept.readAll().contains("AMf-r"));
        QVERIFY(store->remove("backend_session"));
        QVERIFY(!kept.exists());
    }
};

// QTEST_MAIN creates a GUI application object, which the desktop URL handling used by these tests
// relies on.
QTEST_MAIN(TestHostPlugins)
#include "test_host_plugins.moc"
