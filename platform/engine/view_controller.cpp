#include "engine/view_controller.h"

#include <QTimer>
#include <QWidget>

namespace engine {

ViewController::ViewController(int width, int height, const EngineProject& project, const QString& baseFolder)
    : size_(width, height), engine_(Engine::create(project, baseFolder, &error_)) {}

ViewController::~ViewController() = default;

bool ViewController::createView(QWidget* parent) {
    if (!engine_) return false;
    QWidget* view = engine_->run(parent, &error_);
    if (!view) return false;
    view->resize(size_);
    return true;
}

void ViewController::forceRedraw() {
    if (!engine_ || !engine_->view()) return;
    // Queued behind the events the entry routine posted (polish, layout), so
    // the frame shows the view as the application built it.
    QWidget* view = engine_->view();
    Engine* engine = engine_.get();
    QTimer::singleShot(0, view, [engine] { engine->drawFrame(); });
}

}  // namespace engine
