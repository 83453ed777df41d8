#include "os/app_temp_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace os {

QString applicationTempFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("venkora"));
}

}  // namespace os
