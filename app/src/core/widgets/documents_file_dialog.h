#pragma once
// The desktop's file dialogs of the program (the imports, the backup and its
// restore), each starting in the Documents folder, where the database and
// the reports are, rather than in the process's working folder.

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QFileDialog;

namespace venkora {

// An open-file dialog (`filter` as "CSV (*.csv)"), or a save dialog proposing
// `proposedName` there; window-modal over the active window, not yet shown.
QFileDialog* documentsOpenDialog(const QString& caption, const QString& filter);
QFileDialog* documentsSaveDialog(const QString& caption, const QString& proposedName);

// Shows the dialog and answers the one file chosen, or none when cancelled;
// the dialog is deleted afterwards.
QCoro::Task<std::optional<QString>> chooseFile(QFileDialog* dialog);

}  // namespace venkora
