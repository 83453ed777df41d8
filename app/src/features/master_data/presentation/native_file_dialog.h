#pragma once
// The desktop's open-file dialog behind os::FileDialog, and the provider the
// import pages read it from (tests override it with a fake).

#include "os/file_dialog.h"
#include "state/scope.h"

namespace venkora {

class NativeFileDialog : public os::FileDialog {
public:
    QCoro::Task<std::optional<QString>> openFile(QString caption, QString filter) override;
};

extern const state::Provider<os::FileDialog> fileDialogProvider;

}  // namespace venkora
