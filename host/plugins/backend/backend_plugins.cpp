#include "plugins/backend/backend_plugins.h"

namespace host {

void registerBackendAuthPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(nullptr);
}

void registerBackendCorePlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(nullptr);
}

}  // namespace host
