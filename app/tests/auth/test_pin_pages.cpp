// The PIN entry and setup pages driven through their keys and the keyboard,
// on a router of their own over a temporary preference file and a fake user
// verification. Saves screenshots of both pages under the build folder.
#include "common/page_router.h"
#include "core/providers/app_unlocked.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/service_registry_provider.h"
#include "core/services/auth_service.h"
#include "fake_verifier.h"
#include "features/auth/presentation/pin_keypad.h"
#include "features/auth/presentation/pin_login_page.h"
#include "features/auth/presentation/pin_setup_page.h"
#include "os/plugin_names.h"
#include "prefs/preferences.h"
#include "router/router.h"
#include "state/scope.h"
#include "common/readable_text.h"
#include "common/task_wait.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"
#include "common/wait.h"
#include "common/widget_lookup.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace venkora;
using venkora::testing::FakeVerifier;
using venkora::testing::find;
using venkora::testing::labelText;
using venkora::testing::waitTask;

namespace {

// The window is declared after the scope and destroyed before it; the router is declared last, so
// its unique_ptr is released before the window.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> store =
        std::make_shared<prefs::Preferences>(dir.filePath(QStringLiteral("preferences.json")));
    std::shared_ptr<FakeVerifier> verifier = std::make_shared<FakeVerifier>();
    state::Scope scope;
    QWidget window;
    std::unique_ptr<router::Router> router;
    QStringList errors;  // every red message shown, as it came up

    Fixture() {
        // Taken as they come up: a message stays its 4 s, which checking a PIN under load may
        // outlast.
        auto* snacks = ui::SnackBarHost::install(&window);
        // Only error-kind messages are kept. The host's current kind is read at the moment each
        // message appears, so a later message cannot relabel an earlier one.
        QObject::connect(snacks, &ui::SnackBarHost::messageShown, snacks, [this, snacks](const QString& text) {
            if (snacks->currentKind() == ui::SnackKind::Error) errors << text;
        });
        scope.overrideWithValue(preferencesProvider, store);
        auto registry = std::make_shared<os::ServiceRegistry>();
        registry->registerPlugin(QString::fromLatin1(os::plugins::kUserVerification), verifier);
        scope.overrideWithValue(serviceRegistryProvider, registry);
        scope.attachTo(&window);
        // This is the default size; tests that need another size resize the window before open().
        window.resize(480, 800);
    }
    // dispose runs before any member is destroyed, and posted events are delivered while the
    // window and scope still exist.
    ~Fixture() {
        if (router) router->dispose();
        QCoreApplication::sendPostedEvents();
    }

    // Built from the scope, so it uses the same store and fake that the pages use.
    AuthService auth() { return makeAuthService(scope); }
    bool unlocked() { return scope.read(appUnlockedProvider)->state(); }

    // initialLocation picks the first page. Only these three routes exist, so a page that moves to
    // /dashboard lands on the plain label.
    void open(const QString& location) {
        router::RouterConfig c;
        c.initialLocation = location;
        c.routes = {
            venkora::testing::appPageRoute(scope, routes::Page::PinLogin),
            venkora::testing::appPageRoute(scope, routes::Page::PinSetup),
            {QStringLiteral("/dashboard"),
             [](const router::RouteState&) { return new QLabel(QStringLiteral("dashboard")); }},
        };
        router = std::make_unique<router::Router>(c);
        auto* view = router->view();
        // The view is sized to the window only here; a later window resize must resize the view by
        // hand.
        view->setParent(&window);
        view->resize(window.size());
        window.show();
        router->start();
    }
    template <class Page>
    Page* page() {
        // Returns the first matching page under the window, or null once the router has replaced
        // it.
        return window.findChild<Page*>();
    }
    // The red messages shown so far, one a line ("" when none).
    QString snack() const { return errors.join(QLatin1Char('\n')); }
};

// Counts the filled dots; this works only while the page still exists.
int dots(QWidget* page) { return page->findChild<PinDots*>()->count(); }
QString digits(QWidget* page) { return page->findChild<PinEntry*>()->digits(); }
// All six dots stay filled while the page checks or stores the PIN; they clear, or the page
// leaves, when it is done.
bool busy(QWidget* page) { return dots(page) == PinEntry::kLength; }

