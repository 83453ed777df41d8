// The settings page over a temporary database and preference file: the
// rates loaded, typed and saved through the company controller, the account
// card, the lock switches, and the reset with its confirmation. Saves a
// screenshot under the build folder.
#include "common/page_router.h"
#include "common/raw_db.h"
#include "auth/fake_verifier.h"
#include "common/task_wait.h"
#include "common/test_support.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/service_registry_provider.h"
#include "features/company_info/company_info_controller.h"
#include "features/settings/account_info.h"
#include "features/settings/app_reset_provider.h"
#include "features/settings/presentation/settings_page.h"
#include "os/plugin_names.h"
#include "prefs/preferences.h"
#include "router/router.h"
#include "shell_pages/shell_fixture.h"
#include "ui/dialog_frame.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"
#include "ui/switch.h"
#include "ui/text_field.h"
#include "common/wait.h"
#include "common/widget_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace venkora;
using venkora::testing::FakeVerifier;
using venkora::testing::ShellFixture;
using venkora::testing::wait;

namespace {

struct Settings {
    ShellFixture f;
    // The preference file sits in the fixture's temporary folder. f is declared first, so f.dir
    // exists when this initialiser runs.
    std::shared_ptr<prefs::Preferences> store =
        std::make_shared<prefs::Preferences>(f.dir.filePath(QStringLiteral("preferences.json")));
    // Registered below as the user-verification plugin; clearing its enrolled list leaves the page
    // with no biometrics available.
    std::shared_ptr<FakeVerifier> verifier = std::make_shared<FakeVerifier>();
    // Read through the reader lambda at each call, so a user set before open() shows on the
    // account card; empty means nobody is signed in.
    std::optional<SignedInUser> user;
    QWidget window;
    std::unique_ptr<router::Router> router;
    // Becomes null by itself if the page is deleted.
    QPointer<SettingsPage> page;

    Settings() {
        // These overrides are in place before open() builds the page, so the page reads them
        // instead of the application's own values.
        f.scope.overrideWithValue(preferencesProvider, store);
        auto registry = std::make_shared<os::ServiceRegistry>();
        registry->registerPlugin(QString::fromLatin1(os::plugins::kUserVerification), verifier);
        f.scope.overrideWithValue(serviceRegistryProvider, registry);
        // The lambda captures this, so the reader is valid only while this Settings lives, and it
        // returns the user as it stands at each call.
        f.scope.overrideWithValue(currentUserReaderProvider,
                                  std::make_shared<CurrentUserReader>([this] { return user; }));
        auto options = std::make_shared<AppResetOptions>();
        // The same file name as the fixture's database, so the reset works on the data that the
        // tests seed.
        options->databasePath = f.dir.filePath(QStringLiteral("tarsimo.db"));
        options->preferences = store;
        options->assetFile = f.dir.filePath(QStringLiteral("sni_analysis.json"));
        // Inside the fixture's folder like every other path here, so the reset touches nothing
        // outside it.
        options->temporaryFolder = f.dir.filePath(QStringLiteral("tmp/venkora"));
        QFile asset(options->assetFile);
        // A small reference file written in place of the real asset. The reset reseeds from it,
        // which is why a reset ends with two analyses.
        if (asset.open(QIODevice::WriteOnly)) asset.write(kSmallReferenceJson);
        f.scope.overrideWithValue(appResetOptionsProvider, options);
        f.scope.attachTo(&window);
        // The size every test starts from; the scrolling and screenshot tests change it.
        window.resize(800, 900);
    }
    ~Settings() {
        // Disposed first, while the window and fixture still exist. A test may never call open(),
        // hence the check.
        if (router) router->dispose();
        // Delivers events still posted by the page and router before the members are destroyed.
        QCoreApplication::sendPostedEvents();
    }

    void open() {
        // The router starts at /settings. /splash and /pin-setup are plain labels, so tests can
        // tell where the page navigated from the router's location alone.
        router::RouterConfig c;
        c.initialLocation = QStringLiteral("/settings");
        // Makes a route builder that returns a QLabel whose text and object name are both the
        // given name.
        auto named = [](const QString& name) {
            return [name](const router::RouteState&) {
                auto* l = new QLabel(name);
                l->setObjectName(name);
                return l;
            };
        };
        c.routes = {
            venkora::testing::appPageRoute(f.scope, routes::Page::Settings),
            {QStringLiteral("/splash"), named(QStringLiteral("splash"))},
            {QStringLiteral("/pin-setup"), named(QStringLiteral("pinSetup"))},
        };
        router = std::make_unique<router::Router>(c);
        // Parented to the window and sized to it, so the page fills the window.
        router->view()->setParent(&window);
        router->view()->resize(window.size());
        window.show();
        router->start();
        // Polls until the router has built the page; the assignment inside the check stores the
        // pointer.
        WAIT_VERIFY(page = window.findChild<SettingsPage*>());
        // Waits until the page reports that it has loaded.
        WAIT_VERIFY(page->isLoaded());
    }

