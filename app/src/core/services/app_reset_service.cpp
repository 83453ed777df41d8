#include "core/services/app_reset_service.h"

#include "core/database/app_database.h"
#include "core/services/app_paths.h"
#include "core/services/data_seeder_service.h"
#include "core/services/json_import_service.h"
#include "prefs/preferences.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace venkora {

namespace {

// Deletes the application's own temporary folder, never the system's one or a root.
void removeTemporaryFolder(const QString& folder) {
    if (folder.isEmpty()) return;
    const QString path = QFileInfo(folder).absoluteFilePath();
    const QString systemTemp = QFileInfo(QDir::tempPath()).absoluteFilePath();
    if (path == systemTemp || QDir(path).isRoot() || path == QDir::homePath()) return;
    QDir(path).removeRecursively();
}

}  // namespace

QCoro::Task<void> AppResetService::resetApp(AppResetOptions options) {
    // 1.
    auto db = options.databasePath.isEmpty() ? std::make_unique<AppDatabase>()
                                             : std::make_unique<AppDatabase>(options.databasePath);
    // 2.
    co_await db->clearAllData();
    // 3.
    const std::shared_ptr<prefs::Preferences> store =
        options.preferences ? options.preferences : prefs::Preferences::open();
    if (!store->clear()) {
        throw std::runtime_error(
            QStringLiteral("Gagal menghapus pengaturan: %1").arg(store->errorString()).toStdString());
    }
    // 4. A failed seeding has printed its error; the reset goes on.
    DataSeederService seeder(JsonImportService(*db), store, options.assetFile);
    co_await seeder.seed();
    // 5.
    co_await db->close();
    // 6.
    removeTemporaryFolder(options.temporaryFolder.isEmpty() ? AppPaths::temporaryFolder() : options.temporaryFolder);
}

}  // namespace venkora