// Presses keys: digits, B (backspace), C (check). Through the keypad's
// buttons, or the keyboard when `keyboard`. Waits while the page checks or
// stores a PIN, as a user waits for the dots to clear.
template <class Page>
void press(Page* page, const QString& keys, bool keyboard) {
    // Before each key it waits until the page is idle. With "111111246802", the 2 is typed only
    // after the dots clear from the wrong first attempt.
    for (const QChar c : keys) {
        QVERIFY(page);
        WAIT_VERIFY(!busy(page));
        if (keyboard) {
            // Any character that is neither a digit nor B becomes Return on the keyboard and
            // key_check on the keypad, which is how C maps.
            const Qt::Key k = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue())
                              : c == u'B' ? Qt::Key_Backspace
                                          : Qt::Key_Return;
            QTest::keyClick(page, k);
        } else {
            const QString name = c.isDigit() ? QStringLiteral("key_") + c
                                 : c == u'B' ? QStringLiteral("key_backspace")
                                             : QStringLiteral("key_check");
            auto* key = page->template findChild<PinKeypad*>()->key(name);
            // The key must exist and be visible, so a key hidden by the current layout fails with
            // its name.
            QVERIFY2(key && key->isVisible(), qPrintable(name));
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }
}
}  // namespace

class TestPinPages : public QObject {
    Q_OBJECT
private slots:
    // The application's look, so the screenshots show the pages as they stand in it.
    void initTestCase() { ui::theme::install(); }
    void entryKeys_data();
    void entryKeys();
    void seventhDigitWhileCheckingIsIgnored();
    void enterOnAFocusedKeyPressesIt();
    void wrongPinMessageLeavesTheKeysFree_data();
    void wrongPinMessageLeavesTheKeysFree();
    void mismatchMessageLeavesTheDotsFree();
    void biometrics_data();
    void biometrics();
    void setupKeys_data();
    void setupKeys();
    void screenshots();
};

// dotsAfter -1 means the page has left and its dots are not checked. Each row runs once through
// the keypad's buttons and once through the keyboard.
void TestPinPages::entryKeys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("dotsAfter");
    QTest::addColumn<QString>("snack");
    const QString wrong = QStringLiteral("PIN Salah, silakan coba lagi");
    for (bool kb : {false, true}) {
        const char* how = kb ? " (keyboard)" : "";
        // Check with only five digits does nothing: the dots stay at 5 and no message appears.
        QTest::addRow("five digits and check%s", how) << "12345C" << kb << "/auth" << 5 << "";
        QTest::addRow("right PIN%s", how) << "246802" << kb << "/dashboard" << -1 << "";
        QTest::addRow("wrong PIN%s", how) << "246803" << kb << "/auth" << 0 << wrong;
        QTest::addRow("wrong, then right%s", how) << "111111246802" << kb << "/dashboard" << -1 << wrong;
        // "24689B02": the 9 is erased, then 0 and 2 complete 246802, which unlocks.
        QTest::addRow("backspace%s", how) << "24689B02" << kb << "/dashboard" << -1 << "";
        // Backspace with no digits does nothing, so only the four later digits remain.
        QTest::addRow("backspace on nothing%s", how) << "BB2468" << kb << "/auth" << 4 << "";
        QTest::addRow("check on nothing%s", how) << "C" << kb << "/auth" << 0 << "";
    }
}

void TestPinPages::entryKeys() {
    QFETCH(QString, keys);
    QFETCH(bool, keyboard);
    QFETCH(QString, location);
    QFETCH(int, dotsAfter);
    QFETCH(QString, snack);
    Fixture f;
    waitTask(f.auth().savePin("246802"));
    f.open("/auth");
    QPointer<PinLoginPage> page = f.page<PinLoginPage>();
    QVERIFY(page);
    press(page.data(), keys, keyboard);
    // After an unlock the page may already be gone, so the QPointer is tested before busy reads
    // it.
    WAIT_VERIFY(!page || !busy(page));
    WAIT_COMPARE(f.router->location(), location);
    QCOMPARE(f.unlocked(), location == "/dashboard");
    // Only rows that stay on /auth have a dot count, so the page still exists here.
    if (dotsAfter >= 0) QCOMPARE(dots(page), dotsAfter);
    QCOMPARE(f.snack(), snack);
    // Biometrics are never asked for here, because the flag is never set in this store.
    QCOMPARE(f.verifier->authenticateCalls, 0);  // biometrics are off
}

