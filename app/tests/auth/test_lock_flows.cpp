// The app lock through the real route table and root view, offscreen: where
// the redirect sends a locked user, the unlock rebuilding the router, and the
// settings switch opening the PIN setup.
#include "core/database/database_provider.h"
#include "core/providers/app_unlocked.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/service_registry_provider.h"
#include "core/services/app_paths.h"
#include "core/services/auth_service.h"
#include "fake_verifier.h"
#include "features/auth/presentation/pin_keypad.h"
#include "features/auth/presentation/pin_login_page.h"
#include "features/auth/presentation/pin_setup_page.h"
#include "features/settings/presentation/settings_page.h"
#include "features/splash/splash_seeding.h"
#include "os/plugin_names.h"
#include "prefs/preferences.h"
#include "common/task_wait.h"
#include "ui/switch.h"
#include "venkora_app.h"
#include "common/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace venkora;
using venkora::testing::FakeVerifier;
using venkora::testing::waitTask;

namespace {

// Creates the folder on each call if it is missing; the saves that use it check their own results.
QString shotsFolder() {
    const QString shots = QStringLiteral(VENKORA_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);
    return shots;
}

// Members are built in declaration order: the temporary folder, then the preference file inside
// it, then the fake. db and app stay empty until start().
struct App {
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> store =
        std::make_shared<prefs::Preferences>(dir.filePath(QStringLiteral("preferences.json")));
    std::shared_ptr<FakeVerifier> verifier = std::make_shared<FakeVerifier>();
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<VenkoraApp> app;

    App() {
        AppPaths::setAssetFolder(QStringLiteral(VENKORA_SOURCE_DIR "/app"));
        // The data is seeded: the splash only waits its pause.
        store->setBool(QStringLiteral("sni_data_seeded_v6"), true);
        // An empty enrolled list makes biometrics unavailable by default, so only tests that fill
        // the list see a biometric prompt.
        verifier->enrolled.clear();
    }
    // The app is destroyed first, and posted events are delivered before the database is closed
    // and waited for. The temporary folder, as the first member, is removed only after everything
    // using it is gone.
    ~App() {
        app.reset();
        QCoreApplication::sendPostedEvents();
        if (db) db->close().waitForFinished();
    }
    // Returns a separate AuthService over the same store and fake, used to save a PIN before start
    // or to check it afterwards.
    AuthService auth() { return AuthService(store, verifier.get()); }

    // Overrides what the app reads with this test's parts. These are the store, a database file in
    // the temporary folder, a registry holding the fake under the user-verification plugin name,
    // and a seeding step that reports full progress and returns no text at once.
    void start() {
        const QString dbPath = dir.filePath(QStringLiteral("tarsimo.db"));
        db = std::make_shared<AppDatabase>(dbPath);
        auto scope = std::make_unique<state::Scope>();
        scope->overrideWithValue(preferencesProvider, store);
        scope->overrideWithValue(databaseProvider, db);
        auto registry = std::make_shared<os::ServiceRegistry>();
        registry->registerPlugin(QString::fromLatin1(os::plugins::kUserVerification), verifier);
        scope->overrideWithValue(serviceRegistryProvider, registry);
        SplashSeeding seeding;
        // Opens a second AppDatabase on the same file instead of reusing db.
        seeding.openDatabase = [dbPath] { return std::make_shared<AppDatabase>(dbPath); };
        seeding.seed = [](std::shared_ptr<AppDatabase>,
                          SplashSeeding::Progress report) -> QCoro::Task<std::optional<QString>> {
            report(1.0);
            co_return std::nullopt;
        };
        scope->overrideWithValue(splashSeedingProvider, std::make_shared<SplashSeeding>(seeding));
        app = std::make_unique<VenkoraApp>(std::move(scope));
        app->resize(1280, 720);
        app->show();
    }
    // Returns an empty string while the app has no router, so polling before one exists compares
    // unequal instead of dereferencing null.
    QString location() const { return app->router() ? app->router()->location() : QString(); }
    // Reads the shared unlocked flag through the app's own scope, the same place the pages change
    // it.
    bool unlocked() const { return app->scope().read(appUnlockedProvider)->state(); }

