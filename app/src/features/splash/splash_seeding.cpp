#include "features/splash/splash_seeding.h"

#include "core/database/app_database.h"
#include "core/services/data_seeder_service.h"
#include "core/services/json_import_service.h"

namespace venkora {

QCoro::Task<std::optional<QString>> seedThroughDataSeeder(std::shared_ptr<AppDatabase> db,
                                                          SplashSeeding::Progress onProgress) {
    DataSeederService seeder{JsonImportService(*db)};
    auto task = seeder.seed(std::move(onProgress));
    const QString error = co_await std::move(task);
    if (error.isEmpty()) co_return std::nullopt;
    co_return error;
}

const state::Provider<SplashSeeding> splashSeedingProvider([](state::Ref&) {
    SplashSeeding s;
    s.openDatabase = [] { return std::make_shared<AppDatabase>(); };
    s.seed = seedThroughDataSeeder;
    return std::make_shared<SplashSeeding>(std::move(s));
});

}  // namespace venkora
