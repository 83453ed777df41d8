// The entry routine of app.so: the host calls it once with its context and
// puts the returned root view into its window.

#include "core/config/app_config.h"
#include "core/providers/service_registry_provider.h"
#include "core/services/app_paths.h"
#include "engine/engine_api.h"
#include "ui/theme.h"
#include "venkora_app.h"

#include <QDebug>
#include <QLocale>

extern "C" Q_DECL_EXPORT QWidget* venkora_app_main(const engine::EntryContext* context) {
    using namespace venkora;
    try {
        if (!context || context->abiVersion != 1) {
            qWarning("venkora: the host's entry context is missing or of another version");
            return nullptr;
        }
        // Dates follow the default English (United States) locale; every
        // user text is an Indonesian literal.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // One style, palette, font and style sheet for every page.
        ui::theme::install();
        // The splash page and the seeder read the delivered assets from here.
        if (!context->assetFolder.isEmpty()) AppPaths::setAssetFolder(context->assetFolder);

        // The hosted backend's options come from the user's configuration;
        // without them the features that need the backend say so themselves.
        const AppConfig& config = AppConfig::instance();
        if (!config.fileProblem().isEmpty()) qWarning().noquote() << "venkora:" << config.fileProblem();
        if (!config.backend()) qInfo().noquote() << "venkora:" << config.backendUnavailable();

        auto scope = std::make_unique<state::Scope>();
        if (context->services) {
            // The registry belongs to the host, which outlives the root view.
            scope->overrideWithValue(serviceRegistryProvider,
                                     std::shared_ptr<os::ServiceRegistry>(context->services, [](os::ServiceRegistry*) {}));
        }
        return new VenkoraApp(std::move(scope), context->parent);
    } catch (const std::exception& e) {
        qCritical("venkora: the application could not start: %s", e.what());
    } catch (...) {
        qCritical("venkora: the application could not start");
    }
    return nullptr;
}