    QLineEdit* ppn() { return page->findChild<QLineEdit*>("settingsPpn"); }
    QLineEdit* overhead() { return page->findChild<QLineEdit*>("settingsOverhead"); }
    // Each field's error label is named after the field with "Error" appended, as in
    // settingsPpnError.
    QLabel* errorOf(QLineEdit* e) { return page->findChild<QLabel*>(e->objectName() + "Error"); }
    QPushButton* save() { return page->findChild<QPushButton*>("settingsSave"); }
    ui::Switch* lockSwitch() { return page->findChild<ui::Switch*>("settingsLock"); }
    ui::Switch* biometricSwitch() { return page->findChild<ui::Switch*>("settingsBiometric"); }
    QPushButton* changePin() { return page->findChild<QPushButton*>("settingsChangePin"); }
    QString text(const char* name) { return page->findChild<QLabel*>(name)->text(); }
    ui::SnackBarHost* snacks() { return ui::SnackBarHost::of(&window); }
    ui::OverlayHost* overlays() { return ui::OverlayHost::of(&window); }

    // Everything the page started has finished: the checks that follow see all of it.
    bool settle() { return venkora::testing::settle(f.scope, *f.db); }

    // Types into a field as a user would: select all, then the keys.
    void type(QLineEdit* e, const QString& keys) {
        e->setFocus();
        e->selectAll();
        // Backspace over the selection clears the field, so typing "" leaves it empty.
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, keys);
    }
    // Reads the companies table through the fixture's database, without going through the page.
    QList<CompanyProfile> profiles() { return wait(f.db->select(f.db->companies())); }
};

}  // namespace

class TestSettingsPage : public QObject {
    Q_OBJECT
private slots:
    // The application's look, so the screenshots show the pages as they stand in it.
    void initTestCase() { ui::theme::install(); }
    void noProfileShowsDefaultsAndSaveCreatesOne();
    void typedRatesSave_data();
    void typedRatesSave();
    void rateOutsideTheRangeIsRefused_data();
    void rateOutsideTheRangeIsRefused();
    void unreadableRateIsRefused_data();
    void unreadableRateIsRefused();
    void storedProfileKeepsItsDetails();
    void storedRatesAreShownAndKept();
    void emptyFieldIsRequired_data();
    void emptyFieldIsRequired();
    void failedSaveShowsTheError();
    void accountTexts_data();
    void accountTexts();
    void accountCard();
    void securitySwitches_data();
    void securitySwitches();
    void contentStaysPutWhenThePageStartsToScroll();
    void resetDialogLines();
    void resetDismissedDoesNothing_data();
    void resetDismissedDoesNothing();
    void resetEmptiesDataAndPreferences();
    void resetFailureShowsTheError();
    void screenshot();
};

void TestSettingsPage::noProfileShowsDefaultsAndSaveCreatesOne() {
    Settings s;
    s.open();
    // With no stored profile, the defaults are shown with a decimal comma, while the placeholders
    // show the same numbers with a point.
    QCOMPARE(s.ppn()->text(), QStringLiteral("11,0"));
    QCOMPARE(s.overhead()->text(), QStringLiteral("10,0"));
    QCOMPARE(s.ppn()->placeholderText(), QStringLiteral("11.0"));
    QCOMPARE(s.overhead()->placeholderText(), QStringLiteral("10.0"));
    QTest::mouseClick(s.save(), Qt::LeftButton);
    QVERIFY(!s.save()->isEnabled());  // no second write while this one runs
    WAIT_VERIFY(s.snacks()->isShowing());
    QCOMPARE(s.snacks()->currentText(), QStringLiteral("Pengaturan disimpan"));
    QCOMPARE(s.snacks()->currentKind(), ui::SnackKind::Default);
    // Enabled again once the write has finished.
    QVERIFY(s.save()->isEnabled());
    // The message covers none of the page's buttons.
    for (const char* name : {"settingsReset", "settingsSave"})
        if (auto* b = s.window.findChild<QWidget*>(QString::fromLatin1(name)); b && b->isVisible())
            QVERIFY2(!QRect(s.snacks()->mapTo(&s.window, QPoint(0, 0)), s.snacks()->size())
                          .intersects(QRect(b->mapTo(&s.window, QPoint(0, 0)), b->size())),
                     name);
    const auto rows = s.profiles();
    QCOMPARE(rows.size(), 1);
    // A save with no stored profile writes the default name and leaves address, phone and e-mail
    // empty.
    QCOMPARE(rows[0].name, QStringLiteral("Nama Perusahaan"));
    QVERIFY(!rows[0].address && !rows[0].phone && !rows[0].email);
    QCOMPARE(rows[0].ppnRate, 11.0);
    QCOMPARE(rows[0].overheadRate, 10.0);
}

