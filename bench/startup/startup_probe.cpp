// The venkora program's own start-up, reporting its first shown frame.
// Usage: venkora_startup_probe [--settle-ms N]   (closes N ms after the frame)

#include "first_frame.h"
#include "host_main.h"
#include "host_window.h"

#include <QString>
#include <cstring>
#include <cstdlib>

int main(int argc, char** argv) {
    int settleMs = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--settle-ms") == 0) settleMs = std::atoi(argv[i + 1]);
    }
    host::RunOptions options;
    options.shown = [settleMs](QWidget* window) {
        auto* hostWindow = static_cast<host::HostWindow*>(window);
        QWidget* painted = hostWindow->childView() ? hostWindow->childView() : window;
        new FirstFrameWatcher(
            painted, [window, settleMs] { QTimer::singleShot(settleMs, window, [window] { window->close(); }); });
    };
    return host::run(argv[0], {}, options);
}
