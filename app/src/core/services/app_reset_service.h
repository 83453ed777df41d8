#pragma once
// Application reset: empties the database, clears every preference and seeds the
// reference data again, through a database connection of its own.

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace prefs {
class Preferences;
}

namespace venkora {

// Where the reset works; every empty field means the application's own default.
struct AppResetOptions {
    QString databasePath;                             // tarsimo.db in the Documents folder
    std::shared_ptr<prefs::Preferences> preferences;  // the application's preference store
    QString assetFile;                                // the delivered reference asset
    QString temporaryFolder;                          // AppPaths::temporaryFolder()
};

class AppResetService {
public:
    AppResetService() = delete;

    // 1. opens a database of its own on the file, 2. clearAllData, 3. removes every
    // preference, 4. seeds (a failed seeding is logged and the reset goes on), 5. closes its
    // database, 6. deletes the application's temporary folder (failures ignored).
    // A failure of steps 1-5 ends the reset there and reaches the caller.
    static QCoro::Task<void> resetApp(AppResetOptions options = {});
};

}  // namespace venkora
