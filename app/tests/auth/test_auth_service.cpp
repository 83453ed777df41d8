// The app lock service over a preference file in a temporary folder: PIN
// hashing and verification (also of the plain six-digit form of earlier
// versions), the lock settings, and the user verification through a fake.
#include "core/services/auth_service.h"
#include "fake_verifier.h"
#include "common/task_wait.h"
#include "prefs/preferences.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using venkora::AuthService;
using venkora::testing::FakeVerifier;
using venkora::testing::waitTask;

namespace {

// Each Store owns its own temporary folder, so every test starts without a preferences file. The
// folder and everything in it is removed when the Store is destroyed.
struct Store {
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> prefs =
        std::make_shared<prefs::Preferences>(dir.filePath(QStringLiteral("preferences.json")));
    // Gives "<absent>" for a missing key, so the data rows can tell a missing key apart from a
    // stored empty string.
    QString pin() const { return prefs->getString(QStringLiteral("app_pin")).value_or(QStringLiteral("<absent>")); }
    // Later writes fail: the file's path becomes a folder.
    void breakWrites() {
        // Making a folder at the file's path makes later saves to it fail. The values this
        // Preferences object already holds can still be read, which the legacy test relies on.
        QFile::remove(prefs->filePath());
        QVERIFY(QDir().mkpath(prefs->filePath()));
    }
};

// Only the prefix up to the memory parameter is checked; whether the text really accepts a PIN is
// tested by verifying against it.
bool isArgon2idText(const QString& s) { return s.startsWith(QStringLiteral("$argon2id$v=19$m=")); }

}  // namespace

class TestAuthService : public QObject {
    Q_OBJECT
private slots:
    void verifyPin_data();
    void verifyPin();
    void twoSavesOfOnePinDiffer();
    void savePinTakesSixDigitsOnly_data();
    void savePinTakesSixDigitsOnly();
    void hashingLeavesTheEventLoopRunning();
    void legacyRewriteThatFailsStillUnlocks();
    void settingsAndTheirWriteErrors();
    void canCheckBiometrics_data();
    void canCheckBiometrics();
    void authenticateWithBiometrics();
};

// stored: the app_pin value before the check ("<absent>": no key).
// after: the value afterwards ("<hash>": an Argon2id text that verifies entry).
void TestAuthService::verifyPin_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("after");
    QTest::newRow("absent") << "<absent>"
                            << "123456" << false << "<absent>";
    QTest::newRow("empty value") << ""
                                 << "123456" << false << "";
    QTest::newRow("legacy match") << "246810"
                                  << "246810" << true << "<hash>";
    QTest::newRow("legacy mismatch") << "246810"
                                     << "246811" << false << "246810";
    QTest::newRow("legacy, entry longer") << "246810"
                                          << "2468100" << false << "246810";
    // A stored value counts as a legacy PIN only at six digits: five stored digits never match,
    // even when typed exactly.
    QTest::newRow("five digits stored") << "24681"
                                        << "24681" << false << "24681";
    QTest::newRow("garbage") << "not a hash"
                             << "123456" << false << "not a hash";
    // A hash with the right prefix but cut short must be refused and left as it is, not rewritten.
    QTest::newRow("truncated hash") << "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA"
                                    << "123456" << false << "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA";
    QTest::newRow("non-ascii") << QString::fromUtf8("$argon2id$\xc3\xa9") << "123456" << false
                               << QString::fromUtf8("$argon2id$\xc3\xa9");
}

