// What the user sees of the platform libraries' own texts and names in the
// application: its Indonesian texts and its names, as this program starts
// like the application does (app/tests/common/app_configuration.cpp).
#include "common/pdf_probe.h"
#include "common/task_wait.h"
#include "core/services/app_paths.h"
#include "csv/csv_reader.h"
#include "engine/engine.h"
#include "net/http_client.h"
#include "net/loopback_oauth.h"
#include "os/app_temp_folder.h"
#include "os/desktop_handoff.h"
#include "pdf/blocks.h"
#include "pdf/document.h"
#include "prefs/preferences.h"
#include "router/router.h"
#include "state/async_value.h"
#include "ui/record_list_view.h"
#include "ui/scaffold.h"
#include "xlsx/workbook.h"
#include "common/wait.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QLockFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Collects the text of every QLabel under the page, in findChildren order, so a page's visible
// texts can be compared as a list.
QStringList labels(QWidget* page) {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>()) out << l->text();
    return out;
}

// Runs f and returns the what() text of a std::exception it throws, or an empty string if f
// returns normally; other exception types are not caught.
template <typename F>
QString failureOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

}  // namespace

class TestPlatformTexts : public QObject {
    Q_OBJECT
private slots:
    void routerPlainPages();
    void messages_data();
    void messages();
    void widgets();
    void temporaryFolderIsTheOneTheResetRemoves();
    void pdfProducer();
};

void TestPlatformTexts::routerPlainPages() {
    router::RouterConfig c;
    c.initialLocation = QStringLiteral("/a");
    // Each route builds a fresh QWidget per visit.
    c.routes.push_back({QStringLiteral("/a"), [](const router::RouteState&) { return new QWidget; }});
    c.routes.push_back({QStringLiteral("/loop"), [](const router::RouteState&) { return new QWidget; }});
    // Every visit to /loop redirects to /loop again with n raised by one, so redirects never
    // settle and the router gives up after more than 5.
    c.redirect = [](const router::RouteState& s) -> QCoro::Task<std::optional<QString>> {
        if (s.path == QLatin1String("/loop"))
            co_return QStringLiteral("/loop?n=%1").arg(s.query.queryItemValue("n").toInt() + 1);
        co_return std::nullopt;
    };
    router::Router r(c);
    r.start();
    // The redirect is a coroutine, so the location is waited for rather than compared at once.
    WAIT_COMPARE(r.location(), QStringLiteral("/a"));
    r.go(QStringLiteral("/x"));
    WAIT_COMPARE(r.location(), QStringLiteral("/x"));
    // An unknown path shows a not-found heading followed by the path itself.
    QCOMPARE(labels(r.rootNavigator()->top()),
             (QStringList{QStringLiteral("Halaman tidak ditemukan"), QStringLiteral("/x")}));
    r.go(QStringLiteral("/loop"));
    // The error page is recognised by its objectName.
    WAIT_COMPARE(r.rootNavigator()->top()->objectName(), QStringLiteral("routerErrorPage"));
    QCOMPARE(labels(r.rootNavigator()->top()),
             (QStringList{QStringLiteral("Terjadi kesalahan"),
                          QStringLiteral("Terlalu banyak pengalihan halaman (lebih dari 5).")}));
}

