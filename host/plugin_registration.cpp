#include "plugin_registration.h"

#include "engine/engine.h"
#include "os/plugin_names.h"
#include "plugins/backend/backend_plugins.h"
#include "plugins/printing/printing_plugin.h"
#include "plugins/sharing/sharing_plugin.h"
#include "plugins/sqlite_library/sqlite_library_plugin.h"
#include "plugins/url_opening/url_opening_plugin.h"
#include "plugins/user_verification/user_verification_plugin.h"

namespace host {

void registerPluginLibraries(engine::Engine& engine) {
    using namespace os::plugins;
    {
        auto registrar = engine.pluginRegistrar(QString::fromLatin1(kBackendAuth));
        registerBackendAuthPlugin(registrar);
    }
    {
        auto registrar = engine.pluginRegistrar(QString::fromLatin1(kBackendCore));
        registerBackendCorePlugin(registrar);
    }
    {
        auto registrar = engine.pluginRegistrar(QString::fromLatin1(kUserVerification));
        registerUserVerificationPlugin(registrar);
    }
    {
        auto registrar = engine.pluginRegistrar(QString::fromLatin1(kPrinting));
        registerPrintingPlugin(registrar);
    }
    {
        auto registrar = engine.pluginRegistrar(QString::fromLatin1(kSharing));
        registerSharingPlugin(registrar);
    }
    {
        auto registrar = engine.pluginRegistrar(QString::fromLatin1(kSqliteLibrary));
        registerSqliteLibraryPlugin(registrar);
    }
    {
        auto registrar = engine.pluginRegistrar(QString::fromLatin1(kUrlOpening));
        registerUrlOpeningPlugin(registrar);
    }
}

}  // namespace host