void TestSettingsPage::typedRatesSave_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("saved");
    // Columns: the keys typed, the text the field then shows, and the value stored for both rates.
    QTest::newRow("decimal comma") << "12,5"
                                   << "12,5" << 12.5;
    QTest::newRow("zero") << "0"
                          << "0" << 0.0;
    // The hint reads "11.0": its point types the decimal comma.
    QTest::newRow("a typed point is the comma") << "12.5"
                                                << "12,5" << 12.5;
    // Each point becomes the comma, and only the first separator is kept: 11, then the separator,
    // then 5 and 3 reads 11,53.
    QTest::newRow("one separator only") << "11.5.3"
                                        << "11,53" << 11.53;
    QTest::newRow("two decimals") << "12,25"
                                  << "12,25" << 12.25;
    QTest::newRow("four decimals") << "0,0025"
                                   << "0,0025" << 0.0025;
    // Leading zeros are dropped from the shown text.
    QTest::newRow("leading zeros") << "007"
                                   << "7" << 7.0;
    // 100 is the top of the allowed range and still saves.
    QTest::newRow("the whole range") << "100"
                                     << "100" << 100.0;
}

void TestSettingsPage::rateOutsideTheRangeIsRefused_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("above 100") << "125"
                               << "125";
    // The field takes five digits and shows them grouped: the sixth key is dropped, and 12345 is
    // shown as 12.345, which is above 100.
    QTest::newRow("five digits at most") << "123456"
                                         << "12.345";
    // Only 0.01 above the limit, and still refused.
    QTest::newRow("just above") << "100,01"
                                << "100,01";
}

// A rate outside 0 to 100 shows the field's error and stores nothing; fixing
// it saves.
void TestSettingsPage::rateOutsideTheRangeIsRefused() {
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    Settings s;
    s.open();
    s.type(s.overhead(), keys);
    QCOMPARE(s.overhead()->text(), shown);
    // Enter validates the fields just as a save would.
    QTest::keyClick(s.overhead(), Qt::Key_Return);
    QVERIFY(s.errorOf(s.overhead())->isVisible());
    QCOMPARE(s.errorOf(s.overhead())->text(), QStringLiteral("Masukkan angka 0 sampai 100"));
    // Only the field at fault shows an error.
    QVERIFY(!s.errorOf(s.ppn())->isVisible());
    // Nothing is stored, even after all pending work has finished.
    QVERIFY(s.settle());
    QVERIFY(s.profiles().isEmpty());
    QVERIFY(!s.snacks()->isShowing());
    // The same field is given a valid value, and the second Enter saves.
    s.type(s.overhead(), "12.5");
    QTest::keyClick(s.overhead(), Qt::Key_Return);
    WAIT_COMPARE(s.snacks()->currentText(), QStringLiteral("Pengaturan disimpan"));
    QCOMPARE(s.profiles().value(0).overheadRate, 12.5);
}

void TestSettingsPage::typedRatesSave() {
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(double, saved);
    Settings s;
    s.open();
    // The same keys go into both fields, one after the other.
    s.type(s.ppn(), keys);
    QCOMPARE(s.ppn()->text(), shown);
    s.type(s.overhead(), keys);
    QCOMPARE(s.overhead()->text(), shown);
    // Enter in a field saves like the button.
    QTest::keyClick(s.overhead(), Qt::Key_Return);
    WAIT_COMPARE(s.snacks()->currentText(), QStringLiteral("Pengaturan disimpan"));
    const auto rows = s.profiles();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].ppnRate, saved);
    QCOMPARE(rows[0].overheadRate, saved);
}

void TestSettingsPage::unreadableRateIsRefused_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    const QString unreadable = QStringLiteral("Angka tidak terbaca; tulis seperti 1.250.000,50");
    QTest::newRow("letter after the decimal") << "12,5o"
                                              << "12,5o" << unreadable;
    QTest::newRow("letters") << "abc"
                             << "abc" << unreadable;
    // Points become the comma and only the first is kept, so "1.250.000" shows as 1,250000; it is
    // refused for having six decimals.
    QTest::newRow("typed grouping") << "1.250.000"
                                    << "1,250000"
                                    << "Paling banyak 4 angka di belakang koma";
    // Five decimals can be typed but are refused on saving.
    QTest::newRow("five decimals") << "12,25001"
                                   << "12,25001"
                                   << "Paling banyak 4 angka di belakang koma";
}

