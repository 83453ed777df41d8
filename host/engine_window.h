#pragma once
// The top-level window that runs the application code: on creation it starts
// the engine, registers the plugins, attaches the application's root view and
// shows itself once the view's first frame is drawn.

#include "host_window.h"

#include "engine/engine_project.h"
#include "engine/view_controller.h"

#include <QString>
#include <functional>
#include <memory>

namespace host {

class EngineWindow : public HostWindow {
public:
    // `baseFolder` is where the project's relative paths start: the
    // program's own folder.
    EngineWindow(const engine::EngineProject& project, const QString& baseFolder);
    ~EngineWindow() override;

    engine::ViewController* controller() const { return controller_.get(); }
    // Why the window could not start the application, when it could not.
    const QString& errorString() const { return error_; }

    // Runs once, right after the window was shown for the first frame.
    void setShownCallback(std::function<void()> callback) { shown_ = std::move(callback); }

protected:
    bool onWindowCreated() override;
    void onWindowDestroyed() override;
    bool event(QEvent* event) override;
#ifdef _WIN32
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    void releaseController();

    engine::EngineProject project_;
    QString baseFolder_;
    std::unique_ptr<engine::ViewController> controller_;
    QString error_;
    std::function<void()> shown_;
};

}  // namespace host
