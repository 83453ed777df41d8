#include "os/app_temp_folder.h"

#include <QDir>

namespace os {

// The same folder the application's reset removes.
QString applicationTempFolder() {
    return QDir::temp().filePath(QStringLiteral("venkora"));
}

}  // namespace os
