// The backup page in the running application: the menu's "Backup & Restore"
// tile opens it on the menu branch (the rail stays), at both window widths,
// saved as PNGs under the build folder.
#include "common/seeded_database.h"
#include "common/wait.h"
#include "core/database/database_provider.h"
#include "core/providers/preferences_provider.h"
#include "features/backup/presentation/backup_page.h"
#include "features/splash/splash_seeding.h"
#include "prefs/preferences.h"
#include "router/router.h"
#include "venkora_app.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace venkora;

class TestBackupRoute : public QObject {
    Q_OBJECT
private slots:
    // Each row runs the whole test at one window width, 1280 or 800 pixels, at a height of 720.
    void menuTileOpensThePage_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("800") << 800;
    }
    void menuTileOpensThePage() {
        QFETCH(int, width);
        QTemporaryDir dir;
        const QString dbPath = dir.filePath(QStringLiteral("tarsimo.db"));
        auto store = std::make_shared<prefs::Preferences>(dir.filePath(QStringLiteral("preferences.json")));
        // The key is set to true in this store before the app is built, and the scope hands the
        // same store out through preferencesProvider.
        store->setBool(QStringLiteral("sni_data_seeded_v6"), true);
        auto scope = std::make_unique<state::Scope>();
        scope->overrideWithValue(preferencesProvider, store);
        auto db = std::make_shared<AppDatabase>(dbPath);
        venkora::testing::holdReferenceData(*db);
        scope->overrideWithValue(databaseProvider, db);
        QList<std::shared_ptr<AppDatabase>> splashDbs;
        SplashSeeding seeding;
        // Each call opens another connection on the same file and keeps it in splashDbs, so those
        // connections stay alive until the test ends.
        seeding.openDatabase = [&] {
            splashDbs << std::make_shared<AppDatabase>(dbPath);
            return splashDbs.last();
        };
        seeding.seed = dataSeederFor(store);
        scope->overrideWithValue(splashSeedingProvider, std::make_shared<SplashSeeding>(seeding));

        VenkoraApp app(std::move(scope));
        app.resize(width, 720);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app, venkora::testing::kWaitMs));
        WAIT_VERIFY(app.router() && app.router()->location() == QStringLiteral("/dashboard"));
        router::Router* r = app.router();
        r->go(QStringLiteral("/menu"));
        WAIT_COMPARE(r->location(), QStringLiteral("/menu"));
        QWidget* tile = nullptr;
        // The tile is assigned inside the condition, so the click below lands on the widget that
        // passed the visibility check.
        WAIT_VERIFY((tile = app.findChild<QWidget*>(QStringLiteral("menuTile:/backup"))) && tile->isVisible());
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        WAIT_COMPARE(r->location(), QStringLiteral("/backup"));
        WAIT_VERIFY(app.findChild<BackupPage*>() && app.findChild<BackupPage*>()->isVisible());
        QWidget* rail = app.findChild<QWidget*>(QStringLiteral("navigationRail"));
        QVERIFY(rail);
        // The rail shows only when the width is over 800, so it is visible in the 1280 row and
        // hidden in the 800 row.
        QCOMPARE(rail->isVisible(), width > 800);
        // What the page reads has arrived before its picture is taken.
        QVERIFY(venkora::testing::settle(app.scope(), *app.scope().read(databaseProvider)));
        QDir().mkpath(QStringLiteral(VENKORA_BINARY_DIR "/screenshots"));
        // One picture is saved per row, named by width, such as backup_in_app_1280.png. The folder
        // is made first because saving an image does not create it.
        QVERIFY(app.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/screenshots/backup_in_app_%1.png").arg(width)));
    }
};

// This uses the full application main rather than the GUI-less one, since the test shows a real
// window and clicks in it.
QTEST_MAIN(TestBackupRoute)
#include "test_backup_route.moc"