// A rate that does not read as a number is refused with its reason under the field, the text
// stays as typed and nothing is stored.
void TestSettingsPage::unreadableRateIsRefused() {
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    Settings s;
    s.open();
    s.type(s.ppn(), keys);
    QCOMPARE(s.ppn()->text(), shown);
    // Saving by the button validates the same way Enter does.
    QTest::mouseClick(s.save(), Qt::LeftButton);
    QVERIFY(s.errorOf(s.ppn())->isVisible());
    QCOMPARE(s.errorOf(s.ppn())->text(), message);
    QVERIFY(s.settle());
    QVERIFY(s.profiles().isEmpty());
    // The refused text stays exactly as typed.
    QCOMPARE(s.ppn()->text(), shown);
}

// Stored rates open with their own decimals, and a save without an edit writes back exactly
// what was stored, also a rate with more decimals than the field takes.
void TestSettingsPage::storedRatesAreShownAndKept() {
    Settings s;
    // The controller saves directly, before the page opens, so the page loads a stored profile.
    auto controller = s.f.scope.read(companyInfoControllerProvider);
    QVERIFY(QCoro::waitFor(
        controller->saveProfile("PT Karya", std::nullopt, std::nullopt, std::nullopt, 12.25, 10.123456)));
    s.open();
    QCOMPARE(s.ppn()->text(), QStringLiteral("12,25"));
    // The field shows four decimals, rounding 10.123456 to 10,1235.
    QCOMPARE(s.overhead()->text(), QStringLiteral("10,1235"));
    QTest::mouseClick(s.save(), Qt::LeftButton);
    WAIT_COMPARE(s.snacks()->currentText(), QStringLiteral("Pengaturan disimpan"));
    // Raw SQL shows what was really written. The full 10.123456 comes back, so an unedited field
    // keeps the stored value, not its rounded display.
    RawDb raw(s.f.dir.filePath(QStringLiteral("tarsimo.db")));
    QCOMPARE(raw.rows(QStringLiteral("SELECT ppn_rate, overhead_rate FROM companies")),
             QStringList{QStringLiteral("12.25|10.123456")});
}

void TestSettingsPage::storedProfileKeepsItsDetails() {
    Settings s;
    auto controller = s.f.scope.read(companyInfoControllerProvider);
    QVERIFY(QCoro::waitFor(controller->saveProfile("PT Karya", QStringLiteral("Jl. Mawar 3"), QStringLiteral("0812"),
                                                   QStringLiteral("karya@mail.id"), 12.5, 7.0)));
    s.open();
    QCOMPARE(s.ppn()->text(), QStringLiteral("12,5"));
    // A whole stored rate is shown with one decimal.
    QCOMPARE(s.overhead()->text(), QStringLiteral("7,0"));
    // Only overhead is edited; the name and contact fields must survive the save.
    s.type(s.overhead(), "8");
    QTest::mouseClick(s.save(), Qt::LeftButton);
    WAIT_COMPARE(s.snacks()->currentText(), QStringLiteral("Pengaturan disimpan"));
    const auto rows = s.profiles();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, QStringLiteral("PT Karya"));
    QCOMPARE(rows[0].address, std::optional<QString>("Jl. Mawar 3"));
    QCOMPARE(rows[0].phone, std::optional<QString>("0812"));
    QCOMPARE(rows[0].email, std::optional<QString>("karya@mail.id"));
    QCOMPARE(rows[0].ppnRate, 12.5);
    QCOMPARE(rows[0].overheadRate, 8.0);
}

void TestSettingsPage::emptyFieldIsRequired_data() {
    QTest::addColumn<bool>("ppnEmpty");
    QTest::addColumn<bool>("overheadEmpty");
    QTest::newRow("PPN") << true << false;
    QTest::newRow("overhead") << false << true;
    QTest::newRow("both") << true << true;
}

void TestSettingsPage::emptyFieldIsRequired() {
    QFETCH(bool, ppnEmpty);
    QFETCH(bool, overheadEmpty);
    Settings s;
    s.open();
    // A field is emptied by selecting its text and erasing it.
    if (ppnEmpty) s.type(s.ppn(), "");
    if (overheadEmpty) s.type(s.overhead(), "");
    // Nothing is checked while typing.
    QVERIFY(!s.errorOf(s.ppn())->isVisible() && !s.errorOf(s.overhead())->isVisible());
    QTest::mouseClick(s.save(), Qt::LeftButton);
    QCOMPARE(s.errorOf(s.ppn())->isVisible(), ppnEmpty);
    QCOMPARE(s.errorOf(s.overhead())->isVisible(), overheadEmpty);
    // An empty field gets the required-field message.
    if (ppnEmpty) QCOMPARE(s.errorOf(s.ppn())->text(), QStringLiteral("Wajib"));
    if (overheadEmpty) QCOMPARE(s.errorOf(s.overhead())->text(), QStringLiteral("Wajib"));
    QVERIFY(s.settle());
    QVERIFY(s.profiles().isEmpty());
    QVERIFY(!s.snacks()->isShowing());
    // A refused save leaves the button usable.
    QVERIFY(s.save()->isEnabled());
}