// The clicks are sent without waiting: the sixth starts the check, so the seventh arrives while
// busy and must be dropped. That leaves 111111, then zero dots after the wrong-PIN reset.
void TestPinPages::seventhDigitWhileCheckingIsIgnored() {
    Fixture f;
    waitTask(f.auth().savePin("246802"));
    f.open("/auth");
    auto* page = f.page<PinLoginPage>();
    for (const char* k : {"key_1", "key_1", "key_1", "key_1", "key_1", "key_1", "key_7"})
        QTest::mouseClick(page->findChild<PinKeypad*>()->key(k), Qt::LeftButton);
    QVERIFY(busy(page));
    QCOMPARE(digits(page), QStringLiteral("111111"));
    WAIT_VERIFY(!busy(page));
    QCOMPARE(dots(page), 0);  // the seventh digit did not start the next attempt
    QCOMPARE(f.snack(), QStringLiteral("PIN Salah, silakan coba lagi"));
}

void TestPinPages::wrongPinMessageLeavesTheKeysFree_data() {
    // Tall, wide and in-between window sizes, since the message's place depends on the layout.
    QTest::addColumn<QSize>("size");
    QTest::newRow("480x800") << QSize(480, 800);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x720") << QSize(800, 720);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// The wrong-PIN message stands clear of the dots and of the keypad: its
// bottom row (0, backspace, check) takes clicks while the message shows.
void TestPinPages::wrongPinMessageLeavesTheKeysFree() {
    QFETCH(QSize, size);
    Fixture f;
    f.window.resize(size);
    waitTask(f.auth().savePin("246802"));
    f.open("/auth");
    auto* page = f.page<PinLoginPage>();
    press(page, QStringLiteral("111111"), false);
    auto* snacks = ui::SnackBarHost::of(&f.window);
    WAIT_VERIFY(snacks->isShowing());
    WAIT_VERIFY(!busy(page));
    auto* keypad = page->findChild<PinKeypad*>();
    // The keypad and the dots are mapped into window coordinates so that they can be compared with
    // the message's geometry.
    for (QWidget* watched : {static_cast<QWidget*>(keypad), page->findChild<QWidget*>(QStringLiteral("pinDots"))}) {
        QVERIFY(watched);
        const QRect r(watched->mapTo(&f.window, QPoint(0, 0)), watched->size());
        QVERIFY2(!snacks->geometry().intersects(r), qPrintable(QStringLiteral("message %1..%2, %3 %4..%5")
                                                                   .arg(snacks->geometry().top())
                                                                   .arg(snacks->geometry().bottom())
                                                                   .arg(watched->objectName())
                                                                   .arg(r.top())
                                                                   .arg(r.bottom())));
    }
    // The screenshot's save result is not checked, so a failed save does not fail the test.
    f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/screenshots/pin_wrong_message_%1.png")
                             .arg(QString::fromLatin1(QTest::currentDataTag())));
    // The right PIN, clicked where the keys stand, while the message is still up.
    for (const QChar c : QStringLiteral("246802")) {
        QWidget* key = keypad->key(QStringLiteral("key_") + c);
        const QPoint at = key->mapTo(&f.window, key->rect().center());
        // childAt hit-tests the window, so the key must be the topmost widget at its centre, not
        // merely outside the message's rectangle.
        QWidget* hit = f.window.childAt(at);
        QVERIFY(hit == key || key->isAncestorOf(hit));
        QTest::mouseClick(key, Qt::LeftButton);
    }
    WAIT_COMPARE(f.router->location(), QStringLiteral("/dashboard"));
}

// On the setup page a second PIN that differs says so clear of the dots.
void TestPinPages::mismatchMessageLeavesTheDotsFree() {
    Fixture f;
    f.open("/pin-setup");
    QPointer<PinSetupPage> page = f.page<PinSetupPage>();
    press(page.data(), QStringLiteral("123456"), false);
    // The first six digits move the page to its confirm step.
    WAIT_COMPARE(labelText(page, "pinTitle"), QStringLiteral("Ulangi PIN Anda"));
    press(page.data(), QStringLiteral("654321"), false);
    auto* snacks = ui::SnackBarHost::of(&f.window);
    WAIT_COMPARE(f.snack(), QStringLiteral("PIN tidak cocok, silakan ulangi dari awal"));
    WAIT_VERIFY(snacks->isShowing());
    for (QWidget* watched :
         {static_cast<QWidget*>(page->findChild<PinKeypad*>()), page->findChild<QWidget*>(QStringLiteral("pinDots"))}) {
        QVERIFY(watched);
        QVERIFY2(!snacks->geometry().intersects(QRect(watched->mapTo(&f.window, QPoint(0, 0)), watched->size())),
                 qPrintable(watched->objectName()));
    }
    f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/screenshots/pin_setup_mismatch.png"));
}

