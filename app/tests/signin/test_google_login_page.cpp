#include "signin_fixture.h"

#include "core/providers/package_info_provider.h"
#include "core/providers/service_registry_provider.h"
#include "core/services/app_paths.h"
#include "features/auth/presentation/google_login_page.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/snack_bar.h"
#include "common/wait.h"

#include <QLabel>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>

using namespace venkora;
using namespace signin_test;

namespace {

class RecordingLauncher : public os::UrlLauncher {
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
};

struct PageHarness {
    Fixture f;
    state::Scope scope;
    QWidget root;
    GoogleLoginPage* page = nullptr;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();

    explicit PageHarness(bool versionReadable = true) {
        f.overrideIn(scope);
        auto registry = std::make_shared<os::ServiceRegistry>();
        registry->registerPlugin(QString::fromLatin1(os::plugins::kUrlOpening), launcher);
        scope.overrideWithValue(serviceRegistryProvider, registry);
        if (!versionReadable) {
            scope.overrideWith(packageInfoProvider, [](state::Ref& ref) {
                return std::make_shared<state::FutureNotifier<PackageInfo>>(
                    ref, [](state::Ref&) -> QCoro::Task<PackageInfo> {
                        throw std::runtime_error("no package information");
                        co_return PackageInfo{};
                    });
            });
        }
        scope.attachTo(&root);
        ui::SnackBarHost::install(&root);
        auto* l = new QVBoxLayout(&root);
        l->setContentsMargins(0, 0, 0, 0);
        page = new GoogleLoginPage(scope, &root);
        l->addWidget(page);
        root.resize(900, 720);
        root.show();
    }
    ui::Button* button() const { return page->findChild<ui::Button*>("googleSignInButton"); }
    ui::CheckBox* agreement() const { return page->findChild<ui::CheckBox*>("agreementCheckBox"); }
    ui::SnackBarHost* snacks() const { return ui::SnackBarHost::of(page); }
};

void saveShot(QWidget* w, const QString& name) {
    const QString dir = QStringLiteral(VENKORA_BINARY_DIR) + "/screenshots";
    QDir().mkpath(dir);
    w->grab().save(dir + "/" + name);
}

}  // namespace

class TestGoogleLoginPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppPaths::setAssetFolder(QStringLiteral(VENKORA_SOURCE_DIR) + "/app"); }
    void showsWhatItMust();
    void buttonNeedsTheAgreement();
    void completedSignInGreets();
    void unfinishedSignInIsSilent();
    void failedSignInSaysWhy();
    void versionThatCannotBeReadShowsNoBadge();
    void linksThatCannotOpenSaySo_data();
    void linksThatCannotOpenSaySo();
};

void TestGoogleLoginPage::showsWhatItMust() {
    PageHarness h;
    auto texts = [&] {
        QStringList out;
        for (auto* l : h.page->findChildren<QLabel*>()) out << l->text();
        return out;
    };
    const QStringList shown = texts();
    QVERIFY(shown.contains("Venkora"));
    QVERIFY(shown.contains("DIV Irirudadizi"));
    QVERIFY(shown.contains("Informasi Penting"));
    QVERIFY(shown.contains("Data proyek dan RAB tersimpan di perangkat Anda. Backup adalah tanggung jawab Anda."));
    auto* agree = h.page->findChild<QLabel*>("agreementText");
    QVERIFY(agree->text().contains("Privacy Policy") && agree->text().contains("Terms of Use"));
    QCOMPARE(h.button()->text(), QString("Login dengan Google"));
    QVERIFY(h.page->findChild<QWidget*>("app_logo")->property("logoLoaded").toBool());
    WAIT_COMPARE(h.page->findChild<QLabel*>("loginVersion")->text(), QString("v" EXPECTED_VERSION));
    QVERIFY(h.page->findChild<QLabel*>("loginVersion")->isVisible());
    // With a login backend the sign-in can be completed: no way past it yet.
    QVERIFY(h.page->findChild<QWidget*>("continueWithoutSignIn")->isHidden());
    h.root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.root));
    WAIT_VERIFY(h.agreement()->hasFocus());
    saveShot(&h.root, "google_login_page.png");
}

void TestGoogleLoginPage::buttonNeedsTheAgreement() {
    PageHarness h;
    QVERIFY(!h.agreement()->isChecked());
    QVERIFY(!h.button()->isEnabled());
    QTest::mouseClick(h.button(), Qt::LeftButton);
    QVERIFY(!h.button()->isBusy());
    // Ticking and unticking act at once.
    h.agreement()->setChecked(true);
    QVERIFY(h.button()->isEnabled());
    h.agreement()->setChecked(false);
    QVERIFY(!h.button()->isEnabled());
    // The keyboard ticks it too.
    h.agreement()->setFocus();
    QTest::keyClick(h.agreement(), Qt::Key_Space);
    QVERIFY(h.agreement()->isChecked());
    QVERIFY(h.button()->isEnabled());
}

