/*
 * Keeps each named secret as one file, <name>.protected, in folder_, sealed by a DataProtector
 * whose key lives in the same folder. Every operation first maps the name through pathOf, which
 * refuses anything but a short plain word. That way no name can reach outside the folder.
 */
#include "os/protected_file_store.h"

#include "os/texts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace os {

ProtectedFileStore::ProtectedFileStore(QString folder) : folder_(std::move(folder)), protector_(folder_) {}

QString ProtectedFileStore::pathOf(const QString& name) const {
    // Only 1 to 64 letters, digits, '_' and '-' are accepted: "session" maps to
    // <folder>/session.protected, while "../x" or an empty name maps to nothing.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    if (!plain.match(name).hasMatch()) return {};
    return QDir(folder_).filePath(name + QStringLiteral(".protected"));
}

std::optional<QByteArray> ProtectedFileStore::read(const QString& name) {
    const QString path = pathOf(name);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    // A missing file, an unreadable file and a value that does not open all give none.
    return protector_.unprotect(f.readAll());
}

ServiceResult ProtectedFileStore::write(const QString& name, const QByteArray& value) {
    const QString path = pathOf(name);
    if (path.isEmpty()) return ServiceResult::failure(texts().invalidStoreName);
    QByteArray sealed;
    try {
        sealed = protector_.protect(value);
    } catch (const DataProtectionError& e) {
        return ServiceResult::failure(QString::fromUtf8(e.what()));
    }
    if (!QDir().mkpath(folder_)) return ServiceResult::failure(texts().storeFolderNotCreated.arg(folder_));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return ServiceResult::failure(f.errorString());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // commit moves the finished temporary file into place, so a failed write leaves the previous
    // value as it was.
    if (f.write(sealed) != sealed.size() || !f.commit()) return ServiceResult::failure(f.errorString());
    return ServiceResult::success();
}

bool ProtectedFileStore::remove(const QString& name) {
    const QString path = pathOf(name);
    // A name that can have no file counts as removed.
    if (path.isEmpty()) return true;
    return !QFile::exists(path) || QFile::remove(path);
}

}  // namespace os
