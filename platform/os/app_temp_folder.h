#pragma once
// The application's own temporary folder: a folder of its own inside the
// system's temporary location, so that a clean-up removes only our files.

#include <QString>

namespace os {

// Absolute path of the folder; it is not created.
QString applicationTempFolder();

}  // namespace os
