// venkora-db import-csv KIND FILE --db DB
//   imports the CSV file FILE of KIND (units, categories, clients or materials) into the database
//   DB as the master-data pages' import does, then prints the number of rows it inserted; on
//   failure prints the error and exits 1.
#include "commands.h"

#include "core/database/app_database.h"
#include "core/services/csv_import_service.h"
#include "os/file_dialog.h"

#include <QCoro/QCoroTask>
#include <QTextStream>

namespace venkora::tools {
namespace {

// The import's file dialog, answered with the file of the command line.
class GivenFile : public os::FileDialog {
public:
    explicit GivenFile(QString path) : path_(std::move(path)) {}
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return path_; }

private:
    QString path_;
};

struct Outcome {
    int count = 0;
    QString error;
};

QCoro::Task<Outcome> importCatching(CsvImportService* importer, QString kind) {
    try {
        int count = 0;
        if (kind == QLatin1String("units"))
            count = co_await importer->importUnits();
        else if (kind == QLatin1String("categories"))
            count = co_await importer->importCategories();
        else if (kind == QLatin1String("clients"))
            count = co_await importer->importClients();
        else
            count = co_await importer->importMaterials();
        co_return Outcome{count, {}};
    } catch (const std::exception& e) {
        co_return Outcome{0, QString::fromUtf8(e.what())};
    }
}

int importCsvCommand(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList positional;
    QString dbPath;
    bool bad = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size())
            dbPath = args[++i];
        else if (!args[i].startsWith(QLatin1String("--")))
            positional << args[i];
        else
            bad = true;
    }
    static const QStringList kinds{QStringLiteral("units"), QStringLiteral("categories"), QStringLiteral("clients"),
                                   QStringLiteral("materials")};
    if (bad || positional.size() != 2 || !kinds.contains(positional[0]) || dbPath.isEmpty()) {
        err << "usage: venkora-db import-csv units|categories|clients|materials FILE --db DB\n";
        return 2;
    }
    AppDatabase db(dbPath);
    GivenFile dialog(positional[1]);
    Outcome outcome;
    {
        CsvImportService importer(db, dialog);
        outcome = QCoro::waitFor(importCatching(&importer, positional[0]));
    }
    db.close().waitForFinished();
    if (!outcome.error.isEmpty()) {
        err << outcome.error << "\n";
        return 1;
    }
    out << outcome.count << "\n";
    return 0;
}

const CommandRegistration registration{{"import-csv", "KIND FILE --db DB",
                                        "import a CSV file of units, categories, clients or materials and print "
                                        "the number of rows inserted",
                                        &importCsvCommand}};

}  // namespace
}  // namespace venkora::tools