void TestSettingsPage::failedSaveShowsTheError() {
    Settings s;
    s.open();
    // The trigger aborts every insert into companies, so the save fails and the trigger's message
    // ends up in the snack bar.
    wait(s.f.db->customStatement(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON companies BEGIN SELECT RAISE(ABORT, 'penyimpanan ditolak'); END")));
    s.type(s.ppn(), "12,5");
    QTest::mouseClick(s.save(), Qt::LeftButton);
    WAIT_VERIFY(s.snacks()->isShowing());
    QCOMPARE(s.snacks()->currentText(), QStringLiteral("Gagal menyimpan: penyimpanan ditolak"));
    QCOMPARE(s.snacks()->currentKind(), ui::SnackKind::Error);
    // The typed value stays, so it can be saved again.
    QCOMPARE(s.ppn()->text(), QStringLiteral("12,5"));
    QVERIFY(s.save()->isEnabled());
    QVERIFY(s.profiles().isEmpty());
}

void TestSettingsPage::accountTexts_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("expected");  // name, e-mail, letter
    // Not signed in: a fallback name, a no-e-mail text, and the fallback's first letter.
    QTest::newRow("nobody") << false << ""
                            << "" << QStringList{"User Venkora", "Tidak ada email tertaut", "U"};
    QTest::newRow("signed in") << true << "budi santoso"
                               << "budi@mail.id" << QStringList{"budi santoso", "budi@mail.id", "B"};
    QTest::newRow("no display name") << true << ""
                                     << "budi@mail.id" << QStringList{"User Venkora", "budi@mail.id", "U"};
    // A display name made only of spaces counts as missing.
    QTest::newRow("blank display name") << true << "   "
                                        << "" << QStringList{"User Venkora", "Tidak ada email tertaut", "U"};
    // The avatar letter is the name's first letter upper-cased, accented letters included.
    QTest::newRow("lower-case letter") << true << QString::fromUtf8("élodie") << "e@mail.id"
                                       << QStringList{QString::fromUtf8("élodie"), "e@mail.id", QString::fromUtf8("É")};
}

void TestSettingsPage::accountTexts() {
    QFETCH(bool, signedIn);
    QFETCH(QString, displayName);
    QFETCH(QString, email);
    QFETCH(QStringList, expected);
    // Calls the text function directly, without any page.
    const auto t = accountCardTexts(signedIn ? std::optional<SignedInUser>({displayName, email}) : std::nullopt);
    QCOMPARE((QStringList{t.name, t.email, t.avatarLetter}), expected);
}

void TestSettingsPage::accountCard() {
    Settings s;
    s.user = SignedInUser{QStringLiteral("<b>siti</b>"), QStringLiteral("siti@mail.id")};
    s.open();
    // Markup in the name is shown as written, because the label is set to plain text and does not
    // render it.
    QCOMPARE(s.text("accountName"), QStringLiteral("<b>siti</b>"));
    QCOMPARE(s.page->findChild<QLabel*>("accountName")->textFormat(), Qt::PlainText);
    QCOMPARE(s.text("accountEmail"), QStringLiteral("siti@mail.id"));
    // The avatar's letter is the first character, "<", which has no case to change.
    QCOMPARE(s.page->findChild<QWidget*>("accountAvatar")->accessibleName(), QStringLiteral("<"));
}

void TestSettingsPage::securitySwitches_data() {
    QTest::addColumn<bool>("lock");
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<bool>("biometricShown");
    // biometricShown: the biometric switch appears only with the lock on and something enrolled.
    QTest::newRow("lock off, biometrics available") << false << true << false;
    QTest::newRow("lock on, biometrics available") << true << true << true;
    QTest::newRow("lock on, nothing enrolled") << true << false << false;
}

void TestSettingsPage::securitySwitches() {
    QFETCH(bool, lock);
    QFETCH(bool, enrolled);
    QFETCH(bool, biometricShown);
    Settings s;
    // With enrolled cleared, the page finds no biometrics to offer.
    if (!enrolled) s.verifier->enrolled.clear();
    s.store->setBool("app_lock_enabled", lock);
    // Both preferences are stored before open(), so the page loads these states.
    s.store->setString("app_pin", "123456");
    s.open();
    QCOMPARE(s.lockSwitch()->isChecked(), lock);
    QCOMPARE(s.biometricSwitch()->isVisible(), biometricShown);
    QCOMPARE(s.changePin()->isVisible(), lock);
    // The change-PIN button's label is checked even while the button is hidden.
    QCOMPARE(s.changePin()->text(), QStringLiteral("Ganti PIN Aplikasi"));
    if (biometricShown) {
        QVERIFY(!s.biometricSwitch()->isChecked());
        QTest::mouseClick(s.biometricSwitch(), Qt::LeftButton);
        // The click writes the preference, and the wait covers the write.
        WAIT_COMPARE(s.store->getBool("biometric_enabled"), std::optional<bool>(true));
        QVERIFY(s.biometricSwitch()->isChecked());
    }
    // Switching the lock (a PIN exists) writes it at once; off keeps PIN and flag.
    QTest::mouseClick(s.lockSwitch(), Qt::LeftButton);
    WAIT_COMPARE(s.changePin()->isVisible(), !lock);
    QCOMPARE(s.lockSwitch()->isChecked(), !lock);
    QCOMPARE(s.store->getBool("app_lock_enabled"), std::optional<bool>(!lock));
    // After the switch, the biometric switch follows the new lock state and enrolment.
    QCOMPARE(s.biometricSwitch()->isVisible(), !lock && enrolled);
    QCOMPARE(s.store->getString("app_pin"), std::optional<QString>("123456"));
    // The biometric flag is left as it was: true only where the click above set it.
    QCOMPARE(s.store->getBool("biometric_enabled").value_or(false), biometricShown);
    // "Ganti PIN Aplikasi" opens the setup page.
    if (!lock) {
        // Reached only when the lock was off and is now on, so the button is visible.
        QTest::mouseClick(s.changePin(), Qt::LeftButton);
        WAIT_COMPARE(s.router->location(), QStringLiteral("/pin-setup"));
    }
}

// Turning the lock on adds the PIN rows; once the page is taller than the
// window its scrollbar shows, and nothing of the page moves or narrows.
void TestSettingsPage::contentStaysPutWhenThePageStartsToScroll() {
    Settings s;
    s.store->setBool("app_lock_enabled", false);
    s.store->setString("app_pin", "123456");
    s.open();
    auto* body = s.page->findChild<QWidget*>("settingsBody");
    // The body sits in the scroll area's viewport, two parents up.
    auto* area = qobject_cast<QScrollArea*>(body->parentWidget()->parentWidget());
    QVERIFY(area);
    // The window just tall enough for the page with the lock off.
    const int needed =
        body->hasHeightForWidth() ? body->heightForWidth(body->width()) : body->minimumSizeHint().height();
    // needed is the height the body takes at its width, or its minimum hint when it has no
    // height-for-width; spare is what the viewport has beyond that.
    const int spare = area->viewport()->height() - needed;
    // Shrinks the window until the viewport is 4 pixels taller than the body needs. With an 850
    // viewport and 700 needed, spare is 150 and the window goes from 900 to 754. This relies on
    // the viewport shrinking one for one with the window.
    s.window.resize(s.window.width(), s.window.height() - spare + 4);
    // The router view is resized to match the window, as in open().
    s.router->view()->resize(s.window.size());
    QVERIFY(s.settle());
    auto* bar = area->findChild<QScrollBar*>("overlayScrollBar");
    QVERIFY(bar);
    // The page still fits, so there is no bar yet.
    QVERIFY(!bar->isVisible());
    auto* card = s.page->findChild<QWidget*>("securityCard");
    // The card's position in window coordinates, compared after the bar appears.
    const QRect before(card->mapTo(&s.window, QPoint(0, 0)), card->size());
    const int width = body->width();

    QTest::mouseClick(s.lockSwitch(), Qt::LeftButton);
    WAIT_VERIFY(s.changePin()->isVisible());
    QVERIFY(s.settle());
    // The PIN rows make the page taller than the viewport, so the bar now shows.
    WAIT_VERIFY(bar->isVisible());
    // The bar appearing must neither narrow the body nor move or narrow the card.
    QCOMPARE(body->width(), width);
    QCOMPARE(QRect(card->mapTo(&s.window, QPoint(0, 0)), card->size()).topLeft(), before.topLeft());
    QCOMPARE(card->width(), before.width());
}

void TestSettingsPage::resetDialogLines() {
    Settings s;
    s.open();
    QTest::mouseClick(s.page->findChild<QPushButton*>("settingsReset"), Qt::LeftButton);
    QWidget* dialog = nullptr;
    WAIT_VERIFY(dialog = venkora::testing::find(&s.window, "resetDialog"));
    QStringList texts;
    // Collects resetLine0, resetLine1 and so on, up to the first missing index.
    for (int i = 0;; ++i) {
        auto* l = dialog->findChild<QLabel*>(QStringLiteral("resetLine%1").arg(i));
        if (!l) break;
        texts << l->text();
    }
    QCOMPARE(dialog->findChild<QLabel*>("resetDialogTitle")->text(), QStringLiteral("Reset Aplikasi?"));
    QCOMPARE(texts, (QStringList{QString::fromUtf8("Yang akan DIHAPUS:"), QString::fromUtf8("• Semua proyek"),
                                 QString::fromUtf8("• Semua klien"), QString::fromUtf8("• Pengaturan perusahaan"),
                                 QString::fromUtf8("• Pengaturan keamanan"),
                                 QString::fromUtf8("Yang akan DIKEMBALIKAN ke awal:"),
                                 QString::fromUtf8("• Data material SNI"), QString::fromUtf8("• Data analisa SNI"),
                                 QString::fromUtf8("• Data kategori & satuan"),
                                 QString::fromUtf8("Data yang dihapus TIDAK DAPAT dikembalikan!"),
                                 QString::fromUtf8("Akun Google Anda akan tetap tersimpan.")}));
    // Indexes into the list above: 0 opens the deleted part, 5 opens the restored part, 9 is the
    // warning and 10 the closing note.
    auto* first = dialog->findChild<QLabel*>("resetLine0");
    auto* restored = dialog->findChild<QLabel*>("resetLine5");
    auto* warning = dialog->findChild<QLabel*>("resetLine9");
    auto* google = dialog->findChild<QLabel*>("resetLine10");
    QVERIFY(first->font().bold() && warning->font().bold() && restored->font().bold());
    QVERIFY(!dialog->findChild<QLabel*>("resetLine1")->font().bold());
    QVERIFY(google->font().italic());
    const QColor red = first->palette().color(QPalette::WindowText);
    const QColor green = restored->palette().color(QPalette::WindowText);
    // Loose checks on the colour channels: the first heading is reddish and the restored heading
    // greenish.
    QVERIFY(red.red() > 150 && red.green() < 80);
    QVERIFY(green.green() > 100 && green.red() < 100);
    // The warning uses exactly the same red as the first heading.
    QCOMPARE(warning->palette().color(QPalette::WindowText), red);
    QCOMPARE(dialog->findChild<QPushButton*>("resetCancel")->text(), QStringLiteral("Batal"));
    QCOMPARE(dialog->findChild<QPushButton*>("resetConfirm")->text(), QStringLiteral("Ya, Reset Aplikasi"));
}

void TestSettingsPage::resetDismissedDoesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("scrim") << "scrim";
    QTest::newRow("Batal") << "cancel";
    QTest::newRow("Escape") << "escape";
}