void TestGoogleLoginPage::completedSignInGreets() {
    PageHarness h;
    h.root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.root));
    // Enter does nothing until the box is ticked, then starts the sign-in.
    h.agreement()->setFocus();
    QTest::keyClick(h.agreement(), Qt::Key_Return);
    QVERIFY(!h.button()->isBusy());
    QTest::keyClick(h.agreement(), Qt::Key_Space);
    QTest::keyClick(h.agreement(), Qt::Key_Return);
    QVERIFY(h.button()->isBusy());
    QCOMPARE(h.button()->text(), QString("Memproses..."));
    QVERIFY(!h.button()->isEnabled());
    saveShot(&h.root, "google_login_page_busy.png");
    // Unticking while busy keeps it disabled; ticking again does not enable it.
    h.agreement()->setChecked(false);
    h.agreement()->setChecked(true);
    QVERIFY(!h.button()->isEnabled());
    WAIT_VERIFY(!h.button()->isBusy());
    QCOMPARE(h.snacks()->currentText(), QString("Login berhasil! Selamat datang di Venkora"));
    QCOMPARE(h.snacks()->currentKind(), ui::SnackKind::Success);
    QCOMPARE(h.button()->text(), QString("Login dengan Google"));
    QVERIFY(h.scope.read(googleAuthServiceProvider)->isSignedIn());
}

void TestGoogleLoginPage::unfinishedSignInIsSilent() {
    PageHarness h;
    h.f.browser.then = Browser::Then::Abandon;
    auto signIn = std::make_shared<SharedGoogleSignIn>(std::make_shared<GoogleDesktopClient>(
        [&] {
            auto o = h.f.googleOptions();
            o.oauth.timeout = std::chrono::milliseconds(300);
            return o;
        }(),
        h.f.prefs, h.f.protector, [&](const QUrl& u) { return h.f.browser.open(u); }));
    h.scope.read(googleAuthServiceProvider)->sharedSignIn = signIn;
    h.agreement()->setChecked(true);
    QTest::mouseClick(h.button(), Qt::LeftButton);
    QVERIFY(h.button()->isBusy());
    WAIT_VERIFY(!h.button()->isBusy());
    QVERIFY(!h.snacks()->isShowing());
    QVERIFY(h.button()->isEnabled());
    QCOMPARE(h.f.browser.opened.size(), 1);
    // Given up: the page now offers the way back to the program.
    QVERIFY(h.page->findChild<QWidget*>("continueWithoutSignIn")->isVisible());
}

void TestGoogleLoginPage::failedSignInSaysWhy() {
    PageHarness h;
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 8000));
    h.agreement()->setChecked(true);
    QTest::mouseClick(h.button(), Qt::LeftButton);
    WAIT_VERIFY(!h.button()->isBusy());
    QVERIFY2(h.snacks()->currentText().startsWith("Login gagal: Port 8000"), qPrintable(h.snacks()->currentText()));
    QCOMPARE(h.snacks()->currentKind(), ui::SnackKind::Error);
    QVERIFY(h.agreement()->isChecked());
    QVERIFY(h.button()->isEnabled());
    saveShot(&h.root, "google_login_page_failed.png");
}

void TestGoogleLoginPage::versionThatCannotBeReadShowsNoBadge() {
    PageHarness h(/*versionReadable=*/false);
    WAIT_VERIFY(h.scope.read(packageInfoProvider)->state().hasError());
    QVERIFY(!h.page->findChild<QLabel*>("loginVersion")->isVisible());
    QVERIFY(h.page->findChild<QLabel*>("loginHeading")->isVisible());
    QVERIFY(h.button()->isVisible());
}

void TestGoogleLoginPage::linksThatCannotOpenSaySo_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("path");
    QTest::newRow("privacy policy") << "privacy"
                                    << "/privacy-policy.html";
    QTest::newRow("terms of use") << "terms"
                                  << "/terms-of-use.html";
}

void TestGoogleLoginPage::linksThatCannotOpenSaySo() {
    QFETCH(QString, link);
    QFETCH(QString, path);
    PageHarness h;
    auto* agree = h.page->findChild<QLabel*>("agreementText");
    emit agree->linkActivated(link);
    // This build has no web host: the address is the bare path, which is
    // never handed to the opener.
    if (AppConfig::webHostUrl().isEmpty()) {
        QVERIFY(h.launcher->opened.isEmpty());
        QCOMPARE(h.snacks()->currentText(), QString("Tidak dapat membuka link: ") + path);
    } else {
        QCOMPARE(h.launcher->opened, QList<QUrl>{QUrl(AppConfig::webHostUrl() + path)});
    }
}

QTEST_MAIN(TestGoogleLoginPage)
#include "test_google_login_page.moc"
