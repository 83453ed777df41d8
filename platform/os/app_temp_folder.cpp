/*
 * Works out the application's private temporary folder and makes a folder private to its owner. On
 * POSIX systems applicationTempFolder prefers the runtime folder that privateRuntimeFolder has
 * vetted, and otherwise falls back to <cache>/<name>/tmp. On Windows it uses the system temporary
 * folder. applicationTempFolder only builds a path, so makePrivateFolder has to be called on the
 * result before use.
 */
#include "os/app_temp_folder.h"

#include "os/texts.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace os {

namespace {

#ifndef _WIN32
// $XDG_RUNTIME_DIR when it is an absolute folder (no link) of this user with no access for others.
QString privateRuntimeFolder() {
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    // A relative value is refused, so the result never depends on the current working folder.
    if (dir.isEmpty() || !dir.startsWith('/')) return {};
    struct stat st {};
    // lstat is used instead of stat, so a symbolic link named by the variable fails S_ISDIR and is
    // refused.
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {};
    return QFile::decodeName(dir);
}
#endif

}  // namespace

QString applicationTempFolder() { return applicationTempFolder(texts().tempFolderName); }

QString applicationTempFolder(const QString& folderName) {
#ifdef _WIN32
    return QDir::temp().filePath(folderName);
#else
    const QString runtime = privateRuntimeFolder();
    if (!runtime.isEmpty()) return QDir(runtime).filePath(folderName);
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) cache = QDir::home().filePath(QStringLiteral(".cache"));
    // Example: with the cache at /home/u/.cache and the name app, the path is
    // /home/u/.cache/app/tmp.
    return QDir(QDir(cache).filePath(folderName)).filePath(QStringLiteral("tmp"));
#endif
}

bool makePrivateFolder(const QString& folder, QString* why) {
    auto fail = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(texts().tempFolderNotCreated.arg(QDir::toNativeSeparators(folder)));
#ifndef _WIN32
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    // lstat sees a link at the path as a link, so the check below refuses it instead of following
    // it.
    if (::lstat(native.constData(), &st) != 0)
        return fail(texts().tempFolderNotCreated.arg(folder) + QStringLiteral(" (") +
                    QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char(')'));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return fail(texts().tempFolderNotPrivate.arg(folder));
    // Any permission bits besides owner rwx (0755, for example) are narrowed to 0700; a folder
    // that is already 0700 is left as it is.
    if ((st.st_mode & 0777) != S_IRWXU && ::chmod(native.constData(), S_IRWXU) != 0)
        return fail(texts().tempFolderNotPrivate.arg(folder));
#endif
    return true;
}

}  // namespace os
