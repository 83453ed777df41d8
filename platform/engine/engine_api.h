#pragma once
// The contract between the host program and the application code (app.so).
// The host loads app.so, looks up the entry routine by name and calls it once
// with this context; the routine returns the root view, which the host puts
// into its window. A null view means the application could not start.

#include <QString>
#include <QStringList>

class QWidget;
namespace os {
class ServiceRegistry;
}

namespace engine {

struct EntryContext {
    int abiVersion = 1;
    QStringList arguments;                    // the program's command-line arguments
    QString assetFolder;                      // absolute path of data/app_assets
    os::ServiceRegistry* services = nullptr;  // the plugins the host registered
    QWidget* parent = nullptr;                // the window's client area
};

using EntryRoutine = QWidget* (*)(const EntryContext*);

// Name of the routine app.so exports (extern "C") when the project names none
// (EngineProject::entrypointName; the host sets the application's own).
inline constexpr const char kDefaultEntryPoint[] = "app_main";

}  // namespace engine
