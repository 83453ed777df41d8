// venkora-db seed FILE --prefs PREFS [--asset ASSET]
//   runs the first-run seeder on FILE with the preference file PREFS and the bundled
//   reference asset (or ASSET), printing the seeder's log lines; exit 1 when it failed.
// venkora-db reset FILE --prefs PREFS [--asset ASSET]
//   runs the application reset on FILE and PREFS; exit 1 when it failed.
#include "commands.h"

#include "core/database/app_database.h"
#include "core/services/app_reset_service.h"
#include "core/services/data_seeder_service.h"
#include "core/services/json_import_service.h"
#include "prefs/preferences.h"
#include "state/task.h"

#include <QCoro/QCoroTask>
#include <QTextStream>

#include <optional>

namespace venkora::tools {
namespace {

struct SeedArgs {
    QString file;
    QString prefs;
    QString asset = QStringLiteral(VENKORA_BUNDLED_ASSET);
};

std::optional<SeedArgs> parse(const QStringList& args) {
    SeedArgs out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if ((args[i] == QLatin1String("--prefs") || args[i] == QLatin1String("--asset")) && i + 1 < args.size()) {
            (args[i] == QLatin1String("--prefs") ? out.prefs : out.asset) = args[i + 1];
            ++i;
        } else if (out.file.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            out.file = args[i];
        } else {
            return std::nullopt;
        }
    }
    if (out.file.isEmpty() || out.prefs.isEmpty()) return std::nullopt;
    return out;
}

// The seeder's log lines go to standard output, everything else stays on standard error.
void printDebugLines(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    QTextStream stream(type == QtDebugMsg ? stdout : stderr);
    stream << msg << "\n";
}

QCoro::Task<QString> resetCatching(AppResetOptions options) {
    try {
        co_await AppResetService::resetApp(options);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

int seedCommand(const QStringList& args) {
    QTextStream err(stderr);
    const auto a = parse(args);
    if (!a) {
        err << "usage: venkora-db seed FILE --prefs PREFS [--asset ASSET]\n";
        return 2;
    }
    qInstallMessageHandler(&printDebugLines);
    AppDatabase db(a->file);
    // The seeder throws when the preference file cannot be read; that ends the command too.
    const int code = state::exitCodeOf([&] {
        DataSeederService seeder(JsonImportService(db), prefs::Preferences::open(a->prefs), a->asset);
        const QString error = state::waitFor(seeder.seed());
        return error.isEmpty() ? 0 : 1;
    });
    db.close().waitForFinished();
    return code;
}

int resetCommand(const QStringList& args) {
    QTextStream err(stderr);
    const auto a = parse(args);
    if (!a) {
        err << "usage: venkora-db reset FILE --prefs PREFS [--asset ASSET]\n";
        return 2;
    }
    qInstallMessageHandler(&printDebugLines);
    AppResetOptions options;
    options.databasePath = a->file;
    options.preferences = prefs::Preferences::open(a->prefs);
    options.assetFile = a->asset;
    const QString error = state::waitFor(resetCatching(options));
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    return 0;
}

const CommandRegistration seedRegistration{{"seed", "FILE --prefs PREFS [--asset ASSET]",
                                            "seed the reference analyses once, as the first start does", &seedCommand}};
const CommandRegistration resetRegistration{{"reset", "FILE --prefs PREFS [--asset ASSET]",
                                             "empty the database and preferences and seed again", &resetCommand}};

}  // namespace
}  // namespace venkora::tools
