#pragma once
#include "engine/plugin_registrar.h"
#include "plugins/plugin_export.h"

// Publishes os::PrintService: the PDF is opened in the desktop's default
// viewer, from which the user prints it.
VENKORA_PLUGIN_EXPORT void registerPrintingPlugin(engine::PluginRegistrar& registrar);