    // Presses the digits on the keypad of the page shown now.
    void type(const QString& digits) {
        // If several keypads are visible, the last one found wins. Each character c clicks the key
        // named key_c, so "48" clicks key_4 and then key_8.
        PinKeypad* keypad = nullptr;
        for (auto* k : app->findChildren<PinKeypad*>())
            if (k->isVisible()) keypad = k;
        QVERIFY(keypad);
        for (const QChar c : digits) QTest::mouseClick(keypad->key(QStringLiteral("key_") + c), Qt::LeftButton);
    }
};

}  // namespace

class TestLockFlows : public QObject {
    Q_OBJECT
private slots:
    void lockOnWithoutPinLeadsToSetup();
    void lockOnWithPinUnlocksThroughSplash();
    void biometricSuccessUnlocks();
    void settingsSwitchWithoutPinOpensSetup();
    void setupLeftWithoutPinKeepsTheLockOff_data();
    void setupLeftWithoutPinKeepsTheLockOff();
    void setupFromTheRedirectHasNoWayBack();
};

// The lock is on but no PIN is stored, so every app path, even /splash, redirects to setup. /auth
// and /pin-setup themselves stay reachable.
void TestLockFlows::lockOnWithoutPinLeadsToSetup() {
    App a;
    a.store->setBool("app_lock_enabled", true);
    a.start();
    WAIT_COMPARE(a.location(), QStringLiteral("/pin-setup"));
    for (const char* path : {"/dashboard", "/menu", "/settings", "/company-info", "/structural", "/splash"}) {
        a.app->router()->go(path);
        WAIT_COMPARE(a.location(), QStringLiteral("/pin-setup"));
    }
    a.app->router()->go("/auth");
    WAIT_COMPARE(a.location(), QStringLiteral("/auth"));  // a lock page stays open
    a.app->router()->go("/pin-setup");
    WAIT_COMPARE(a.location(), QStringLiteral("/pin-setup"));
    // The PIN saved: the dashboard leads to the PIN entry, where it unlocks.
    a.type("482910");
    a.type("482910");
    WAIT_COMPARE(a.location(), QStringLiteral("/auth"));
    QVERIFY(!a.unlocked());
    // This is taken before the unlocking entry, so the rebuild it causes can be counted as exactly
    // one new router.
    const int generation = a.app->routerGeneration();
    a.type("482910");
    WAIT_VERIFY(a.app->routerGeneration() == generation + 1);
    WAIT_COMPARE(a.location(), QStringLiteral("/dashboard"));
    QVERIFY(a.unlocked());
}

// With a PIN saved before start, the locked app shows /auth and keeps redirecting there, even from
// /google-login. None of this builds a new router: generation 1 is the one made at start.
void TestLockFlows::lockOnWithPinUnlocksThroughSplash() {
    App a;
    waitTask(a.auth().savePin("102938"));
    a.store->setBool("app_lock_enabled", true);
    a.start();
    WAIT_COMPARE(a.location(), QStringLiteral("/auth"));
    QVERIFY(a.app->grab().save(shotsFolder() + "/app_auth.png"));
    for (const char* path : {"/dashboard", "/settings", "/company-info", "/google-login"}) {
        a.app->router()->go(path);
        WAIT_COMPARE(a.location(), QStringLiteral("/auth"));
    }
    QCOMPARE(a.app->routerGeneration(), 1);
    a.type("102938");
    // A new router, starting again at the splash, then the dashboard.
    WAIT_COMPARE(a.app->routerGeneration(), 2);
    WAIT_COMPARE(a.location(), QStringLiteral("/splash"));
    WAIT_COMPARE(a.location(), QStringLiteral("/dashboard"));
    // Unlocked: the entry page leads to the dashboard, the setup page opens.
    a.app->router()->go("/auth");
    WAIT_COMPARE(a.location(), QStringLiteral("/dashboard"));
    a.app->router()->go("/pin-setup");
    WAIT_COMPARE(a.location(), QStringLiteral("/pin-setup"));
    // Visits after the unlock do not rebuild the router again.
    QCOMPARE(a.app->routerGeneration(), 2);
}

