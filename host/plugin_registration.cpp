/*
 * Registers every built-in plugin with the engine. For each entry in a fixed table, it asks the
 * engine for a registrar under that entry's name and passes it to the plugin's register function,
 * which publishes the plugin's services.
 */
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
    // In registration order: the application may rely on it.
    struct Plugin {
        const char* name;
        void (*registerWith)(engine::PluginRegistrar&);
    };
    static constexpr Plugin kPlugins[] = {
        {kBackendAuth, registerBackendAuthPlugin},
        {kBackendCore, registerBackendCorePlugin},
        {kUserVerification, registerUserVerificationPlugin},
        {kPrinting, registerPrintingPlugin},
        {kSharing, registerSharingPlugin},
        {kSqliteLibrary, registerSqliteLibraryPlugin},
        {kUrlOpening, registerUrlOpeningPlugin},
    };
    for (const Plugin& plugin : kPlugins) {
        // Each registrar is made for one plugin's name, so whatever that plugin publishes is filed
        // under that name and looked up by it.
        auto registrar = engine.pluginRegistrar(QString::fromLatin1(plugin.name));
        plugin.registerWith(registrar);
    }
}

}  // namespace host
