#include "features/master_data/presentation/native_file_dialog.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace venkora {

QCoro::Task<std::optional<QString>> NativeFileDialog::openFile(QString caption, QString filter) {
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow(), caption, QString(), filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> path;
    if (dialog) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty()) path = files.first();
        dialog->deleteLater();
    }
    co_return path;
}

const state::Provider<os::FileDialog> fileDialogProvider([](state::Ref&) {
    return std::make_shared<NativeFileDialog>();
});

}  // namespace venkora
