/*
 * Runs the application's engine inside the host window. When the native window is created,
 * onWindowCreated builds a view controller sized to the client area, registers the plugin
 * libraries with its engine, creates and attaches the view, then asks for a frame; the engine's
 * next-frame callback shows and activates the still hidden window and runs the one-shot shown
 * callback. The controller is released when the window is destroyed, before a new one takes its
 * place, and in the destructor. A font change, from the toolkit or from the Windows message, makes
 * the engine reload the system fonts.
 */
#include "engine_window.h"

#include "plugin_registration.h"

#include <QEvent>

#ifdef _WIN32
#include <windows.h>
#endif

namespace host {

EngineWindow::EngineWindow(const engine::EngineProject& project, const QString& baseFolder)
    : project_(project), baseFolder_(baseFolder) {}

EngineWindow::~EngineWindow() {
    // Called here rather than left to the base destructor, so that onWindowDestroyed still reaches
    // this class's override while the object is an EngineWindow.
    destroyNativeWindow();
    releaseController();
}

bool EngineWindow::onWindowCreated() {
    if (!HostWindow::onWindowCreated()) return false;

    const QRect client = clientBounds();
    // The new controller is built before the old one is released, so a constructor that throws
    // leaves the previous controller in place.
    auto controller = std::make_unique<engine::ViewController>(client.width(), client.height(), project_, baseFolder_);
    releaseController();
    controller_ = std::move(controller);
    engine::Engine* engine = controller_->engine();
    if (!engine) {
        // createNativeWindow then returns false and the caller reports error_.
        error_ = controller_->errorString();
        return false;
    }
    // Every plugin is known to the engine before the application code runs.
    registerPluginLibraries(*engine);
    if (!controller_->createView(this)) {
        error_ = controller_->errorString();
        return false;
    }
    attachChildView(controller_->view());
    // The callback holds `this`; it is reached only through controller_, which is released before
    // the window goes away.
    engine->setNextFrameCallback([this] {
        showNormalActivated();
        if (shown_) {
            // Moved out and cleared before the call, so the callback runs at most once even when
            // later frames trigger this again or it installs a new one.
            auto shown = std::move(shown_);
            shown_ = nullptr;
            shown();
        }
    });
    // The window is created hidden; this first frame is what makes the callback above show it.
    controller_->forceRedraw();
    return true;
}

void EngineWindow::onWindowDestroyed() {
    releaseController();
    HostWindow::onWindowDestroyed();
}

void EngineWindow::releaseController() {
    // Cleared before it is destroyed, so nothing reached while the engine
    // winds down finds a half-released controller.
    std::unique_ptr<engine::ViewController> old = std::move(controller_);
    old.reset();
}

bool EngineWindow::event(QEvent* event) {
    // Both checks are needed: font events can arrive before the controller exists, after it is
    // released, or while its engine failed to start.
    if (event->type() == QEvent::ApplicationFontChange && controller_ && controller_->engine()) {
        controller_->engine()->reloadSystemFonts();
    }
    return HostWindow::event(event);
}

#ifdef _WIN32
bool EngineWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg && msg->message == WM_FONTCHANGE && controller_ && controller_->engine()) {
        controller_->engine()->reloadSystemFonts();
    }
    return HostWindow::nativeEvent(eventType, message, result);
}
#endif

}  // namespace host
