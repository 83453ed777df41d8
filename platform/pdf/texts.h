#pragma once
// The texts the PDF writer puts into its documents and its errors. They read in neutral English
// until the application gives its own with setTexts() at start, before the library is first
// used; they are read from any thread.

#include <QString>

namespace pdf {

struct Texts {
    // The producer written into every document's information.
    QString producer = QStringLiteral("PDF writer");
    // A piece that cannot be split (one line of text, one kept row) is taller than a page.
    QString tooTall = QStringLiteral("A part of the document is too tall for one page");
    // The PDF library failed; %1: the step (one of the four below), %2: its error code, %3: its detail.
    QString writerFailed = QStringLiteral("PDF writer failed while %1 (error 0x%2, detail %3)");
    QString stepFonts = QStringLiteral("loading the fonts");
    QString stepPage = QStringLiteral("adding a page");
    QString stepDrawing = QStringLiteral("drawing");
    QString stepWriting = QStringLiteral("writing the document");
    QString outOfMemory = QStringLiteral("PDF writer: out of memory");
    // %1: the font's name.
    QString fontMissing = QStringLiteral("PDF writer: font %1 is not available");
    QString notReadBack = QStringLiteral("PDF writer: the document could not be read back");
    // The one who asked for the document cancelled it before it was written.
    QString cancelled = QStringLiteral("PDF writer: the document was cancelled");
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace pdf
