#pragma once
// What the splash page runs at every start: a database connection of its own
// on the application's file, and the first-run seeding over it.

#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace prefs {
class Preferences;
}

namespace venkora {

class AppDatabase;

struct SplashSeeding {
    using Progress = std::function<void(double)>;
    // A new database over a new lazy connection; the page closes it.
    std::function<std::shared_ptr<AppDatabase>()> openDatabase;
    // Seeds `db` unless the data is seeded already, reporting fractions of
    // 0..1. Answers the error's text when the seeding failed, none otherwise.
    std::function<QCoro::Task<std::optional<QString>>(std::shared_ptr<AppDatabase> db, Progress onProgress)> seed;
};

// The first-run seeder over `store` (the JSON importer over the given
// database, the delivered asset): what splashSeedingProvider runs, with the
// store of preferencesProvider, the one the start-up redirect reads.
std::function<QCoro::Task<std::optional<QString>>(std::shared_ptr<AppDatabase>, SplashSeeding::Progress)> dataSeederFor(
    std::shared_ptr<prefs::Preferences> store);

// The application's file and its seeder (JSON importer over the given
// database); tests override it with fakes.
extern const state::Provider<SplashSeeding> splashSeedingProvider;

}  // namespace venkora
