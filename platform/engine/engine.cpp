/*
 * Loads application code from a shared library, finds its entry routine and runs it once to obtain
 * the root view. Plugins put their services into the engine's registry through pluginRegistrar
 * before run hands that registry to the code. create reports load or lookup failures through an
 * optional error string. run turns exceptions or a null view into errors. drawFrame renders the
 * view offscreen and then fires a one-shot callback, and the destructor removes the view before
 * the services go.
 */
#include "engine/engine.h"

#include "engine/texts.h"

#include <QDir>
#include <QImage>
#include <QLayout>
#include <exception>

namespace engine {

namespace {

// A relative path is joined to baseFolder and an absolute one is kept. cleanPath folds "..", so
// "data/../data/app.so" becomes baseFolder/data/app.so.
QString resolved(const QString& path, const QString& baseFolder) {
    return QDir::cleanPath(QDir(baseFolder).absoluteFilePath(path));
}

// Walks the tree depth-first so every widget recomputes its size hint and layout, not just the
// root.
void relayout(QWidget* widget) {
    widget->updateGeometry();
    if (QLayout* layout = widget->layout()) layout->invalidate();
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) relayout(child);
}

}  // namespace

std::unique_ptr<Engine> Engine::create(const EngineProject& project, const QString& baseFolder, QString* error) {
    std::unique_ptr<Engine> engine(new Engine);
    engine->assetFolder_ = resolved(project.assetFolderPath, baseFolder);
    engine->appCodePath_ = resolved(project.appCodePath, baseFolder);
    engine->arguments_ = project.entrypointArguments;

    // The code stays mapped until the process ends: types and statics that
    // Qt registered from it may be used until the last event is delivered.
    engine->library_.setFileName(engine->appCodePath_);
    engine->library_.setLoadHints(QLibrary::PreventUnloadHint);
    if (!engine->library_.load()) {
        if (error) {
            *error =
                texts().cannotLoad.arg(QDir::toNativeSeparators(engine->appCodePath_), engine->library_.errorString());
        }
        return nullptr;
    }
    // An empty name falls back to kDefaultEntryPoint.
    const QByteArray symbol =
        project.entrypointName.isEmpty() ? QByteArray(kDefaultEntryPoint) : project.entrypointName;
    engine->entry_ = reinterpret_cast<EntryRoutine>(engine->library_.resolve(symbol.constData()));
    if (!engine->entry_) {
        if (error) {
            *error =
                texts().noEntryRoutine.arg(QString::fromUtf8(symbol), QDir::toNativeSeparators(engine->appCodePath_));
        }
        return nullptr;
    }
    return engine;
}

Engine::~Engine() {
    // The root view goes first: it holds the application's state, which may
    // still use the plugins' services while it winds down.
    delete view_.data();
}

// A name is registered only on its first request; later calls return another registrar over the
// same entry.
PluginRegistrar Engine::pluginRegistrar(const QString& pluginName) {
    if (!services_.contains(pluginName)) services_.registerPlugin(pluginName);
    return PluginRegistrar(pluginName, &services_);
}

QWidget* Engine::run(QWidget* parent, QString* error) {
    if (ran_) {
        if (error) *error = texts().alreadyRun;
        return nullptr;
    }
    // Set before the call, so an entry routine that throws or returns no view cannot be run again.
    ran_ = true;
    EntryContext context;
    context.arguments = arguments_;
    context.assetFolder = assetFolder_;
    context.services = &services_;
    context.parent = parent;
    QWidget* view = nullptr;
    try {
        view = entry_(&context);
    } catch (const std::exception& e) {
        if (error) *error = texts().startFailedWith.arg(QString::fromUtf8(e.what()));
        return nullptr;
    } catch (...) {
        if (error) *error = texts().startFailed;
        return nullptr;
    }
    if (!view) {
        if (error) *error = texts().noView;
        return nullptr;
    }
    view_ = view;
    return view;
}

void Engine::setNextFrameCallback(std::function<void()> callback) { nextFrame_ = std::move(callback); }

void Engine::drawFrame() {
    if (!view_) return;
    // expandedTo keeps the image at least 1×1 for a zero-size view. The pixel size is the view
    // size times the ratio: 1280×720 at 1.5 gives 1920×1080.
    const QSize size = view_->size().expandedTo(QSize(1, 1));
    const qreal ratio = view_->devicePixelRatioF();
    QImage frame(size * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    view_->render(&frame);
    if (nextFrame_) {
        // Moved out and cleared before the call, so the callback fires once and can set a new one
        // for the following frame.
        auto callback = std::move(nextFrame_);
        nextFrame_ = nullptr;
        callback();
    }
}

// Does nothing before run has produced a view; afterwards it invalidates every layout so text
// measured with the old fonts is measured again, then repaints.
void Engine::reloadSystemFonts() {
    if (!view_) return;
    relayout(view_);
    view_->update();
}

}  // namespace engine