void TestAuthService::verifyPin() {
    QFETCH(QString, stored);
    QFETCH(QString, entry);
    QFETCH(bool, expected);
    QFETCH(QString, after);
    Store s;
    // Only rows other than "<absent>" write the key, so the "empty value" row stores an empty
    // string rather than nothing.
    if (stored != "<absent>") s.prefs->setString("app_pin", stored);
    // No user verification is passed; PIN checks need only the store.
    const AuthService auth(s.prefs, nullptr);
    QCOMPARE(waitTask(auth.verifyPin(entry)), expected);
    // A legacy match is rewritten as an Argon2id text that must still accept the same entry and
    // refuse another, e.g. 246810 accepted and 000000 refused.
    if (after == "<hash>") {
        QVERIFY2(isArgon2idText(s.pin()), qPrintable(s.pin()));
        QVERIFY(waitTask(auth.hasPin()));
        QVERIFY(waitTask(auth.verifyPin(entry)));
        QVERIFY(!waitTask(auth.verifyPin("000000")));
    } else {
        QCOMPARE(s.pin(), after);
    }
    // hasPin follows only whether anything non-empty was stored: it is true even for "garbage" and
    // the truncated hash, and false for the absent and empty rows.
    QCOMPARE(waitTask(auth.hasPin()), !stored.isEmpty() && stored != "<absent>");
}

// Two saves of one PIN must give different texts, neither holding the digits. The static
// verifyPinHash must accept both and refuse a PIN one digit off.
void TestAuthService::twoSavesOfOnePinDiffer() {
    Store s;
    const AuthService auth(s.prefs, nullptr);
    waitTask(auth.savePin("135790"));
    const QString first = s.pin();
    waitTask(auth.savePin("135790"));
    const QString second = s.pin();
    QVERIFY(isArgon2idText(first) && isArgon2idText(second));
    QVERIFY(first != second);
    QVERIFY(!first.contains("135790"));
    QVERIFY(AuthService::verifyPinHash(first, "135790"));
    QVERIFY(AuthService::verifyPinHash(second, "135790"));
    QVERIFY(!AuthService::verifyPinHash(second, "135791"));
    // Another instance over the same store sees the saved PIN.
    QVERIFY(waitTask(AuthService(s.prefs, nullptr).verifyPin("135790")));
}

void TestAuthService::savePinTakesSixDigitsOnly_data() {
    QTest::addColumn<QString>("pin");
    QTest::newRow("five") << "12345";
    QTest::newRow("seven") << "1234567";
    QTest::newRow("letter") << "12345a";
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4\xd9\xa5\xd9\xa6");
}

void TestAuthService::savePinTakesSixDigitsOnly() {
    QFETCH(QString, pin);
    Store s;
    s.prefs->setString("app_pin", "111111");
    const AuthService auth(s.prefs, nullptr);
    // The refusal arrives as std::invalid_argument out of the awaited task, and the stored PIN
    // stays untouched.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, waitTask(auth.savePin(pin)));
    QCOMPARE(s.pin(), QStringLiteral("111111"));
}

// A 5 ms timer counts ticks while waitTask waits. Two or more ticks during savePin show that the
// hashing did not hold the event loop for its whole run; more ticks during verifyPin show the same
// for the check.
void TestAuthService::hashingLeavesTheEventLoopRunning() {
    Store s;
    const AuthService auth(s.prefs, nullptr);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(5);
    waitTask(auth.savePin("864209"));
    const int duringSave = ticks;
    waitTask(auth.verifyPin("864209"));
    // The hashes take tens of milliseconds each; the timer kept firing.
    QVERIFY2(duringSave >= 2, qPrintable(QString::number(duringSave)));
    QVERIFY(ticks > duringSave);
}

void TestAuthService::legacyRewriteThatFailsStillUnlocks() {
    Store s;
    s.prefs->setString("app_pin", "192837");
    s.breakWrites();
    const AuthService auth(s.prefs, nullptr);
    // QTest fails the test if this warning is never logged, so the failed rewrite must be reported
    // with a text matching this Indonesian message.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("PIN tidak dapat disimpan ulang"));
    QVERIFY(waitTask(auth.verifyPin("192837")));
    // The stored value stays the plain digits, since the rewrite could not be saved.
    QCOMPARE(s.pin(), QStringLiteral("192837"));
}

