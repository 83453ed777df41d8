#include "features/splash/splash_seeding.h"

#include "core/database/app_database.h"
#include "core/providers/preferences_provider.h"
#include "core/services/data_seeder_service.h"
#include "core/services/json_import_service.h"

namespace venkora {

std::function<QCoro::Task<std::optional<QString>>(std::shared_ptr<AppDatabase>, SplashSeeding::Progress)> dataSeederFor(
    std::shared_ptr<prefs::Preferences> store) {
    return [store](std::shared_ptr<AppDatabase> db,
                   SplashSeeding::Progress onProgress) -> QCoro::Task<std::optional<QString>> {
        // Seeders of one store share a running import, so two splash pages
        // never both import.
        DataSeederService seeder{JsonImportService(*db), store};
        // Made in a statement of its own: no temporary of the call lives
        // across the suspension.
        auto task = seeder.seed(std::move(onProgress));
        const QString error = co_await std::move(task);
        if (error.isEmpty()) co_return std::nullopt;
        co_return error;
    };
}

const state::Provider<SplashSeeding> splashSeedingProvider([](state::Ref& ref) {
    SplashSeeding s;
    s.openDatabase = [] { return std::make_shared<AppDatabase>(); };
    s.seed = dataSeederFor(ref.read(preferencesProvider));
    return std::make_shared<SplashSeeding>(std::move(s));
});

}  // namespace venkora
