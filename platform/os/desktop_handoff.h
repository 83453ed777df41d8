#pragma once
// Hands a PDF document to the desktop: the bytes are written into the
// application's own temporary folder and the file is opened with the
// desktop's default viewer, from which the user shares or prints it.

#include "os/plugin_services.h"

#include <QByteArray>
#include <QString>

namespace os {

// A file name safe to create inside one folder: no folder parts, no
// characters the file systems refuse, ending in ".pdf".
QString safePdfFileName(const QString& requested);

// Writes `pdf` as `folder`/safePdfFileName(fileName), readable by its owner
// only, in `folder` made private (makePrivateFolder), and opens it; the
// result's location is the file. Fails (with the reason) when the bytes are
// empty, the file cannot be written or no viewer accepts it.
ServiceResult handPdfToDesktop(const QByteArray& pdf, const QString& fileName, const QString& folder);

}  // namespace os
