#pragma once
// The program's start: the application object, the engine window running
// data/app.so beside the program, and the event loop.

#include <QStringList>
#include <functional>

class QWidget;

namespace host {

struct RunOptions {
    // Runs once when the window is first shown, with the window.
    std::function<void(QWidget* window)> shown;
};

// Returns the exit code: 0 after the window was closed, 1 when the window,
// the engine or the application's view could not be made (with the reason on
// standard error). `programName` is the only argument the toolkit sees, so it
// never takes one of the user's arguments for its own.
int run(const char* programName, const QStringList& arguments, const RunOptions& options = {});

}  // namespace host
