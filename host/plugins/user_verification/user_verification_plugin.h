#pragma once
#include "engine/plugin_registrar.h"
#include "plugins/plugin_export.h"

// Publishes os::UserVerification. This build has no verification of the
// user by the operating system: the service reports it as not available.
VENKORA_PLUGIN_EXPORT void registerUserVerificationPlugin(engine::PluginRegistrar& registrar);
