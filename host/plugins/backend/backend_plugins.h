#pragma once
// The hosted-backend plugins, compiled into the program.
// - The core plugin publishes os::BackendCore: it takes the application's
//   backend options once at start-up and checks their form.
// - The authentication plugin publishes os::SecureStore: the backend
//   session kept for the current user in the application-data folder,
//   protected per user (DPAPI on Windows).

#include "engine/plugin_registrar.h"

namespace host {

void registerBackendAuthPlugin(engine::PluginRegistrar& registrar);
void registerBackendCorePlugin(engine::PluginRegistrar& registrar);

}  // namespace host
