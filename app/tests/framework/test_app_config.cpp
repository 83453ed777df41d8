// Settings: secrets only from the environment or the user's file, a missing
// secret disabling its feature with a message, build settings compiled in.
#include "core/config/app_config.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using venkora::AppConfig;

namespace {
// Writes the JSON to secrets.json inside the directory, truncating first, so repeated calls on one
// directory replace the same file. The permissions are set after the write and returned path is
// the same each time, which lets fileProblemsAreReported reuse one directory for every case.
QString writeFile(const QTemporaryDir& dir, const QByteArray& json, QFile::Permissions perms) {
    const QString path = dir.filePath("secrets.json");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(json);
    f.close();
    f.setPermissions(perms);
    return path;
}
// The owner read and write mode that the load accepts; the looser cases OR one group or other bit
// into it.
const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
}  // namespace

class TestAppConfig : public QObject {
    Q_OBJECT
private slots:
    void missingSecretsDisableFeatures();
    void environmentWinsOverFile();
    void backendNeedsEveryOption();
    void fileProblemsAreReported();
    void buildSettings();
};

void TestAppConfig::missingSecretsDisableFeatures() {
    // No environment and a path that does not exist: both features stay off, each with its own
    // message, and an absent file is not reported as a file problem.
    const AppConfig c = AppConfig::load(QProcessEnvironment(), "/nonexistent/secrets.json");
    QVERIFY(!c.googleOAuth());
    QVERIFY(!c.backend());
    QVERIFY(c.googleOAuthUnavailable().startsWith("Login Google tidak tersedia"));
    // The OAuth message names the environment variable that would supply the missing secret.
    QVERIFY(c.googleOAuthUnavailable().contains("VENKORA_GOOGLE_CLIENT_SECRET"));
    QVERIFY(c.backendUnavailable().startsWith("Layanan backend tidak tersedia"));
    QVERIFY(c.fileProblem().isEmpty());
    // One half of the client pair is not enough.
    QProcessEnvironment env;
    env.insert("VENKORA_GOOGLE_CLIENT_ID", "id-123");
    // An empty path reads no file, so the client id alone in the environment leaves the pair
    // incomplete and OAuth off.
    QVERIFY(!AppConfig::load(env, QString()).googleOAuth());
}

void TestAppConfig::environmentWinsOverFile() {
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, R"({"google_client_id":"file-id","google_client_secret":"file-secret"})", kOwnerOnly);
    // The file alone supplies both halves of the client pair, and the unavailable message is then
    // empty.
    auto c = AppConfig::load(QProcessEnvironment(), path);
    QVERIFY(c.googleOAuth());
    QCOMPARE(c.googleOAuth()->clientId, QStringLiteral("file-id"));
    QCOMPARE(c.googleOAuth()->clientSecret, QStringLiteral("file-secret"));
    QVERIFY(c.googleOAuthUnavailable().isEmpty());
    QProcessEnvironment env;
    // Only the secret comes from the environment; the id still comes from the file, so the
    // environment overrides key by key rather than replacing the file as a whole.
    env.insert("VENKORA_GOOGLE_CLIENT_SECRET", "env-secret");
    c = AppConfig::load(env, path);
    QCOMPARE(c.googleOAuth()->clientId, QStringLiteral("file-id"));
    QCOMPARE(c.googleOAuth()->clientSecret, QStringLiteral("env-secret"));
}

void TestAppConfig::backendNeedsEveryOption() {
    QProcessEnvironment env;
    // A 39-character key with five of the six backend variables set still gives no backend.
    const QString key39 = QString(39, QChar('k'));
    env.insert("VENKORA_BACKEND_API_KEY", key39);
    env.insert("VENKORA_BACKEND_APP_ID", "1:2:web:3");
    env.insert("VENKORA_BACKEND_MESSAGING_SENDER_ID", "2");
    env.insert("VENKORA_BACKEND_PROJECT_ID", "proj");
    env.insert("VENKORA_BACKEND_AUTH_DOMAIN", "proj.example");
    QVERIFY(!AppConfig::load(env, QString()).backend());
    // The sixth variable, the storage bucket, completes the set and the backend is built from the
    // given values.
    env.insert("VENKORA_BACKEND_STORAGE_BUCKET", "proj.bucket");
    const auto b = AppConfig::load(env, QString()).backend();
    QVERIFY(b);
    QCOMPARE(b->apiKey, key39);
    QCOMPARE(b->storageBucket, QStringLiteral("proj.bucket"));
    // insert replaces the key with a 5-character one: every variable is present, yet the backend
    // is refused and the message mentions 39.
    env.insert("VENKORA_BACKEND_API_KEY", "short");
    const auto c = AppConfig::load(env, QString());
    QVERIFY(!c.backend());
    QVERIFY(c.backendUnavailable().contains("39"));
}

void TestAppConfig::fileProblemsAreReported() {
    QTemporaryDir dir;
    // Text that is not JSON is reported as a file problem mentioning JSON, and no client pair is
    // read from it.
    auto c = AppConfig::load(QProcessEnvironment(), writeFile(dir, "not json", kOwnerOnly));
    QVERIFY(c.fileProblem().contains("JSON"));
    QVERIFY(!c.googleOAuth());
    const QByteArray secret = R"({"google_client_id":"a","google_client_secret":"TOPSECRET"})";
    // The same file rewritten as valid JSON with owner-only mode is accepted.
    c = AppConfig::load(QProcessEnvironment(), writeFile(dir, secret, kOwnerOnly));
    QVERIFY(c.googleOAuth());
    // Readable or writable by others: refused outright, its secrets unused.
    for (const QFile::Permissions loose : {QFile::ReadOther, QFile::ReadGroup, QFile::WriteGroup, QFile::WriteOther}) {
        c = AppConfig::load(QProcessEnvironment(), writeFile(dir, secret, kOwnerOnly | loose));
        QVERIFY(c.fileProblem().contains("chmod 600"));
        // The reported problem must not echo any of the file's contents.
        QVERIFY(!c.fileProblem().contains("TOPSECRET"));
        QVERIFY(!c.googleOAuth());
        QVERIFY(c.googleOAuthUnavailable().contains("pengguna lain"));
    }
}

void TestAppConfig::buildSettings() {
    // These are static, compiled-in values, so only their shape is checked.
    QVERIFY(!AppConfig::creditLine().isEmpty());
    QVERIFY(!AppConfig::whatsappEndpoint().endsWith('/'));
    // Every character must be a digit; an empty number passes this loop.
    for (QChar ch : AppConfig::supportChatNumber()) QVERIFY(ch.isDigit());
    // With no web host URL, addresses are empty; otherwise an address is the URL and the path
    // joined as they stand.
    if (AppConfig::webHostUrl().isEmpty())
        QVERIFY(AppConfig::webHostAddress("/x.json").isEmpty());
    else
        QCOMPARE(AppConfig::webHostAddress("/x.json"), AppConfig::webHostUrl() + "/x.json");
}

// A GUI-less main suffices because no widget is created.
QTEST_GUILESS_MAIN(TestAppConfig)
#include "test_app_config.moc"
