#pragma once
// The open-file dialog as a service: the widget layer implements it with the
// desktop's dialog, tests with a fake that answers a prepared path.

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace os {

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // The one file the user chose, or none when the dialog was cancelled.
    // `filter` is in the form "CSV (*.csv *.txt)".
    virtual QCoro::Task<std::optional<QString>> openFile(QString caption, QString filter) = 0;
};

}  // namespace os
