/*
 * Checks DataProtector and ProtectedFileStore. Values protected with a key in one folder open
 * again in a later instance using the same folder. The key file is 32 bytes with mode 0600 and is
 * restricted again when found looser. Malformed, foreign or altered values yield no value instead
 * of failing loudly. An unusable key folder throws on protect. Store names cannot leave their
 * folder. Finally, setTexts() changes folder names and messages across these services.
 */
#include "os/data_protector.h"
#include "os/protected_file_store.h"
#include "os/app_temp_folder.h"
#include "os/desktop_handoff.h"
#include "os/texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using os::DataProtector;

class TestDataProtector : public QObject {
    Q_OBJECT
private slots:
    void roundTripAcrossInstances();
    void keyFileIsPrivate();
    void foreignValuesDoNotOpen_data();
    void foreignValuesDoNotOpen();
    void unusableKeyFolderThrows();
    void fileStoreKeepsNamedSecrets();
    void namesAndTextsInForce();
};

void TestDataProtector::roundTripAcrossInstances() {
    QTemporaryDir dir;
    // The checks below look for a plaintext fragment in the raw stored value and in its
    // base64-decoded body, so plain encoding alone would fail.
    const QByteArray secret = R"({"access_token":"ya29.A","refresh_token":"1//R"})";
    QByteArray stored;
    {
        DataProtector p(dir.path());
        stored = p.protect(secret);
        QVERIFY(stored.startsWith("vkdp1:"));
        QVERIFY(DataProtector::looksProtected(stored));
        QVERIFY(!stored.contains("ya29"));
        // mid(6) skips the six-byte "vkdp1:" prefix before decoding.
        QVERIFY(!QByteArray::fromBase64(stored.mid(6)).contains("ya29"));
        // A fresh nonce each time.
        QVERIFY(p.protect(secret) != stored);
        QCOMPARE(p.unprotect(stored).value_or("none"), secret);
        // value_or("none") tells a failed unprotect apart from a successful one that returns empty
        // bytes, as here.
        QCOMPARE(p.unprotect(p.protect(QByteArray())).value_or("none"), QByteArray());
    }
    // The next run of the program reads it with the same key.
    DataProtector again(dir.path());
    QCOMPARE(again.unprotect(stored).value_or("none"), secret);
}

