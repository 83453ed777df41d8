#pragma once
// The application's own temporary folder: a folder of its own inside the
// system's temporary location, so that a clean-up removes only our files.

#include <QString>

namespace os {

// Absolute path of the folder; it is not created. Its name is the
// application's (texts().tempFolderName of os/texts.h), so that the
// application's reset removes the same folder.
QString applicationTempFolder();
// The same for a folder of the given name.
QString applicationTempFolder(const QString& folderName);

}  // namespace os
