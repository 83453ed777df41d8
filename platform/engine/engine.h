#pragma once
// The running application code: app.so loaded from the project's data
// folder, its entry routine, the services registered by the host's plugins,
// and the frames of its root view.

#include "engine/engine_api.h"
#include "engine/engine_project.h"
#include "engine/plugin_registrar.h"
#include "os/service_registry.h"

#include <QLibrary>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace engine {

class Engine {
public:
    // Loads the project's application code. Relative paths of the project are
    // taken relative to `baseFolder` (the program's own folder), never to the
    // working directory. Null with `error` set when the code cannot be loaded
    // or has no entry routine.
    static std::unique_ptr<Engine> create(const EngineProject& project, const QString& baseFolder, QString* error);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Records the plugin's name (in call order) and returns its registrar.
    PluginRegistrar pluginRegistrar(const QString& pluginName);
    const os::ServiceRegistry& services() const { return services_; }

    // Runs the entry routine once; the returned root view is owned by the
    // engine. Null with `error` set when the application made no view.
    QWidget* run(QWidget* parent, QString* error);
    QWidget* view() const { return view_; }

    // `callback` runs once, after the next frame of the root view is drawn.
    void setNextFrameCallback(std::function<void()> callback);
    // Draws a frame of the root view (off screen when its window is hidden)
    // and then runs the pending next-frame callback.
    void drawFrame();
    // Lays the view out again and repaints it after the system's fonts changed.
    void reloadSystemFonts();

    const QString& assetFolder() const { return assetFolder_; }
    const QString& appCodePath() const { return appCodePath_; }

private:
    Engine() = default;

    QLibrary library_;
    EntryRoutine entry_ = nullptr;
    QString assetFolder_;
    QString appCodePath_;
    QStringList arguments_;
    os::ServiceRegistry services_;
    QPointer<QWidget> view_;
    std::function<void()> nextFrame_;
    bool ran_ = false;
};

}  // namespace engine
