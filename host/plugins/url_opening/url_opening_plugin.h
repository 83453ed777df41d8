#pragma once
#include "engine/plugin_registrar.h"
#include "plugins/plugin_export.h"

// Publishes os::UrlLauncher over the desktop's default handlers.
VENKORA_PLUGIN_EXPORT void registerUrlOpeningPlugin(engine::PluginRegistrar& registrar);
