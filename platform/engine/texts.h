#pragma once
// The texts the engine shows the user itself. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace engine {

struct Texts {
    // %1: the code's path, %2: the loader's reason.
    QString cannotLoad = QStringLiteral("the application code cannot be loaded from %1: %2");
    // %1: the routine's name, %2: the code's path.
    QString noEntryRoutine = QStringLiteral("the entry routine \"%1\" is missing from %2");
    QString alreadyRun = QStringLiteral("the application code has already been run");
    // %1: the failure's message.
    QString startFailedWith = QStringLiteral("the application code failed to start: %1");
    QString startFailed = QStringLiteral("the application code failed to start");
    QString noView = QStringLiteral("the application code made no view");
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace engine