// With the biometric flag on, a face enrolled and the fake agreeing, startup asks once and unlocks
// with no keypad input. routerGeneration reaches 2, just as it does after a PIN unlock.
void TestLockFlows::biometricSuccessUnlocks() {
    App a;
    waitTask(a.auth().savePin("102938"));
    a.store->setBool("app_lock_enabled", true);
    a.store->setBool("biometric_enabled", true);
    a.verifier->enrolled = {QStringLiteral("face")};
    a.verifier->verifies = true;
    a.start();
    WAIT_COMPARE(a.app->routerGeneration(), 2);
    WAIT_COMPARE(a.location(), QStringLiteral("/dashboard"));
    QCOMPARE(a.verifier->authenticateCalls, 1);
    QVERIFY(a.unlocked());
}

void TestLockFlows::settingsSwitchWithoutPinOpensSetup() {
    App a;
    a.start();
    // With no lock and no PIN, the app goes straight to the dashboard.
    WAIT_COMPARE(a.location(), QStringLiteral("/dashboard"));
    a.app->router()->go("/settings");
    WAIT_COMPARE(a.location(), QStringLiteral("/settings"));
    // QPointer becomes null if the page is destroyed. The page is looked up again after the router
    // rebuild instead of trusting this pointer.
    QPointer<SettingsPage> settings = a.app->findChild<SettingsPage*>();
    QVERIFY(settings);
    WAIT_VERIFY(settings->isLoaded());
    QVERIFY(a.app->grab().save(shotsFolder() + "/app_settings.png"));
    auto* lockSwitch = settings->findChild<ui::Switch*>("settingsLock");
    auto* changePin = settings->findChild<QPushButton*>("settingsChangePin");
    // Without a PIN, the change-PIN button stays hidden.
    QVERIFY(!changePin->isVisible());
    QTest::mouseClick(lockSwitch, Qt::LeftButton);
    WAIT_COMPARE(a.location(), QStringLiteral("/pin-setup"));
    // The switch stays off while setup is open; the saved PIN, not the click, turns the lock on.
    QVERIFY(!lockSwitch->isChecked());
    QVERIFY(a.app->grab().save(shotsFolder() + "/app_pin_setup_from_settings.png"));
    // Taken before the two entries so that a single rebuild after the unlock can be checked.
    const int generation = a.app->routerGeneration();
    a.type("564738");
    a.type("564738");
    // The PIN made from the lock switch turns the lock on without a second
    // flip; the session counts as unlocked, so nobody is asked for the PIN
    // just chosen.
    WAIT_COMPARE(a.store->getBool("app_lock_enabled"), std::optional<bool>(true));
    QVERIFY(waitTask(a.auth().hasPin()));
    WAIT_VERIFY(a.unlocked());
    // The unlock rebuilds the router once, and its first page is the
    // dashboard; only then is the settings page opened again (before the
    // rebuild a visit would be replaced by the new router's dashboard).
    WAIT_COMPARE(a.app->routerGeneration(), generation + 1);
    WAIT_COMPARE(a.location(), QStringLiteral("/dashboard"));
    a.app->router()->go("/settings");
    WAIT_COMPARE(a.location(), QStringLiteral("/settings"));
    settings = a.app->findChild<SettingsPage*>();
    QVERIFY(settings);
    WAIT_VERIFY(settings->isLoaded());
    lockSwitch = settings->findChild<ui::Switch*>("settingsLock");
    WAIT_VERIFY(lockSwitch->isChecked());
    changePin = settings->findChild<QPushButton*>("settingsChangePin");
    // With a PIN and the lock on, the change-PIN button must now be shown.
    WAIT_VERIFY(changePin->isVisible());
    QVERIFY(a.app->grab().save(shotsFolder() + "/app_settings_lock_on.png"));
}

