#pragma once
// The hosted-backend plugins, compiled into the program. They carry the
// backend's sign-in client; until that client exists they publish no
// service, and the application finds their names registered with nothing
// behind them.

#include "engine/plugin_registrar.h"

namespace host {

void registerBackendAuthPlugin(engine::PluginRegistrar& registrar);
void registerBackendCorePlugin(engine::PluginRegistrar& registrar);

}  // namespace host