void TestSettingsPage::resetDismissedDoesNothing() {
    QFETCH(QString, how);
    Settings s;
    // One client and one preference that must survive a dismissed reset.
    s.f.client(QStringLiteral("CV Tetap"));
    s.store->setBool("app_lock_enabled", false);
    s.open();
    QTest::mouseClick(s.page->findChild<QPushButton*>("settingsReset"), Qt::LeftButton);
    WAIT_COMPARE(s.overlays()->count(), 1);
    QWidget* dialog = s.overlays()->topContent();
    // Three ways to dismiss the dialog: a tap on the scrim, the cancel button, or Escape sent to
    // that button.
    if (how == "scrim")
        s.overlays()->tapScrim();
    else if (how == "cancel")
        QTest::mouseClick(dialog->findChild<QPushButton*>("resetCancel"), Qt::LeftButton);
    else
        QTest::keyClick(dialog->findChild<QPushButton*>("resetCancel"), Qt::Key_Escape);
    WAIT_COMPARE(s.overlays()->count(), 0);
    // The count is checked again after all work settles, so a progress dialog appearing late would
    // fail the test.
    QVERIFY(s.settle());
    QCOMPARE(s.overlays()->count(), 0);
    QCOMPARE(s.router->location(), QStringLiteral("/settings"));
    // The client is still stored, so nothing was deleted.
    QCOMPARE(wait(s.f.repo()->getAllClients()).size(), 1);
    QVERIFY(s.store->contains("app_lock_enabled"));
    QVERIFY(!s.snacks()->isShowing());
}

