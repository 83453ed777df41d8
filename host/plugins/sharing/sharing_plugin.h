#pragma once
#include "engine/plugin_registrar.h"
#include "plugins/plugin_export.h"

// Publishes os::ShareService: the PDF is written into the application's own
// temporary folder and opened with the desktop's default viewer.
VENKORA_PLUGIN_EXPORT void registerSharingPlugin(engine::PluginRegistrar& registrar);