void TestAuthService::settingsAndTheirWriteErrors() {
    Store s;
    const AuthService auth(s.prefs, nullptr);
    QVERIFY(!waitTask(auth.isAppLockEnabled()));
    QVERIFY(!waitTask(auth.isBiometricEnabled()));
    waitTask(auth.setAppLockEnabled(true));
    waitTask(auth.setBiometricEnabled(true));
    // Written to the file under their keys.
    prefs::Preferences reread(s.prefs->filePath());
    QCOMPARE(reread.getBool("app_lock_enabled"), std::optional<bool>(true));
    QCOMPARE(reread.getBool("biometric_enabled"), std::optional<bool>(true));
    waitTask(auth.setAppLockEnabled(false));
    QVERIFY(!waitTask(auth.isAppLockEnabled()));
    QVERIFY(waitTask(auth.isBiometricEnabled()));  // switching the lock off keeps the flag

    // From here on every setter must throw std::runtime_error and leave the earlier state: the
    // lock still off and no PIN.
    s.breakWrites();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, waitTask(auth.setAppLockEnabled(true)));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, waitTask(auth.setBiometricEnabled(false)));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, waitTask(auth.savePin("123456")));
    QVERIFY(!waitTask(auth.isAppLockEnabled()));
    QVERIFY(!waitTask(auth.hasPin()));
}

// registered says whether the fake is given to the service at all; expected is the answer of both
// canCheckBiometrics and authenticateWithBiometrics.
void TestAuthService::canCheckBiometrics_data() {
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("canCheck");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<QStringList>("enrolled");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<bool>("expected");
    const QStringList finger{"fingerprint"};
    QTest::newRow("no service") << false << true << true << finger << false << false;
    QTest::newRow("enrolled") << true << true << true << finger << false << true;
    QTest::newRow("nothing enrolled") << true << true << true << QStringList() << false << false;
    // When the platform says it cannot check, the answer follows device support instead: this row
    // passes and the next one fails.
    QTest::newRow("cannot check, device supported") << true << false << true << QStringList{"face"} << false << true;
    QTest::newRow("cannot check, unsupported") << true << false << false << finger << false << false;
    // A throwing platform becomes false rather than an exception for the caller.
    QTest::newRow("platform error") << true << true << true << finger << true << false;
}

void TestAuthService::canCheckBiometrics() {
    QFETCH(bool, registered);
    QFETCH(bool, canCheck);
    QFETCH(bool, supported);
    QFETCH(QStringList, enrolled);
    QFETCH(bool, throws);
    QFETCH(bool, expected);
    Store s;
    FakeVerifier fake;
    fake.canCheck = canCheck;
    fake.deviceSupported = supported;
    fake.enrolled = enrolled;
    fake.throws = throws;
    // The fake agrees in every row, so authenticateWithBiometrics returns exactly expected, and
    // authenticateCalls shows whether the service asked at all.
    fake.verifies = true;
    const AuthService auth(s.prefs, registered ? &fake : nullptr);
    QCOMPARE(waitTask(auth.canCheckBiometrics()), expected);
    // Verification is asked for only when biometrics can be checked.
    QCOMPARE(waitTask(auth.authenticateWithBiometrics()), expected);
    QCOMPARE(fake.authenticateCalls, expected ? 1 : 0);
}

// The refused first call still records its reason and all four options. The second call succeeds,
// and a count of two shows neither call was skipped or repeated.
void TestAuthService::authenticateWithBiometrics() {
    Store s;
    FakeVerifier fake;
    const AuthService auth(s.prefs, &fake);
    fake.verifies = false;
    QVERIFY(!waitTask(auth.authenticateWithBiometrics()));
    QCOMPARE(fake.lastReason, QStringLiteral("Gunakan biometrik untuk membuka aplikasi"));
    QVERIFY(fake.lastOptions.useErrorDialogs);
    QVERIFY(fake.lastOptions.stickyAuth);
    QVERIFY(fake.lastOptions.sensitiveTransaction);
    QVERIFY(fake.lastOptions.biometricOnly);
    fake.verifies = true;
    QVERIFY(waitTask(auth.authenticateWithBiometrics()));
    QCOMPARE(fake.authenticateCalls, 2);
}

// A QCoreApplication is enough here, as no widgets are made.
QTEST_GUILESS_MAIN(TestAuthService)
#include "test_auth_service.moc"
