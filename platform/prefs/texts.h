#pragma once
// The texts of the preference store's failures (errorString(), readError()). They read in
// neutral English until the application gives its own with setTexts() at start; they are read
// from any thread.

#include <QString>

namespace prefs {

struct Texts {
    // %1: the file.
    QString locked =
        QStringLiteral("The settings cannot be saved: %1 is locked by another program. Close it, then try again.");
    QString folderNotCreated = QStringLiteral("cannot create folder %1");                      // %1: folder
    QString notRead = QStringLiteral("cannot read %1: %2");                                    // %1: file, %2: reason
    QString keptAsIs = QStringLiteral("; the file is kept as it is and no setting is saved");  // appended
    QString notJsonObject = QStringLiteral("not a JSON object");
    QString parseError = QStringLiteral("%1 at offset %2");  // %1: the parser's reason, %2: offset
    QString notFinite = QStringLiteral("a preference cannot hold a value that is not finite");
    QString notCreatedBeside = QStringLiteral("cannot create a file beside %1: %2");  // %1: file, %2: reason
    QString notWritten = QStringLiteral("cannot write %1: %2");                       // %1: file, %2: reason
    QString writeFailed = QStringLiteral("write failed");
    QString notSynced = QStringLiteral("the data could not be synced to the disk");
    QString notReplaced = QStringLiteral("cannot replace %1: %2");  // %1: file, %2: reason
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace prefs
