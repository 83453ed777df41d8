/*
 * Builds window-modal file dialogs that start in the database's default folder, and runs one of
 * them as a coroutine. documentsOpenDialog and documentsSaveDialog only configure a dialog and
 * return it unshown. chooseFile then opens that dialog, waits for its finished signal, and deletes
 * it. A caller creates a dialog with one of the first two functions and hands it to chooseFile,
 * which owns it from then on.
 */
#include "core/widgets/documents_file_dialog.h"

#include "core/database/app_database.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace venkora {

namespace {

QFileDialog* documentsDialog(const QString& caption, const QString& start, const QString& filter) {
    auto* dialog = new QFileDialog(QApplication::activeWindow(), caption, start, filter);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

}  // namespace

QFileDialog* documentsOpenDialog(const QString& caption, const QString& filter) {
    QFileDialog* dialog = documentsDialog(caption, AppDatabase::defaultFolder(), filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return dialog;
}

QFileDialog* documentsSaveDialog(const QString& caption, const QString& proposedName) {
    const QString folder = AppDatabase::defaultFolder();
    QFileDialog* dialog =
        documentsDialog(caption, folder.isEmpty() ? proposedName : QDir(folder).filePath(proposedName), QString());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    return dialog;
}

QCoro::Task<std::optional<QString>> chooseFile(QFileDialog* raw) {
    // A guarded pointer, so that a dialog destroyed while the coroutine waits reads as null
    // afterwards instead of dangling.
    QPointer<QFileDialog> dialog = raw;
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> path;
    if (dialog) {
        const QStringList files = dialog->selectedFiles();
        // A path is answered only for an accepted dialog whose first selected file is non-empty; a
        // cancel, or an empty selection, leaves the optional empty.
        if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty()) path = files.first();
        dialog->deleteLater();
    }
    co_return path;
}

}  // namespace venkora