void TestLockFlows::setupLeftWithoutPinKeepsTheLockOff_data() {
    // how picks the way to leave the setup page; width sets the window width the back control is
    // shown at.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("width");
    QTest::newRow("back arrow") << "arrow" << 1280;
    QTest::newRow("Escape") << "escape" << 800;
    QTest::newRow("Alt+Left") << "altleft" << 1280;
}

// The setup page opened from the lock switch has a way back: the user is on
// the settings again, without a PIN, and the lock stays off.
void TestLockFlows::setupLeftWithoutPinKeepsTheLockOff() {
    QFETCH(QString, how);
    QFETCH(int, width);
    App a;
    a.start();
    a.app->resize(width, 720);
    WAIT_COMPARE(a.location(), QStringLiteral("/dashboard"));
    a.app->router()->go("/settings");
    WAIT_COMPARE(a.location(), QStringLiteral("/settings"));
    QPointer<SettingsPage> settings = a.app->findChild<SettingsPage*>();
    WAIT_VERIFY(settings && settings->isLoaded());
    QTest::mouseClick(settings->findChild<ui::Switch*>("settingsLock"), Qt::LeftButton);
    WAIT_COMPARE(a.location(), QStringLiteral("/pin-setup"));
    auto* setup = a.app->findChild<PinSetupPage*>();
    QVERIFY(setup);
    // The back control must be shown when setup is opened from the switch; the redirect case
    // checks that it is hidden.
    WAIT_VERIFY(setup->findChild<QWidget*>("pinSetupBack")->isVisible());
    QVERIFY(a.app->grab().save(shotsFolder() + QStringLiteral("/app_pin_setup_back_%1.png").arg(width)));
    a.type("12");  // half a PIN, then away
    if (how == "arrow")
        QTest::mouseClick(setup->findChild<QWidget*>("pinSetupBack"), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(setup, Qt::Key_Escape);
    else
        QTest::keyClick(setup, Qt::Key_Left, Qt::AltModifier);
    // Leaving drops the two typed digits. No PIN is stored, app_lock_enabled is absent or false,
    // and the same settings page object is shown again.
    WAIT_COMPARE(a.location(), QStringLiteral("/settings"));
    QVERIFY(settings && settings->isVisible());
    WAIT_VERIFY(settings->isLoaded());
    QVERIFY(!settings->findChild<ui::Switch*>("settingsLock")->isChecked());
    QVERIFY(!waitTask(a.auth().hasPin()));
    QVERIFY(!a.store->getBool("app_lock_enabled").value_or(false));
}

// Setup forced by the redirect hides the back control and ignores Escape.
void TestLockFlows::setupFromTheRedirectHasNoWayBack() {
    App a;
    a.store->setBool("app_lock_enabled", true);
    a.start();
    WAIT_COMPARE(a.location(), QStringLiteral("/pin-setup"));
    auto* setup = a.app->findChild<PinSetupPage*>();
    QVERIFY(setup);
    WAIT_VERIFY(setup->isVisible());
    QVERIFY(!setup->findChild<QWidget*>("pinSetupBack")->isVisible());
    QTest::keyClick(setup, Qt::Key_Escape);
    QVERIFY(venkora::testing::settle(a.app->scope(), *a.db));
    // A plain QCOMPARE after settle checks that the location did not change, rather than waiting
    // until it matches as WAIT_COMPARE would.
    QCOMPARE(a.location(), QStringLiteral("/pin-setup"));
}

// QTEST_MAIN makes a full application object, since these tests show widgets.
QTEST_MAIN(TestLockFlows)
#include "test_lock_flows.moc"