// Return and Space on a focused key each press that key and give "55", rather than Return checking
// the entry.
void TestPinPages::enterOnAFocusedKeyPressesIt() {
    Fixture f;
    waitTask(f.auth().savePin("246802"));
    f.open("/auth");
    auto* page = f.page<PinLoginPage>();
    auto* five = page->findChild<PinKeypad*>()->key("key_5");
    five->setFocus(Qt::TabFocusReason);
    QTest::keyClick(five, Qt::Key_Return);
    QTest::keyClick(five, Qt::Key_Space);
    QCOMPARE(digits(page), QStringLiteral("55"));
    // Digits typed while a key has the focus still go to the entry.
    QTest::keyClick(five, Qt::Key_2);
    QCOMPARE(digits(page), QStringLiteral("552"));
}

// leftKey names the key that must be visible, key_backspace or key_biometric. deleteDigitShown is
// true exactly in the rows where key_biometric appears, and calls is how many prompts the page
// makes on opening.
void TestPinPages::biometrics_data() {
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QStringList>("enrolled");
    QTest::addColumn<bool>("verifies");
    QTest::addColumn<QString>("leftKey");
    QTest::addColumn<bool>("deleteDigitShown");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QString>("location");
    const QStringList finger{"fingerprint"};
    QTest::newRow("flag off") << false << finger << true << "key_backspace" << false << 0 << "/auth";
    QTest::newRow("nothing enrolled") << true << QStringList() << true << "key_backspace" << false << 0 << "/auth";
    QTest::newRow("refused") << true << finger << false << "key_biometric" << true << 1 << "/auth";
    QTest::newRow("verified") << true << finger << true << "key_biometric" << true << 1 << "/dashboard";
}

void TestPinPages::biometrics() {
    QFETCH(bool, flag);
    QFETCH(QStringList, enrolled);
    QFETCH(bool, verifies);
    QFETCH(QString, leftKey);
    QFETCH(bool, deleteDigitShown);
    QFETCH(int, calls);
    QFETCH(QString, location);
    Fixture f;
    waitTask(f.auth().savePin("246802"));
    f.store->setBool("biometric_enabled", flag);
    f.verifier->enrolled = enrolled;
    f.verifier->verifies = verifies;
    f.open("/auth");
    QPointer<PinLoginPage> page = f.page<PinLoginPage>();
    // The prompt is made when the page opens, with no key pressed.
    WAIT_COMPARE(f.verifier->authenticateCalls, calls);
    WAIT_COMPARE(f.router->location(), location);
    QCOMPARE(f.unlocked(), location == "/dashboard");
    // After a biometric unlock the page has left, so the keypad checks apply only to rows that
    // stay on /auth.
    if (location != "/auth") return;
    auto* keypad = page->findChild<PinKeypad*>();
    WAIT_VERIFY(keypad->key(leftKey) && keypad->key(leftKey)->isVisible());
    QCOMPARE(find(page, "key_biometric") != nullptr, leftKey == "key_biometric");
    auto* deleteDigit = page->findChild<QPushButton*>("pinDeleteDigit");
    QCOMPARE(deleteDigit->isVisible(), deleteDigitShown);
    if (deleteDigitShown) {
        QCOMPARE(deleteDigit->text(), QStringLiteral("Hapus Angka"));
        // Typing "24" and then pressing the delete button must leave "2".
        press(page.data(), "24", false);
        QTest::mouseClick(deleteDigit, Qt::LeftButton);
        QCOMPARE(digits(page), QStringLiteral("2"));
        // The fingerprint key asks again; the refusal changes nothing.
        QTest::mouseClick(keypad->key("key_biometric"), Qt::LeftButton);
        WAIT_COMPARE(f.verifier->authenticateCalls, 2);
        QCOMPARE(digits(page), QStringLiteral("2"));
        QCOMPARE(f.router->location(), QStringLiteral("/auth"));
    }
}

