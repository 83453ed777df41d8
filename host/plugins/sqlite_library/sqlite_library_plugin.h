#pragma once
#include "engine/plugin_registrar.h"
#include "os/plugin_services.h"
#include "plugins/plugin_export.h"

#include <QStringList>
#include <memory>

// Publishes os::SqliteLibrary: the SQLite engine loaded from the system
// (on Windows: sqlite3.dll beside the program, else the system's winsqlite3.dll).
VENKORA_PLUGIN_EXPORT void registerSqliteLibraryPlugin(engine::PluginRegistrar& registrar);

// The library files tried, in order, on this system.
VENKORA_PLUGIN_EXPORT QStringList defaultSqliteLibraryCandidates();

// Loads the first of `candidates` that loads and exports sqlite3_libversion.
VENKORA_PLUGIN_EXPORT std::shared_ptr<os::SqliteLibrary> loadSqliteLibrary(const QStringList& candidates);
