#pragma once
// The application's own temporary folder, private to the user: on Linux and
// other POSIX systems a folder of the application's name in the user's
// runtime folder ($XDG_RUNTIME_DIR, when it is a folder of this user that
// nobody else may enter), else in the user's cache folder; on Windows in the
// user's own temporary folder. Never a fixed name in a folder that other
// users share, which one of them could make first. A clean-up removes only
// our files.

#include <QString>

namespace os {

// Absolute path of the folder; it is not created (makePrivateFolder does).
// Its name is the application's (texts().tempFolderName of os/texts.h), so
// that the application's reset removes the same folder.
QString applicationTempFolder();
// The same for a folder of the given name.
QString applicationTempFolder(const QString& folderName);

// Makes `folder` (and its parents) and leaves it to its owner alone (mode
// 0700 on POSIX systems). False, with the reason in `why`, when it cannot be
// made or what is there is a link, not a folder, or another user's.
bool makePrivateFolder(const QString& folder, QString* why = nullptr);

}  // namespace os