// Each row holds a callable, so every failure is provoked when messages() runs the row, not while
// the rows are built.
void TestPlatformTexts::messages_data() {
    QTest::addColumn<std::function<QString()>>("shown");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("whole");  // else the message starts with `expected`
    // A static directory lets the lambdas use it without capturing, and its paths stay valid when
    // the rows run later.
    static QTemporaryDir dir;
    // An int is not a std::exception, so it gets the generic message.
    QTest::newRow("unknown failure") << std::function<QString()>(
                                            [] { return state::exceptionMessage(std::make_exception_ptr(42)); })
                                     << QStringLiteral("Kesalahan tidak dikenal") << true;
    QTest::newRow("empty PDF to the desktop") << std::function<QString()>([] {
        return os::handPdfToDesktop({}, QStringLiteral("a.pdf"), dir.path()).message;
    }) << QStringLiteral("Dokumen PDF kosong.")
                                              << true;
    // An empty name falls back to a default file name.
    QTest::newRow("PDF without a name") << std::function<QString()>([] { return os::safePdfFileName(QString()); })
                                        << QStringLiteral("dokumen.pdf") << true;
    QTest::newRow("CSV file missing") << std::function<QString()>([] {
        // The file is never created in the directory, so reading it fails.
        return failureOf([] { csv::readFile(dir.filePath(QStringLiteral("hilang.csv"))); });
    }) << QStringLiteral("Gagal membaca file hilang.csv: ")
                                      << false;
    QTest::newRow("workbook that is no archive") << std::function<QString()>([] {
        // Plain semicolon-separated text is not a zip archive, so it cannot be an .xlsx workbook.
        return failureOf([] { xlsx::Workbook::fromBytes(QByteArray("Kode;Uraian\n")); });
    }) << QStringLiteral("File workbook rusak: bukan arsip .xlsx yang valid (")
                                                 << false;
    QTest::newRow("sign-in page address not http") << std::function<QString()>([] {
        net::HttpClient http;
        net::OAuthClientConfig config;
        // An ftp endpoint is refused as an invalid sign-in page address; the browser callback
        // returning true is not enough to proceed.
        config.authorizationEndpoint = QUrl(QStringLiteral("ftp://example.org/auth"));
        net::LoopbackOAuthFlow flow(config, http);
        // waitTask runs the authorize coroutine to its end, and failureOf catches what it throws.
        return failureOf([&] { venkora::testing::waitTask(flow.authorize([](const QUrl&) { return true; })); });
    }) << QStringLiteral("Alamat halaman login Google tidak valid (harus http atau https).")
                                                   << true;
    QTest::newRow("settings locked by another program")
        << std::function<QString()>([] {
               const QString path = dir.filePath(QStringLiteral("prefs.json"));
               // The test holds the .lock file itself, so the store finds its settings file locked
               // by another program.
               QLockFile held(path + QStringLiteral(".lock"));
               // If the lock cannot be taken, this text can never match and the row fails.
               if (!held.tryLock()) return QStringLiteral("the lock could not be taken");
               prefs::Preferences store(path);
               // A successful save returns an empty string and fails the row; a failed one returns
               // the store's error text.
               return store.setBool(QStringLiteral("app_lock_enabled"), true) ? QString() : store.errorString();
           })
        << QStringLiteral(
               "Pengaturan tidak dapat disimpan: berkas %1 sedang dikunci program lain. Tutup program itu, "
               "lalu coba lagi.")
               .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("prefs.json"))))
        << true;
    QTest::newRow("application code missing") << std::function<QString()>([] {
        engine::EngineProject project;
        // No app.so exists in the directory, so the engine cannot load the application code.
        project.appCodePath = dir.filePath(QStringLiteral("app.so"));
        QString error;
        // The result of create is ignored; only the error text it fills is checked.
        engine::Engine::create(project, dir.path(), &error);
        return error;
    }) << QStringLiteral("kode aplikasi tidak dapat dimuat dari ")
                                              << false;
}

// A whole row must match exactly; otherwise only a prefix must match, and the full text is printed
// on failure.
void TestPlatformTexts::messages() {
    QFETCH(std::function<QString()>, shown);
    QFETCH(QString, expected);
    QFETCH(bool, whole);
    const QString got = shown();
    if (whole)
        QCOMPARE(got, expected);
    else
        QVERIFY2(got.startsWith(expected), qPrintable(got));
}

void TestPlatformTexts::widgets() {
    ui::RecordListView list(QStringLiteral("things"));
    // The list's name prefixes the objectName of its not-found label.
    QCOMPARE(list.findChild<QLabel*>(QStringLiteral("thingsNotFound"))->text(), QStringLiteral("Tidak ditemukan"));
    ui::Scaffold page(QStringLiteral("Judul"));
    QCOMPARE(page.findChild<QToolButton*>(QStringLiteral("backButton"))->toolTip(), QStringLiteral("Kembali"));
}

// The host's printing and sharing write into the folder the application's
// reset clears: venkora in the user's runtime folder.
void TestPlatformTexts::temporaryFolderIsTheOneTheResetRemoves() {
    // The folder is venkora under XDG_RUNTIME_DIR, and both the os helper and AppPaths must give
    // the same path.
    QCOMPARE(os::applicationTempFolder(),
             QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("venkora")));
    QCOMPARE(os::applicationTempFolder(), venkora::AppPaths::temporaryFolder());
}

void TestPlatformTexts::pdfProducer() {
    pdf::Document doc;
    // A one-block document is enough to produce PDF metadata.
    doc.add(pdf::text(QStringLiteral("Halo"), pdf::TextStyle{12}));
    // The producer field is checked in the PDF info text.
    const QString info = pdfprobe::squeezed(pdfprobe::info(doc.toPdf()));
    QVERIFY2(info.contains(QLatin1String("Producer: Venkora")), qPrintable(info));
}

QTEST_MAIN(TestPlatformTexts)
#include "test_platform_texts.moc"
