#pragma once
#include <QtCore/qglobal.h>

// Registration entry points of the plugin libraries beside the program.
#define VENKORA_PLUGIN_EXPORT Q_DECL_EXPORT
