/*
 * Builds the full application window over files in a temporary folder, with the preferences store
 * and database injected into a provider scope before the window exists. The preference key
 * sni_data_seeded_v6 is set true up front. Splash seeding opens its own connections to the same
 * database file and keeps them in splashDbs. Tests reach the router, scope, repository and named
 * child widgets through the fixture, and can save screenshots. Teardown destroys the window before
 * closing the main database.
 */
#pragma once
// The whole application (root view, router, shell) over a temporary folder,
// seeded already, so a test starts on the dashboard as a returning user does.

#include "common/seeded_database.h"
#include "common/widget_lookup.h"
#include "core/database/database_provider.h"
#include "core/providers/preferences_provider.h"
#include "features/rab/data/rab_repository_provider.h"
#include "features/splash/splash_seeding.h"
#include "prefs/preferences.h"
#include "router/router.h"
#include "venkora_app.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace venkora::testing {

struct AppFixture {
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> store;
    std::shared_ptr<AppDatabase> db;
    QList<std::shared_ptr<AppDatabase>> splashDbs;
    std::unique_ptr<VenkoraApp> app;

    // `configure` may override more providers before the application starts.
    explicit AppFixture(QSize size = {1280, 720}, const std::function<void(state::Scope&)>& configure = {}) {
        const QString dbPath = dir.filePath(QStringLiteral("tarsimo.db"));
        store = std::make_shared<prefs::Preferences>(dir.filePath(QStringLiteral("preferences.json")));
        // Written before the application is constructed, so startup code reading the store sees
        // the key already set.
        store->setBool(QStringLiteral("sni_data_seeded_v6"), true);
        db = std::make_shared<AppDatabase>(dbPath);
        holdReferenceData(*db);
        auto scope = std::make_unique<state::Scope>();
        scope->overrideWithValue(preferencesProvider, store);
        scope->overrideWithValue(databaseProvider, db);
        SplashSeeding seeding;
        // Each call opens a new connection on the same file and keeps a copy of its pointer in
        // splashDbs, so the connection stays alive after the splash code drops what it was handed.
        seeding.openDatabase = [this, dbPath] {
            splashDbs << std::make_shared<AppDatabase>(dbPath);
            return splashDbs.last();
        };
        seeding.seed = dataSeederFor(store);
        scope->overrideWithValue(splashSeedingProvider, std::make_shared<SplashSeeding>(seeding));
        // Runs after the fixture's own overrides and before the scope is moved into the
        // application, which is the last point at which it can be changed.
        if (configure) configure(*scope);
        app = std::make_unique<VenkoraApp>(std::move(scope));
        app->resize(size);
        app->show();
    }
    ~AppFixture() {
        // The window goes first so nothing it owns still uses the database when the shared
        // connection is closed.
        app.reset();
        db->close().waitForFinished();
    }

    router::Router* router() const { return app->router(); }
    state::Scope& scope() const { return app->scope(); }
    std::shared_ptr<RabRepository> repo() const { return scope().read(rabRepositoryProvider); }

    template <class W>
    W* find(const QString& name) const {
        return app->findChild<W*>(name);
    }
    void click(QWidget* w) const { venkora::testing::click(w); }
    bool screenshot(const QString& name) const {
        // The folder is created if missing, since saving an image into a folder that does not
        // exist fails and this returns false.
        QDir().mkpath(QStringLiteral(VENKORA_BINARY_DIR "/screenshots"));
        return app->grab().save(QStringLiteral(VENKORA_BINARY_DIR "/screenshots/%1.png").arg(name));
    }
};

}  // namespace venkora::testing
