#pragma once
// The names and texts of the operating-system services. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace os {

struct Texts {
    // The application's own names.
    // The folder of applicationTempFolder() inside the user's runtime or cache folder.
    QString tempFolderName = QStringLiteral("application");
    // The description stored with data protected by the operating system.
    QString protectedDataDescription = QStringLiteral("application data");

    // Handing a PDF to the desktop.
    QString defaultPdfFileName = QStringLiteral("document.pdf");
    QString emptyPdf = QStringLiteral("The PDF document is empty.");
    QString tempFolderNotCreated = QStringLiteral("The temporary folder cannot be created: %1");  // %1: folder
    // %1: folder
    QString tempFolderNotPrivate =
        QStringLiteral("The temporary folder %1 is a link or belongs to another user; it is not used.");
    QString pdfNotWritten = QStringLiteral("The PDF file cannot be written (%1): %2");  // %1: path, %2: reason
    QString noPdfViewer = QStringLiteral("No application opens the PDF file: %1");      // %1: path

    // A second start of the program found the first, which did not answer.
    QString otherInstanceNotAnswering =
        QStringLiteral("The program is already running but does not answer. Close it, then start it again.");

    // The protected file store.
    QString invalidStoreName = QStringLiteral("The storage name is not valid.");
    QString storeFolderNotCreated = QStringLiteral("Folder %1 cannot be created.");  // %1: folder

    // The data protector; a trailing ": " is followed by the system's reason.
    QString protectFailed = QStringLiteral("The data cannot be protected (CryptProtectData failed, code %1).");
    QString keyUnreadable = QStringLiteral("The data protection key cannot be read: ");
    QString keyNotOwned = QStringLiteral("The data protection key %1 does not belong to this user.");  // %1: path
    QString keyNotRestricted = QStringLiteral("The access to the data protection key cannot be restricted: ");
    QString keyDamaged = QStringLiteral("The data protection key %1 is damaged.");  // %1: path
    QString cryptoUnavailable = QStringLiteral("The cryptography library cannot be started.");
    QString keyFolderNotCreated =
        QStringLiteral("The data protection key's folder cannot be created: %1");  // %1: folder
    QString keyNotCreated = QStringLiteral("The data protection key cannot be created: ");
    QString keyNotSaved = QStringLiteral("The data protection key cannot be saved: ");
    QString keyNotOpened = QStringLiteral("The data protection key cannot be opened: ");
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace os
