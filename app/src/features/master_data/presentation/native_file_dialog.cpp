/*
 * Implements os::FileDialog by handing a documents-folder open dialog to chooseFile, and defines
 * the provider whose factory makes a NativeFileDialog.
 */
#include "features/master_data/presentation/native_file_dialog.h"

#include "core/widgets/documents_file_dialog.h"

namespace venkora {

QCoro::Task<std::optional<QString>> NativeFileDialog::openFile(QString caption, QString filter) {
    auto choosing = chooseFile(documentsOpenDialog(caption, filter));
    co_return co_await choosing;
}

const state::Provider<os::FileDialog> fileDialogProvider([](state::Ref&) {
    return std::make_shared<NativeFileDialog>();
});

}  // namespace venkora
