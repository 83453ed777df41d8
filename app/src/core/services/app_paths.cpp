/*
 * Resolves the asset folder from a process-wide setting, falling back to data/app_assets beside
 * the executable while the setting is empty, and names the application's temporary folder.
 */
#include "core/services/app_paths.h"

#include "os/app_temp_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace venkora::AppPaths {

namespace {
// One shared value, empty until setAssetFolder is called; setting it to an empty text brings the
// fallback back.
QString& assetFolderSetting() {
    static QString folder;
    return folder;
}
}  // namespace

void setAssetFolder(const QString& folder) { assetFolderSetting() = folder; }

QString assetFolder() {
    const QString& set = assetFolderSetting();
    if (!set.isEmpty()) return set;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app_assets"));
}

QString assetFile(const QString& relativePath) { return QDir(assetFolder()).filePath(relativePath); }

QString temporaryFolder() { return os::applicationTempFolder(QStringLiteral("venkora")); }

}  // namespace venkora::AppPaths
