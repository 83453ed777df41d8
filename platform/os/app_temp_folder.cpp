#include "os/app_temp_folder.h"

#include "os/texts.h"

#include <QDir>

namespace os {

QString applicationTempFolder() { return applicationTempFolder(texts().tempFolderName); }

QString applicationTempFolder(const QString& folderName) { return QDir::temp().filePath(folderName); }

}  // namespace os
