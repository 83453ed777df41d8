// venkora-db import-xlsx FILE --db DB
//   imports the analysis workbook FILE into the database DB as the analysis list's import does,
//   then prints the row counts of units, categories, materials, analyses and analysis_items;
//   on failure prints the error and exits 1.
#include "commands.h"

#include "core/database/app_database.h"
#include "core/services/excel_import_service.h"

#include <QCoro/QCoroTask>
#include <QTextStream>

namespace venkora::tools {
namespace {

// Turns an exception from the import into its message; an empty string means success. The caller
// then checks a single string instead of catching.
QCoro::Task<QString> importCatching(ExcelImportService* importer, QString file) {
    try {
        co_await importer->importExcel(file);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

int importCommand(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString file;
    QString dbPath;
    // "--db" takes the next argument, and the first non-option is the file. Anything else clears
    // both and ends the loop, which leads to the usage and exit 2: a second file, an unknown
    // option, or a trailing "--db" with no value. "a.xlsx --db x.db" passes, while "a.xlsx b.xlsx
    // --db x.db" does not.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size())
            dbPath = args[++i];
        else if (file.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            file = args[i];
        else
            file.clear(), dbPath.clear(), i = args.size();
    }
    if (file.isEmpty() || dbPath.isEmpty()) {
        err << "usage: venkora-db import-xlsx FILE --db DB\n";
        return 2;
    }
    AppDatabase db(dbPath);
    ExcelImportService importer(db);
    // waitFor blocks until the import task finishes, and its error text is checked before anything
    // is counted.
    const QString error = QCoro::waitFor(importCatching(&importer, file));
    if (!error.isEmpty()) {
        // The database is closed and the close awaited on the failure path as well, before the
        // error is printed.
        db.close().waitForFinished();
        err << error << "\n";
        return 1;
    }
    const auto counts =
        db.run([](orm::Session& s) {
              QStringList lines;
              // Tables are counted in this fixed order, each giving a line such as "units 12".
              // Each count is read from the column aliased n as a qint64.
              for (const char* table : {"units", "categories", "materials", "analyses", "analysis_items"}) {
                  const auto rows =
                      s.query(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(QLatin1String(table)));
                  lines << QStringLiteral("%1 %2")
                               .arg(QLatin1String(table))
                               .arg(std::get<qint64>(rows.first().value(QStringLiteral("n"))));
              }
              return lines;
          }).result();
    // The close is awaited before the counts are printed, so output appears only after the
    // database has been released.
    db.close().waitForFinished();
    for (const QString& line : counts) out << line << "\n";
    return 0;
}

// This namespace-scope object registers the command during static initialisation, before main
// looks it up.
const CommandRegistration registration{
    {"import-xlsx", "FILE --db DB", "import an analysis workbook and print the row counts", &importCommand}};

}  // namespace
}  // namespace venkora::tools
