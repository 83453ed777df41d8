#pragma once
// The texts the state container shows the user itself. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace state {

struct Texts {
    // The message of a failure that is no std::exception.
    QString unknownError = QStringLiteral("Unknown error");
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace state