void TestDataProtector::keyFileIsPrivate() {
    QTemporaryDir dir;
    // This nested folder does not exist yet; once protect returns, the key file is expected to
    // exist inside it.
    const QString folder = dir.filePath("app-data/Venkora");
    DataProtector p(folder);
    p.protect("x");
    const QString keyPath = QDir(folder).filePath(DataProtector::kKeyFileName);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(keyPath).constData(), &st), 0);
    // Masking with 0777 drops the file-type bits so that only the permissions are compared.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(int(st.st_size), 32);

    // A key file left readable by others is restricted before use.
    const QByteArray value = p.protect("y");
    // Sets the mode to 0604; the new instance must still read the value and leave the file at
    // 0600.
    QVERIFY(QFile::setPermissions(keyPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    DataProtector reopened(folder);
    QCOMPARE(reopened.unprotect(value).value_or("none"), QByteArray("y"));
    QCOMPARE(::stat(QFile::encodeName(keyPath).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
}

void TestDataProtector::foreignValuesDoNotOpen_data() {
    QTest::addColumn<QByteArray>("value");
    // This folder and its key are removed when this function returns; the "another key" row only
    // needs a value made with a different key.
    QTemporaryDir other;
    DataProtector otherUser(other.path());
    const QByteArray theirs = otherUser.protect("secret");
    QTest::newRow("plain JSON of an earlier version") << QByteArray(R"({"access_token":"a"})");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("prefix only") << QByteArray("vkdp1:");
    QTest::newRow("not base64") << QByteArray("vkdp1:@@@@");
    // Well-formed base64, but only three bytes follow the prefix.
    QTest::newRow("too short") << QByteArray("vkdp1:") + QByteArray("abc").toBase64();
    QTest::newRow("another key") << theirs;
}

void TestDataProtector::foreignValuesDoNotOpen() {
    QFETCH(QByteArray, value);
    QTemporaryDir dir;
    DataProtector p(dir.path());
    QVERIFY(!p.unprotect(value).has_value());

    // One changed byte of a value of ours fails its authentication.
    QByteArray raw = QByteArray::fromBase64(p.protect("secret").mid(6));
    // Flips the lowest bit of the last byte, leaving the length and prefix valid.
    raw[raw.size() - 1] = char(raw[raw.size() - 1] ^ 0x01);
    QVERIFY(!p.unprotect("vkdp1:" + raw.toBase64()).has_value());
}

void TestDataProtector::unusableKeyFolderThrows() {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This path lies below a regular file, so no key folder can be created there.
    DataProtector p(dir.filePath("file/below"));
    QVERIFY_THROWS_EXCEPTION(os::DataProtectionError, p.protect("x"));
    // unprotect with the same unusable folder reports no value instead of throwing.
    QVERIFY(!p.unprotect("vkdp1:" + QByteArray(64, 'a').toBase64()).has_value());
}

void TestDataProtector::fileStoreKeepsNamedSecrets() {
    QTemporaryDir dir;
    const QByteArray session = R"({"refreshToken":"AMf-secret"})";
    {
        os::ProtectedFileStore store(dir.path());
        // A name never written reads as no value.
        QVERIFY(!store.read("backend_session").has_value());
        QVERIFY(store.write("backend_session", session).ok);
        QFile raw(store.pathOf("backend_session"));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.readAll().contains("AMf-secret"));
        // No group or other read or write bits may be set on the stored file.
        QCOMPARE(int(raw.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)),
                 0);
        // Names cannot reach outside the folder.
        QVERIFY(!store.write("../escape", session).ok);
        QVERIFY(store.pathOf("a/b").isEmpty());
        // Confirms nothing was written one level above the store's folder under the name the
        // refused write would have used.
        QVERIFY(!QFile::exists(dir.filePath("../escape.protected")));
    }
    os::ProtectedFileStore next(dir.path());
    QCOMPARE(next.read("backend_session").value_or("none"), session);
    // remove() returns true both for an existing entry and, on the second call, for one already
    // gone.
    QVERIFY(next.remove("backend_session"));
    QVERIFY(!next.read("backend_session").has_value());
    QVERIFY(next.remove("backend_session"));
}

// The temporary folder's name and the failure texts are the application's
// once it sets them; neutral ones before.
void TestDataProtector::namesAndTextsInForce() {
    QTemporaryDir dir;
    // Builds a new store on each call so that the texts in force at that moment are used.
    auto observed = [&] {
        os::ProtectedFileStore store(dir.path());
        // An empty PDF gives the empty-document message, and an empty name gives the default PDF
        // file name.
        return QStringList{os::applicationTempFolder(), os::handPdfToDesktop({}, "a.pdf", dir.path()).message,
                           store.write("../escape", "x").message, os::safePdfFileName("")};
    };
    const QDir runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QCOMPARE(observed(), (QStringList{runtime.filePath("application"), "The PDF document is empty.",
                                      "The storage name is not valid.", "document.pdf"}));
    os::Texts own;
    own.tempFolderName = "own-app";
    own.emptyPdf = "Nothing to show.";
    own.invalidStoreName = "Bad name.";
    own.defaultPdfFileName = "report.pdf";
    os::setTexts(own);
    const QStringList overridden = observed();
    // The defaults are restored before comparing, because a failing QCOMPARE returns early and
    // would otherwise leave the overrides set for later tests.
    os::setTexts(os::Texts{});
    QCOMPARE(overridden, (QStringList{runtime.filePath("own-app"), "Nothing to show.", "Bad name.", "report.pdf"}));
    // An explicit folder name is used even though the default texts are back in force.
    QCOMPARE(os::applicationTempFolder("named"), runtime.filePath("named"));
}

// Runs the tests under a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestDataProtector)
#include "test_data_protector.moc"
