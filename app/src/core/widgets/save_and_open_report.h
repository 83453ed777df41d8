#pragma once
// Saving a report the application has made: the native save dialog, the
// whole-file write, opening the saved file in the system's viewer, and handing
// the bytes to the share service when saving fails. The pages that print
// reports (the analysis list, the project page) each name the file, call this
// and show their own messages from the outcome.
//
//   auto saving = saveAndOpenReport(page, defaultReportSaveDesktop(page),
//                                   {.bytes = pdf, .dialogTitle = "Simpan Laporan", .fileName = "Laporan.pdf"});
//   const ReportSaveOutcome out = co_await saving;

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
    // Opens the saved file in the default viewer and waits for the starter; false when it failed.
    std::function<bool(const QString& path)> openFile;
    // Hands the bytes to the share service.
    std::function<os::ServiceResult(const QByteArray& bytes, const QString& fileName)> share;
};

// The desktop's own: QFileDialog, a whole-file write (created or replaced),
// the viewer ("explorer.exe" with the path on Windows, the url_opening service
// elsewhere) and the sharing service of `page`'s registry.
ReportSaveDesktop defaultReportSaveDesktop(QWidget* page);

struct ReportSaveRequest {
    QByteArray bytes;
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
};

// The page's message for a file that was written to `path` but that no viewer opened.
QString savedButNotOpenedMessage(const QString& path);

// Never throws. Checks after the dialog that `page` is still shown before it
// writes anything.
QCoro::Task<ReportSaveOutcome> saveAndOpenReport(QPointer<QWidget> page, ReportSaveDesktop desktop,
                                                 ReportSaveRequest request);

}  // namespace venkora
