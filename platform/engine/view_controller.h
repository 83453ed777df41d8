#pragma once
// Owns a running engine and its root view for a window's client area.

#include "engine/engine.h"
#include "engine/engine_project.h"

#include <QSize>
#include <QString>
#include <memory>

class QWidget;

namespace engine {

class ViewController {
public:
    // Starts the engine for `project` (see Engine::create). engine() is null
    // when that failed, and errorString() says why.
    ViewController(int width, int height, const EngineProject& project, const QString& baseFolder);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    Engine* engine() const { return engine_.get(); }
    // The root view, once createView succeeded.
    QWidget* view() const { return engine_ ? engine_->view() : nullptr; }
    const QString& errorString() const { return error_; }

    // Runs the application code's entry routine with `parent` as the view's
    // parent and sizes the view to the controller's size. Call after the
    // plugins are registered, so the application finds them at once.
    bool createView(QWidget* parent);

    // Schedules a frame of the view; the engine's next-frame callback runs
    // after it is drawn.
    void forceRedraw();

private:
    QSize size_;
    QString error_;  // before engine_: the engine's creation writes it
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine
