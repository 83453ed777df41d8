// venkora-crash-driver: the write operations that scripts/crash-test kills at random moments.
// Each prints one line per step it has finished (flushed at once), so the harness knows what
// the file must hold after a kill.
//   venkora-crash-driver csv-import DB FILE        imports FILE as the materials list
//   venkora-crash-driver company-loop DB COUNT     saves the company profile COUNT times
//   venkora-crash-driver project-loop DB COUNT     creates COUNT projects from the templates
//   venkora-crash-driver restore DB BACKUP         restores BACKUP over DB as the backup page does
#include "core/database/app_database.h"
#include "core/services/backup_service.h"
#include "core/services/csv_import_service.h"
#include "features/projects/data/project_template.h"
#include "features/rab/data/rab_repository.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <cstdio>
#include <memory>

using namespace venkora;

namespace {

void step(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

class FixedDialog : public os::FileDialog {
public:
    explicit FixedDialog(QString path) : path_(std::move(path)) {}
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return path_; }

private:
    QString path_;
};

QCoro::Task<QString> csvImport(AppDatabase* db, QString file) {
    FixedDialog dialog(file);
    CsvImportService importer(*db, dialog);
    try {
        auto run = importer.importMaterials();
        const int added = co_await std::move(run);
        step(QStringLiteral("imported %1").arg(added));
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

int companyLoop(const std::shared_ptr<AppDatabase>& db, int count) {
    RabRepositoryImpl repo(db);
    for (int i = 1; i <= count; ++i) {
        const auto profile = CompaniesCompanion::insert({.name = QStringLiteral("PT Uji %1").arg(i),
                                                         .address = QStringLiteral("Jl. Merdeka %1").arg(i),
                                                         .ppnRate = 11.0,
                                                         .overheadRate = 10.0});
        repo.saveCompanyProfile(profile).waitForFinished();
        step(QStringLiteral("saved %1").arg(i));
    }
    return 0;
}

int projectLoop(const std::shared_ptr<AppDatabase>& db, int count) {
    RabRepositoryImpl repo(db);
    const auto clients = repo.getAllClients().result();
    const qint64 client =
        clients.isEmpty() ? repo.addClient(ClientsCompanion::insert({.name = QStringLiteral("PT Klien Uji")})).result()
                          : clients.first().id;
    for (int i = 0; i < count; ++i) {
        const ProjectTemplate& t = kDefaultTemplates[i % kDefaultTemplates.size()];
        const qint64 id = repo.createProjectFromTemplate(client, t).result();
        step(QStringLiteral("project %1").arg(id));
    }
    return 0;
}

int restore(std::shared_ptr<AppDatabase> db, const QString& dbPath, const QString& backup) {
    db->select(db->units()).waitForFinished();  // the connection is open, as in the running program
    LiveDatabase live;
    live.path = [dbPath] { return dbPath; };
    live.current = [&db] { return db; };
    live.reopen = [&db, dbPath] { db = std::make_shared<AppDatabase>(dbPath); };
    auto desktop = std::make_shared<BackupDesktop>();
    desktop->openFile = [backup](QString) -> QCoro::Task<std::optional<QString>> { co_return backup; };
    desktop->saveFile = [](QString, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    desktop->relaunch = [] {};
    BackupService service(live, desktop);
    const bool restored = QCoro::waitFor(service.restoreFromLocal());
    step(restored ? QStringLiteral("restored") : QStringLiteral("cancelled"));
    return restored ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        std::fputs(
            "usage: venkora-crash-driver csv-import DB FILE | company-loop DB COUNT | project-loop DB COUNT"
            " | restore DB BACKUP\n",
            stderr);
        return 2;
    }
    auto db = std::make_shared<AppDatabase>(args[1]);
    int rc = 2;
    try {
        if (args[0] == QLatin1String("csv-import")) {
            const QString error = QCoro::waitFor(csvImport(db.get(), args[2]));
            if (!error.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(error));
            rc = error.isEmpty() ? 0 : 1;
        } else if (args[0] == QLatin1String("company-loop")) {
            rc = companyLoop(db, args[2].toInt());
        } else if (args[0] == QLatin1String("project-loop")) {
            rc = projectLoop(db, args[2].toInt());
        } else if (args[0] == QLatin1String("restore")) {
            rc = restore(db, args[1], args[2]);
        } else {
            std::fprintf(stderr, "unknown operation: %s\n", qPrintable(args[0]));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    db->close().waitForFinished();
    return rc;
}