void TestSettingsPage::resetEmptiesDataAndPreferences() {
    Settings s;
    // A client with a project, and then a company profile; the reset deletes all of them.
    const qint64 client = s.f.client(QStringLiteral("CV Lama"));
    s.f.project(client, QDateTime::currentDateTime());
    QVERIFY(QCoro::waitFor(s.f.scope.read(companyInfoControllerProvider)
                               ->saveProfile("PT Lama", std::nullopt, std::nullopt, std::nullopt, 12.0, 9.0)));
    // Preferences of each kind the reset clears, plus sni_data_seeded_v6, the one key that must
    // stay.
    s.store->setBool("app_lock_enabled", true);
    s.store->setBool("biometric_enabled", true);
    s.store->setString("app_pin", "123456");
    s.store->setBool("sni_data_seeded_v6", true);
    s.open();
    QTest::mouseClick(s.page->findChild<QPushButton*>("settingsReset"), Qt::LeftButton);
    WAIT_COMPARE(s.overlays()->count(), 1);
    // Confirming starts the reset.
    QTest::mouseClick(s.overlays()->topContent()->findChild<QPushButton*>("resetConfirm"), Qt::LeftButton);
    // The progress dialog, which a tap beside it does not close.
    WAIT_VERIFY(s.overlays()->count() == 1 && s.overlays()->topContent()->objectName() == "resetProgress");
    QCOMPARE(s.overlays()->topContent()->findChild<QLabel*>("resetProgressText")->text(),
             QStringLiteral("Mereset aplikasi..."));
    // A tap on the scrim leaves the progress dialog open.
    s.overlays()->tapScrim();
    QCOMPARE(s.overlays()->count(), 1);
    // A successful reset leads to the splash route.
    WAIT_COMPARE(s.router->location(), QStringLiteral("/splash"));
    WAIT_COMPARE(s.overlays()->count(), 0);
    QCOMPARE(s.snacks()->currentText(), QStringLiteral("Aplikasi berhasil direset"));
    QCOMPARE(s.snacks()->currentKind(), ui::SnackKind::Success);
    // Every preference except this one has been removed.
    QCOMPARE(s.store->keys(), QStringList{"sni_data_seeded_v6"});
    // A fresh reader on the same file shows that the removal was written to disk.
    prefs::Preferences onDisk(s.store->filePath());
    QCOMPARE(onDisk.keys(), QStringList{"sni_data_seeded_v6"});
    QVERIFY(wait(s.f.repo()->getAllClients()).isEmpty());
    // No company profile remains.
    QVERIFY(!wait(s.f.repo()->getCompanyProfile()));
    QCOMPARE(wait(s.f.db->select(s.f.db->analyses())).size(), 2);  // the reference data again
}

