#pragma once
// Saving a report the application has made: the native save dialog (opened
// in the user's Documents folder, where the database lives, with the
// suggested file name), the write, opening the saved file in the system's
// viewer, and handing the document to the share service when saving fails.
// The pages that print reports (the analysis list, the project page) each
// name the file, call this and show their own messages from the outcome.
//
// The document is either its bytes or a finished file that holds it (a
// temporary file the report was written into): the saved report is written
// into a new file beside the chosen one and renamed over it only when
// complete, so a report already there survives a full disk, a read-only
// folder or a kill half-way (os/safe_file.h).
//
//   auto saving = saveAndOpenReport(page, defaultReportSaveDesktop(page),
//                                   {.bytes = pdf, .dialogTitle = "Simpan Laporan", .fileName = "Laporan.pdf"});
//   const ReportSaveOutcome out = co_await saving;
//   if (const QString failed = reportSaveFailureMessage(out); !failed.isEmpty()) ...

#include "os/plugin_services.h"

#include <QByteArray>
#include <QList>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace venkora {

// What saving needs of the desktop; tests replace each part.
// One row of a report sheet: the key it closes the sheet with, its texts and its icon.
struct ReportSheetEntry {
    QString key;
    QString title;
    QString subtitle;
    QString icon;
};
// The bottom sheet that lists report kinds; a click on a row closes it with the row's key.
// Rows are named `rowNamePrefix` + key.
QWidget* buildReportSheet(const QString& title, const QString& objectName, const QString& rowNamePrefix,
                          const QList<ReportSheetEntry>& entries);

struct ReportSaveDesktop {
    // The native save dialog: title, suggested file name, filter; the chosen path or none.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString suggestedName, QString filter)> saveFile;
    // Writes the whole file; the error's text, or empty on success.
    std::function<QString(const QString& path, const QByteArray& bytes)> writeFile;
    // Writes the whole file from the finished file `source`; the error's text, or empty.
    // None: the source is read and handed to writeFile.
    std::function<QString(const QString& path, const QString& source)> copyFile;
    // Opens the saved file in the default viewer and waits for the starter; false when it failed.
    std::function<bool(const QString& path)> openFile;
    // Hands the bytes to the share service.
    std::function<os::ServiceResult(const QByteArray& bytes, const QString& fileName)> share;
};

// The desktop's own: QFileDialog starting at reportSaveStartPath, the write
// into a new file beside the target renamed over it (readable by its owner
// only), the viewer ("explorer.exe" with the path on Windows, the url_opening
// service elsewhere) and the sharing service of `page`'s registry.
ReportSaveDesktop defaultReportSaveDesktop(QWidget* page);

// Where the save dialog starts: the suggested name in the user's Documents
// folder (the database's folder); the name alone when there is no such folder.
QString reportSaveStartPath(const QString& suggestedName);

// What the write of the desktop's own says when it fails: the file and the system's reason.
QString reportNotWrittenMessage(const QString& path, const QString& reason);

struct ReportSaveRequest {
    QByteArray bytes;      // the document
    QString documentFile;  // or, when bytes is empty, a finished file holding it (left as it is)
    QString dialogTitle;
    QString fileName;  // offered by the save dialog
    QString filter = QStringLiteral("PDF (*.pdf)");
    QString shareName;              // the name handed to the share service; empty: fileName
    bool openFailureShares = true;  // a viewer that does not start counts as a failed save
};

struct ReportSaveOutcome {
    enum Kind {
        Saved,      // written (and opened, or the viewer's failure was let pass: see opened)
        Cancelled,  // the user closed the save dialog: nothing written, nothing shared
        Shared,     // saving failed and the bytes went to the share service
        Failed,     // saving failed and so did the share
        Abandoned,  // the page closed meanwhile: nothing more was done
    };
    Kind kind = Abandoned;
    QString path;         // where the file was written (also when opening it failed afterwards)
    bool opened = false;  // the viewer started on the written file
    QString saveError;    // Shared, Failed: why saving failed
    QString shareError;   // Failed: why sharing failed
    QString sharedCopy;   // Shared: where the share service put its copy, when it says
};

// The page's message for a file that was written to `path` but that no viewer opened.
QString savedButNotOpenedMessage(const QString& path);

// The page's message for a save that did not end where the user chose: the
// reason, and where the shared copy is when the share service says. Empty
// for Saved, Cancelled and Abandoned, and for a file that was saved but
// handed to the share service because no viewer opened it.
QString reportSaveFailureMessage(const ReportSaveOutcome& outcome);

// Never throws. Checks after the dialog that `page` is still shown before it
// writes anything.
QCoro::Task<ReportSaveOutcome> saveAndOpenReport(QPointer<QWidget> page, ReportSaveDesktop desktop,
                                                 ReportSaveRequest request);

}  // namespace venkora
