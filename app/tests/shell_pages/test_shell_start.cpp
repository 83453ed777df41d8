// The root view on a fresh preference store and database: the splash seeds
// the delivered reference data and the application moves on to the dashboard.
// Saves a screenshot of each under the build folder.
#include "core/database/database_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/services/app_paths.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/splash/presentation/splash_loading_page.h"
#include "features/splash/splash_seeding.h"
#include "venkora_app.h"
#include "common/wait.h"
#include "common/widget_lookup.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace venkora;

class TestShellStart : public QObject {
    Q_OBJECT
private slots:
    void freshStartSeedsAndShowsDashboard();
};

void TestShellStart::freshStartSeedsAndShowsDashboard() {
    // Holds the database and the preference file. Both are removed when the directory object is
    // destroyed at the end of the function.
    QTemporaryDir dir;
    AppPaths::setAssetFolder(QStringLiteral(VENKORA_SOURCE_DIR "/app"));
    const QString dbPath = dir.filePath(QStringLiteral("tarsimo.db"));
    auto store = std::make_shared<prefs::Preferences>(dir.filePath(QStringLiteral("preferences.json")));

    auto scope = std::make_unique<state::Scope>();
    scope->overrideWithValue(preferencesProvider, store);
    // The application's own connection, opened on the same file the splash seeds.
    auto appDb = std::make_shared<AppDatabase>(dbPath);
    scope->overrideWithValue(databaseProvider, appDb);
    QList<std::shared_ptr<AppDatabase>> splashDbs;
    SplashSeeding seeding;
    // Opens a separate connection on the same file for each call and keeps it. The test can then
    // count the splash connections and see them closed.
    seeding.openDatabase = [&] {
        splashDbs << std::make_shared<AppDatabase>(dbPath);
        return splashDbs.last();
    };
    seeding.seed = dataSeederFor(store);
    scope->overrideWithValue(splashSeedingProvider, std::make_shared<SplashSeeding>(seeding));

    const QString shots = QStringLiteral(VENKORA_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);
    {
        // The inner block destroys the app before appDb is closed below.
        VenkoraApp app(std::move(scope));
        app.resize(1280, 720);
        app.show();

        // While seeding: the splash with its progress.
        WAIT_VERIFY(app.router() && app.router()->location() == QStringLiteral("/splash"));
        auto* splash = app.findChild<SplashLoadingPage*>();
        QVERIFY(splash);
        // Waits for the progress label to move past 0%, showing that seeding has begun.
        WAIT_VERIFY(venkora::testing::labelText(splash, QStringLiteral("splashPercent")) != QStringLiteral("0%"));
        QVERIFY(app.grab().save(shots + QStringLiteral("/start_splash.png")));

        // Seeding the reference data can take long, so the wait for the dashboard is allowed sixty
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(app.router()->location() == QStringLiteral("/dashboard"), 60000);
        QCOMPARE(store->getBool(QStringLiteral("sni_data_seeded_v6")), std::optional<bool>(true));
        auto* dashboard = app.findChild<DashboardPage*>();
        QVERIFY(dashboard);
        WAIT_COMPARE(venkora::testing::labelText(dashboard, QStringLiteral("statValue:Total Proyek")),
                     QStringLiteral("0"));
        QCOMPARE(venkora::testing::labelText(dashboard, QStringLiteral("statValue:Klien Aktif")), QStringLiteral("0"));
        WAIT_VERIFY(dashboard->isVisible());
        QVERIFY(app.grab().save(shots + QStringLiteral("/start_dashboard.png")));

        // The splash opened exactly one connection and closes it after seeding, while the
        // application's connection stays open.
        QCOMPARE(splashDbs.size(), 1);
        WAIT_VERIFY(splashDbs[0]->isClosed());
        QVERIFY(!appDb->isClosed());
        // At least 200 analyses were seeded, read through the application's own connection.
        QVERIFY(appDb->select(appDb->analyses()).result().size() >= 200);
    }
    // Closes the shared connection only after the app has gone.
    appDb->close().waitForFinished();
}

QTEST_MAIN(TestShellStart)
#include "test_shell_start.moc"
