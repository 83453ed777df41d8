#include "core/services/app_reset_service.h"

#include "core/database/app_database.h"
#include "core/services/app_paths.h"
#include "core/services/data_seeder_service.h"
#include "core/services/json_import_service.h"
#include "prefs/preferences.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace venkora {

namespace {

// Deletes the application's own temporary folder, never the system's one or a
// root. A link (symbolic link, junction) in its place is removed as a link:
// its target is somebody else's folder.
void removeTemporaryFolder(const QString& folder) {
    if (folder.isEmpty()) return;
    const QFileInfo info(folder);
    const QString path = info.absoluteFilePath();
    if (info.isSymbolicLink() || info.isJunction()) {
        if (!QFile::remove(path)) QDir().rmdir(path);  // a junction goes as an empty folder
        return;
    }
    if (!info.isDir()) return;
    const QString systemTemp = QFileInfo(QDir::tempPath()).absoluteFilePath();
    if (path == systemTemp || QDir(path).isRoot() || path == QDir::homePath()) return;
    QDir(path).removeRecursively();  // links inside are removed, never followed
}

QString preferenceFailure(const prefs::Preferences& store) {
    return QStringLiteral("Gagal menghapus pengaturan: %1").arg(store.errorString());
}

}  // namespace

QCoro::Task<void> AppResetService::resetApp(AppResetOptions options) {
    const std::shared_ptr<prefs::Preferences> store =
        options.preferences ? options.preferences : prefs::Preferences::open();
    // The seeded flag goes first, and the store is marked as seeding: a reset
    // stopped anywhere after this point (killed, crashed, a step failing)
    // leaves "not seeded", and the next start imports the reference data again
    // although the database may still hold data (without the mark, which a
    // store that cannot be written lacks, only into an emptied database).
    // When the flag cannot be removed, nothing has been touched.
    QFuture<bool> marking = store->setAsync(QString::fromLatin1(DataSeederService::kStartedKey), true);
    co_await marking;
    QFuture<bool> unflagging = store->removeAsync(QString::fromLatin1(DataSeederService::kSeededKey));
    if (!co_await unflagging) throw std::runtime_error(preferenceFailure(*store).toStdString());
    // 1.
    auto db = options.databasePath.isEmpty() ? std::make_unique<AppDatabase>()
                                             : std::make_unique<AppDatabase>(options.databasePath);
    // 2.
    co_await db->clearAllData();
    // 3. The rest of the preferences, once the data is gone.
    QFuture<bool> clearing = store->clearAsync();
    if (!co_await clearing) throw std::runtime_error(preferenceFailure(*store).toStdString());
    // 4. A failed seeding has printed its error; the reset goes on.
    DataSeederService seeder(JsonImportService(*db), store, options.assetFile);
    co_await seeder.seed();
    // 5.
    co_await db->close();
    // 6.
    removeTemporaryFolder(options.temporaryFolder.isEmpty() ? AppPaths::temporaryFolder() : options.temporaryFolder);
}

}  // namespace venkora
