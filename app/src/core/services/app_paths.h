#pragma once
// Folders the application's own code reads from or keeps for itself.

#include <QString>

namespace venkora::AppPaths {

// The delivered asset folder (data/app_assets). The entry routine sets it from the
// engine context; until then it is data/app_assets beside the running program.
void setAssetFolder(const QString& folder);
QString assetFolder();
// A file inside the asset folder, e.g. assetFile("assets/data/sni_analysis.json").
QString assetFile(const QString& relativePath);

// The one folder of temporary files that belongs to this application: venkora
// in the user's private runtime folder (os::applicationTempFolder), made with
// os::makePrivateFolder before use. The application reset deletes it whole;
// nothing else is ever touched.
QString temporaryFolder();

}  // namespace venkora::AppPaths