// storedPin is "" when the app_pin key must be absent. A title of "" marks rows that leave the
// page, and dotsAfter -1 skips the dot count there.
void TestPinPages::setupKeys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<QString>("storedPin");  // "" when nothing is stored
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("dotsAfter");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("snack");
    for (bool kb : {false, true}) {
        const char* how = kb ? " (keyboard)" : "";
        QTest::addRow("first entry%s", how) << "135790" << kb << ""
                                            << "Ulangi PIN Anda" << 0 << "/pin-setup"
                                            << "";
        QTest::addRow("confirmed%s", how) << "135790135790" << kb << "135790"
                                          << "" << -1 << "/dashboard"
                                          << "";
        // A second entry that differs resets to the first step with no dots and no key written.
        QTest::addRow("mismatch%s", how) << "135790135791" << kb << ""
                                         << "Buat PIN Baru" << 0 << "/pin-setup"
                                         << "PIN tidak cocok, silakan ulangi dari awal";
        // Two mismatched entries reset once, then 135790 typed twice saves; one mismatch message
        // is expected.
        QTest::addRow("mismatch, then again%s", how) << "111111222222135790135790" << kb << "135790"
                                                     << "" << -1 << "/dashboard"
                                                     << "PIN tidak cocok, silakan ulangi dari awal";
        // "13579B" erases the 9, leaving four dots on the first step.
        QTest::addRow("backspace%s", how) << "13579B" << kb << ""
                                          << "Buat PIN Baru" << 4 << "/pin-setup"
                                          << "";
    }
}

void TestPinPages::setupKeys() {
    QFETCH(QString, keys);
    QFETCH(bool, keyboard);
    QFETCH(QString, storedPin);
    QFETCH(QString, title);
    QFETCH(int, dotsAfter);
    QFETCH(QString, location);
    QFETCH(QString, snack);
    Fixture f;
    f.open("/pin-setup");
    QPointer<PinSetupPage> page = f.page<PinSetupPage>();
    QCOMPARE(labelText(page, "pinTitle"), QStringLiteral("Buat PIN Baru"));
    QCOMPARE(labelText(page, "pinSubtitle"), QStringLiteral("Gunakan 6 digit PIN yang mudah Anda ingat."));
    press(page.data(), keys, keyboard);
    WAIT_COMPARE(f.router->location(), location);
    if (!title.isEmpty()) {
        QCOMPARE(labelText(page, "pinTitle"), title);
        QCOMPARE(labelText(page, "pinSubtitle"), title == "Ulangi PIN Anda"
                                                     ? QStringLiteral("Masukkan kembali 6 digit PIN untuk konfirmasi.")
                                                     : QStringLiteral("Gunakan 6 digit PIN yang mudah Anda ingat."));
    }
    if (dotsAfter >= 0) QCOMPARE(dots(page), dotsAfter);
    QCOMPARE(f.snack(), snack);
    if (storedPin.isEmpty()) {
        // Nothing is written, not even an empty value, until the confirmation matches.
        QVERIFY(!f.store->contains("app_pin"));
    } else {
        const QString stored = f.store->getString("app_pin").value_or(QString());
        // Only the prefix is checked here; verifyPin then shows that the stored text accepts the
        // chosen PIN.
        QVERIFY2(stored.startsWith("$argon2id$"), qPrintable(stored));
        QVERIFY(waitTask(f.auth().verifyPin(storedPin)));
    }
    // Setting a PIN neither turns the lock on nor unlocks.
    QVERIFY(!f.store->contains("app_lock_enabled"));
    QVERIFY(!f.unlocked());
}

// Each page gets its own Fixture in its own block, so the first window and router are gone before
// the second is built.
void TestPinPages::screenshots() {
    const QString shots = QStringLiteral(VENKORA_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);
    {
        Fixture f;
        waitTask(f.auth().savePin("246802"));
        f.open("/auth");
        auto* page = f.page<PinLoginPage>();
        press(page, "24", false);
        QVERIFY(f.window.grab().save(shots + "/pin_login.png"));
        const QStringList unreadable = venkora::testing::unreadableGreyTexts(&f.window);
        // Fails with the texts the helper reports, joined by semicolons.
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
        f.window.resize(1280, 720);
        // open() sized the view only once, so it is resized by hand here; the wait lets the page
        // follow its view to the new size.
        f.router->view()->resize(f.window.size());
        WAIT_COMPARE(page->size(), f.window.size());
        QVERIFY(f.window.grab().save(shots + "/pin_login_1280.png"));
    }
    {
        Fixture f;
        f.open("/pin-setup");
        auto* page = f.page<PinSetupPage>();
        QVERIFY(f.window.grab().save(shots + "/pin_setup_new.png"));
        // Seven presses: six move the page to the confirm step, and the seventh is typed into it,
        // so the shot shows the confirm step with one digit entered.
        press(page, "1357901", false);
        QCOMPARE(labelText(page, "pinTitle"), QStringLiteral("Ulangi PIN Anda"));
        QVERIFY(f.window.grab().save(shots + "/pin_setup_confirm.png"));
    }
}

// QTEST_MAIN makes a full application object, since these tests show widgets.
QTEST_MAIN(TestPinPages)
#include "test_pin_pages.moc"
