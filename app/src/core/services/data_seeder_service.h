#pragma once
// First-run seeding: imports the delivered reference analyses once per preference
// store and then sets the flag sni_data_seeded_v6, which the start-up redirect reads.

#include "core/services/json_import_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace prefs {
class Preferences;
}

namespace venkora {

class DataSeederService {
public:
    static constexpr const char* kSeededKey = "sni_data_seeded_v6";
    // Set while an import of the reference data into this store's database has started
    // and not finished.
    static constexpr const char* kStartedKey = "sni_data_seeding_v6";
    // The asset inside the delivered asset folder.
    static constexpr const char* kAssetPath = "assets/data/sni_analysis.json";

    // Seeds through `importer` (bound to the database to seed). `preferences` defaults to
    // the application's store, `assetFile` to the delivered asset (AppPaths::assetFile).
    explicit DataSeederService(JsonImportService importer, std::shared_ptr<prefs::Preferences> preferences = {},
                               QString assetFile = {});

    // When the database already holds materials or analyses and no seeding of this store was
    // left unfinished: calls onProgress(1.0) and returns; nothing is imported, so the user's
    // prices and coefficients stay. With the flag unset it first prints that the data is there
    // and sets the flag.
    // Otherwise (an empty database, as at a first start, after the reset's clearing or after
    // the file was replaced or deleted, whatever the flag says, or a seeding that stopped
    // half-way) prints "Loading SNI JSON data from assets...", loads the asset, prints
    // "Seeding database...", imports it (onProgress passed through), sets the flag,
    // prints "SNI 2026 Data seeded successfully via JSON" and calls onProgress(1.0).
    //
    // Throws when the flag cannot be read (the preference file exists but is unreadable; the
    // message names it), and when the database holds a text in a number column
    // (checkStoredNumbers: the message names the value), before anything is read or written. Returns "" on success (or
    // when already seeded); on a failure it prints "Error seeding SNI Data: " + the error, leaves the flag unset and
    // returns the error text, so a caller can show it. A second seeding of the same store that starts while one runs
    // waits for it and then reads the flag again, so the two never both import.
    QCoro::Task<QString> seed(ProgressCallback onProgress = {});

private:
    JsonImportService importer_;
    std::shared_ptr<prefs::Preferences> preferences_;
    QString assetFile_;
};

}  // namespace venkora
