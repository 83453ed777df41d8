#pragma once
// The texts the UI layer shows the user itself. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace ui {

struct Texts {
    // Tooltip of the scaffold's back arrow.
    QString back = QStringLiteral("Back");
    // A record list whose filter matches no record.
    QString noMatch = QStringLiteral("No match");
    // The question before a page with unsaved edits is left, and its two answers.
    QString unsavedQuestion = QStringLiteral("Changes are not saved. Leave without saving?");
    QString stay = QStringLiteral("Cancel");
    QString leave = QStringLiteral("Leave");
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace ui
