/*
 * Writes a PDF into a private folder under a cleaned-up name and asks the desktop to open it.
 * safePdfFileName turns any requested name into one plain file name. handPdfToDesktop makes the
 * folder private, writes the file through replaceFile, opens it, and returns a ServiceResult
 * carrying the reason for the first step that fails.
 */
#include "os/desktop_handoff.h"

#include "os/app_temp_folder.h"
#include "os/safe_file.h"
#include "os/texts.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace os {

QString safePdfFileName(const QString& requested) {
    QString name;
    name.reserve(requested.size());
    for (QChar c : requested) {
        // Control characters, both separators and the characters Windows refuses become '_'; for
        // example, "a/b:c" becomes "a_b_c".
        const bool forbidden = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
                               c == u'"' || c == u'<' || c == u'>' || c == u'|';
        name.append(forbidden ? QChar(u'_') : c);
    }
    name = name.trimmed();
    while (name.startsWith(u'.')) name.remove(0, 1);
    if (name.isEmpty()) name = texts().defaultPdfFileName;
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QLatin1String(".pdf");
    return name;
}

ServiceResult handPdfToDesktop(const QByteArray& pdf, const QString& fileName, const QString& folder) {
    if (pdf.isEmpty()) return ServiceResult::failure(texts().emptyPdf);

    QString why;
    if (!makePrivateFolder(folder, &why)) return ServiceResult::failure(why);
    const QString path = QDir(folder).filePath(safePdfFileName(fileName));
    why = replaceFile(path, pdf);
    if (!why.isEmpty()) return ServiceResult::failure(texts().pdfNotWritten.arg(QDir::toNativeSeparators(path), why));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        return ServiceResult::failure(texts().noPdfViewer.arg(QDir::toNativeSeparators(path)));
    }
    return ServiceResult::successAt(path);
}

}  // namespace os