void TestSettingsPage::resetFailureShowsTheError() {
    Settings s;
    s.f.client(QStringLiteral("CV Tetap"));
    // The reset's own connection cannot open a folder as its database.
    auto options = s.f.scope.read(appResetOptionsProvider);
    // A folder as the database path, so opening it fails. The page later reads this same options
    // object from the provider, so the change reaches the reset.
    options->databasePath = s.f.dir.path();
    s.open();
    QTest::mouseClick(s.page->findChild<QPushButton*>("settingsReset"), Qt::LeftButton);
    WAIT_COMPARE(s.overlays()->count(), 1);
    QTest::mouseClick(s.overlays()->topContent()->findChild<QPushButton*>("resetConfirm"), Qt::LeftButton);
    WAIT_VERIFY(s.snacks()->isShowing());
    QVERIFY2(s.snacks()->currentText().startsWith("Gagal mereset aplikasi: "), qPrintable(s.snacks()->currentText()));
    // Some error detail must follow the prefix.
    QVERIFY(s.snacks()->currentText().size() > QStringLiteral("Gagal mereset aplikasi: ").size());
    QCOMPARE(s.snacks()->currentKind(), ui::SnackKind::Error);
    // The progress dialog closes after the failure.
    WAIT_COMPARE(s.overlays()->count(), 0);
    // The page stays on the settings route.
    QCOMPARE(s.router->location(), QStringLiteral("/settings"));
    // The client is still there, so the failed reset removed nothing.
    QCOMPARE(wait(s.f.repo()->getAllClients()).size(), 1);
}

void TestSettingsPage::screenshot() {
    // The macro is the build folder's path, so the screenshots stay out of the source tree.
    const QString shots = QStringLiteral(VENKORA_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);
    Settings s;
    s.store->setBool("app_lock_enabled", true);
    s.store->setString("app_pin", "123456");
    s.open();
    // The first shot is taken at the starting size of 800 by 900.
    QVERIFY(s.window.grab().save(shots + "/settings.png"));
    // The width of the application's window, and a narrow one.
    for (const QSize size : {QSize(1280, 720), QSize(420, 900)}) {
        s.window.resize(size);
        s.router->view()->resize(size);
        // Waits until the page has taken the new size before grabbing.
        WAIT_COMPARE(s.page->size(), size);
        QVERIFY(s.settle());
        QVERIFY(s.window.grab().save(shots + QStringLiteral("/settings_%1.png").arg(size.width())));
    }
    // Back to the starting size for the dialog shot.
    s.window.resize(800, 900);
    s.router->view()->resize(s.window.size());
    QTest::mouseClick(s.page->findChild<QPushButton*>("settingsReset"), Qt::LeftButton);
    WAIT_COMPARE(s.overlays()->count(), 1);
    // Waits until the dialog is visible, so the grab includes it.
    WAIT_VERIFY(s.overlays()->topContent()->isVisible());
    QVERIFY(s.settle());
    QVERIFY(s.window.grab().save(shots + "/settings_reset_dialog.png"));
}

// A full widget application, since the page and window are real widgets.
QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
