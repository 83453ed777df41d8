// A stand-in for the application code, loaded by the venkora program in the
// host tests. It writes what it saw to the file named by VENKORA_PROBE_REPORT:
// its arguments, asset folder, the registered plugins and their services, and
// the window's state at entry and when it is first shown. Mode (from
// VENKORA_PROBE_MODE): "close" returns a view and closes the window once it is
// shown; "null" returns no view.

#include "engine/engine_api.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "os/service_registry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

namespace {

QJsonObject report;

void writeReport() {
    QFile file(qEnvironmentVariable("VENKORA_PROBE_REPORT"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(QJsonDocument(report).toJson());
}

QJsonObject rect(const QRect& r) { return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}}; }

class ProbeView : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), QColor(0x00, 0x79, 0x6B));
    }
};

// Records the window's first Show, then its state once it is settled, and closes the window.
class ShowWatcher : public QObject {
public:
    ShowWatcher(QWidget* window, ProbeView* view) : QObject(window), window_(window), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && !seen_) {
            seen_ = true;
            report["paintsBeforeShow"] = view_->paints;
            // Looks every few milliseconds until the view fills the window and holds the focus, or
            // a generous bound has passed: the report then says what was not so.
            auto* poll = new QTimer(window_);
            poll->setInterval(5);
            const QDeadlineTimer bound(20000);
            connect(poll, &QTimer::timeout, window_, [this, poll, bound] {
                if (!(view_->hasFocus() && view_->geometry() == window_->rect()) && !bound.hasExpired()) return;
                poll->stop();
                report["shown"] = true;
                report["titleAtShow"] = window_->windowTitle();
                report["geometryAtShow"] = rect(window_->geometry());
                report["framePosAtShow"] =
                    QJsonObject{{"x", window_->frameGeometry().x()}, {"y", window_->frameGeometry().y()}};
                report["viewFillsWindow"] = view_->geometry() == window_->rect();
                const qreal ratio = window_->devicePixelRatioF();
                report["deviceSizeAtShow"] = QJsonObject{{"width", qRound(window_->width() * ratio)},
                                                         {"height", qRound(window_->height() * ratio)}};
                report["viewHasFocus"] = view_->hasFocus();
                writeReport();
                window_->close();
            });
            poll->start();
        }
        return false;
    }

private:
    QWidget* window_;
    ProbeView* view_;
    bool seen_ = false;
};

// Notes any widget that becomes visible (the "null" mode expects none).
class AnyShowWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            report["shown"] = true;
            writeReport();
        }
        return false;
    }
};

QJsonObject services(const os::ServiceRegistry& registry) {
    using namespace os::plugins;
    QJsonObject out;
    auto* verification = registry.lookup<os::UserVerification>(kUserVerification);
    out["userVerification"] = verification && !verification->isDeviceSupported() &&
                              verification->authenticate("probe", {}).errorCode == QLatin1String("not_available");
    out["printing"] = registry.lookup<os::PrintService>(kPrinting) != nullptr;
    out["sharing"] = registry.lookup<os::ShareService>(kSharing) != nullptr;
    auto* sqlite = registry.lookup<os::SqliteLibrary>(kSqliteLibrary);
    out["sqliteLibrary"] = sqlite && sqlite->isLoaded() && !sqlite->version().isEmpty();
    out["urlOpening"] = registry.lookup<os::UrlLauncher>(kUrlOpening) != nullptr;
    out["backendServices"] = registry.lookup<os::SecureStore>(kBackendAuth) != nullptr &&
                             registry.lookup<os::BackendCore>(kBackendCore) != nullptr;
    // A service of one kind is not handed out as another.
    out["wrongTypeRefused"] = registry.lookup<os::ShareService>(kPrinting) == nullptr;
    return out;
}

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* venkora_app_main(const engine::EntryContext* context) {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&venkora_app_main), &info);
    report["library"] = QString::fromLocal8Bit(info.dli_fname);
    report["arguments"] = QJsonArray::fromStringList(context->arguments);
    report["assetFolder"] = context->assetFolder;
    report["plugins"] = QJsonArray::fromStringList(context->services ? context->services->names() : QStringList());
    if (context->services) report["services"] = services(*context->services);
    QWidget* window = context->parent ? context->parent->window() : nullptr;
    report["hasParent"] = window != nullptr;
    if (window) {
        report["visibleAtEntry"] = window->isVisible();
        report["titleAtEntry"] = window->windowTitle();
    }
    writeReport();

    if (qEnvironmentVariable("VENKORA_PROBE_MODE") == QLatin1String("null")) {
        qApp->installEventFilter(new AnyShowWatcher);
        return nullptr;
    }
    auto* view = new ProbeView(context->parent);
    view->setFocusPolicy(Qt::StrongFocus);
    if (window) window->installEventFilter(new ShowWatcher(window, view));
    return view;
}
