// The venkora program's own start-up, reporting the first frame of the dashboard (the page a
// user starts working on), not that of the splash before it.
// Usage: venkora_startup_probe [--settle-ms N]   (closes N ms after the frame)

#include "first_frame.h"
#include "host_main.h"

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <cstring>

namespace {

// Reports the first paint of the widget named `name`, or of anything inside it, wherever in
// the window it is made.
class NamedFrameWatcher : public QObject {
public:
    NamedFrameWatcher(QString name, std::function<void()> then)
        : QObject(qApp), name_(std::move(name)), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || seen_ || !watched->isWidgetType()) return false;
        for (QObject* o = watched; o; o = o->parent()) {
            if (o->objectName() != name_) continue;
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("FIRST_FRAME %lld\n", monotonicNanoseconds());
                std::fflush(stdout);
                if (then_) then_();
            });
            break;
        }
        return false;
    }

private:
    QString name_;
    std::function<void()> then_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    int settleMs = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--settle-ms") == 0) settleMs = std::atoi(argv[i + 1]);
    }
    host::RunOptions options;
    options.shown = [settleMs](QWidget* window) {
        new NamedFrameWatcher(QStringLiteral("DashboardPage"), [window, settleMs] {
            QTimer::singleShot(settleMs, window, [window] { window->close(); });
        });
    };
    return host::run(argv[0], {}, options);
}
