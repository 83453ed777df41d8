// The entry routine of app.so: the host calls it once with its context and
// puts the returned root view into its window.

#include "core/config/app_config.h"
#include "core/config/platform_setup.h"
#include "core/providers/service_registry_provider.h"
#include "core/services/app_paths.h"
#include "core/services/backend_auth_service.h"
#include "core/services/backup_service.h"
#include "core/services/leftovers.h"
#include "core/services/report_memory.h"
#include "os/plugin_names.h"
#include "prefs/preferences.h"
#include "os/plugin_services.h"
#include "engine/engine_api.h"
#include "ui/theme.h"
#include "ui/translations.h"
#include "venkora_app.h"

#include <QDebug>
#include <QLocale>

// Its name is kEntryRoutineName (core/config/platform_texts.h), which the host looks up.
extern "C" Q_DECL_EXPORT QWidget* venkora_app_main(const engine::EntryContext* context) {
    using namespace venkora;
    // First, before the pages and the database allocate: how freed memory goes back to the system.
    setUpMemoryReturn();
    try {
        // The platform libraries show the application's names and texts.
        configurePlatform();
        if (!context || context->abiVersion != 1) {
            qWarning("venkora: the host's entry context is missing or of another version");
            return nullptr;
        }
        // Dates follow the default English (United States) locale; every
        // user text is an Indonesian literal.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // One style, palette, font and style sheet for every page.
        ui::theme::install();
        // Qt's own texts (the file dialog, button boxes) in Indonesian too.
        ui::installQtTranslations(QStringLiteral("id"), QStringLiteral(":/translations/qtbase_id.json"));
        // A restore that was killed mid-copy left its staging file beside the database.
        try {
            BackupService::removeRestoreLeftovers(AppDatabase::defaultPath());
        } catch (const std::exception& e) {
            qWarning().noquote() << "venkora: no database folder yet:" << e.what();
        }
        // A backup or a report whose write was killed left its copy or part file behind.
        {
            const std::shared_ptr<prefs::Preferences> store = prefs::Preferences::open();
            Leftovers::sweep(store, AppPaths::temporaryFolder());
            Leftovers::rememberWriteFolders(store);
        }
        // The splash page and the seeder read the delivered assets from here.
        if (!context->assetFolder.isEmpty()) AppPaths::setAssetFolder(context->assetFolder);

        // The hosted backend's options come from the user's configuration;
        // without them the application starts signed out and the sign-in
        // says why.
        const AppConfig& config = AppConfig::instance();
        if (!config.fileProblem().isEmpty()) qWarning().noquote() << "venkora:" << config.fileProblem();

        auto scope = std::make_unique<state::Scope>();
        if (context->services) {
            // The registry belongs to the host, which outlives the root view.
            scope->overrideWithValue(serviceRegistryProvider, std::shared_ptr<os::ServiceRegistry>(
                                                                  context->services, [](os::ServiceRegistry*) {}));
        }

        // Start the hosted backend before the root view: its core takes the
        // options, its authentication reads the kept session (a local file,
        // so the first state is known before the router is built).
        if (const auto backend = config.backend()) {
            auto* core =
                context->services
                    ? context->services->lookup<os::BackendCore>(QString::fromLatin1(os::plugins::kBackendCore))
                    : nullptr;
            if (core) {
                const os::ServiceResult started =
                    core->initializeApp({{QStringLiteral("apiKey"), backend->apiKey},
                                         {QStringLiteral("appId"), backend->appId},
                                         {QStringLiteral("messagingSenderId"), backend->messagingSenderId},
                                         {QStringLiteral("projectId"), backend->projectId},
                                         {QStringLiteral("authDomain"), backend->authDomain},
                                         {QStringLiteral("storageBucket"), backend->storageBucket}});
                if (!started.ok)
                    qWarning().noquote() << "venkora: the hosted backend did not start:" << started.message;
            }
        } else {
            qInfo().noquote() << "venkora: starting signed out." << config.backendUnavailable();
        }
        scope->read(backendAuthProvider);

        return new VenkoraApp(std::move(scope), context->parent);
    } catch (const std::exception& e) {
        qCritical("venkora: the application could not start: %s", e.what());
    } catch (...) {
        qCritical("venkora: the application could not start");
    }
    return nullptr;
}
