#pragma once
// The texts the PDF writer puts into its documents. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace pdf {

struct Texts {
    // The producer written into every document's information.
    QString producer = QStringLiteral("PDF writer");
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace pdf
