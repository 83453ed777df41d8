#pragma once
// The texts the CSV reader shows the user itself. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace csv {

struct Texts {
    // Bytes that are not UTF-8 text.
    QString notUtf8 = QStringLiteral("The file is not valid UTF-8 text. Save it again as CSV UTF-8.");
    // A file that is not UTF-8 text; %1: its name.
    QString fileNotUtf8 = QStringLiteral("File %1 is not valid UTF-8 text. Save it again as CSV UTF-8.");
    // A file that cannot be read; %1: its name, %2: the system's reason.
    QString cannotRead = QStringLiteral("Cannot read file %1: %2");
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace csv
