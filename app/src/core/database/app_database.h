// The application's database: the eleven tables over one SQLite file, served by a worker thread.
#pragma once

#include "core/database/column_value.h"
#include "core/database/tables.h"
#include "orm/database.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace venkora {

// Holds the connection and one table description per table.
class AppDatabaseBase : public orm::Database {
public:
    const UnitsTable& units() const { return units_; }
    const CategoriesTable& categories() const { return categories_; }
    const MaterialsTable& materials() const { return materials_; }
    const AnalysesTable& analyses() const { return analyses_; }
    const AnalysisItemsTable& analysisItems() const { return analysisItems_; }
    const ClientsTable& clients() const { return clients_; }
    const ProjectsTable& projects() const { return projects_; }
    const ProjectGroupsTable& projectGroups() const { return projectGroups_; }
    const ProjectTasksTable& projectTasks() const { return projectTasks_; }
    const ProjectProgressTable& projectProgress() const { return projectProgress_; }
    const CompaniesTable& companies() const { return companies_; }

    // The schema entities in creation order: the only list tables are created from.
    static QList<const orm::TableInfo*> allTables();

protected:
    using orm::Database::Database;

private:
    UnitsTable units_;
    CategoriesTable categories_;
    MaterialsTable materials_;
    AnalysesTable analyses_;
    AnalysisItemsTable analysisItems_;
    ClientsTable clients_;
    ProjectsTable projects_;
    ProjectGroupsTable projectGroups_;
    ProjectTasksTable projectTasks_;
    ProjectProgressTable projectProgress_;
    CompaniesTable companies_;
};

class AppDatabase : public AppDatabaseBase {
public:
    static constexpr int kSchemaVersion = 11;

    // tarsimo.db in the user's Documents folder, found at the first statement.
    AppDatabase();
    // Another file (tests, tools).
    explicit AppDatabase(const QString& path);
    ~AppDatabase() override;

    // Creation of a new file and the upgrade steps of an older one.
    static orm::Migration migration();
    // The tables whose rows the upgrade from version `from` drops (and creates again, empty):
    // "projects" below version 2. A restore refuses a file that holds rows in one of them.
    static QStringList tablesDroppedByUpgrade(int from);
    // Documents folder joined with tarsimo.db; throws when no Documents folder can be found.
    static QString defaultPath();
    // The folder of defaultPath(), the user's Documents folder; empty when there is none.
    static QString defaultFolder();

    // The current unit price of an analysis: the sum of coefficient x the material's current price
    // over its items (an item whose material is gone adds nothing). 0.0 without items.
    QFuture<double> calculateAnalysisPrice(qint64 analysisId);
    // The same, inside a job already running on the worker.
    double calculateAnalysisPrice(orm::Session& s, qint64 analysisId) const;
    // The prices of several analyses from one joined read, each summed over its lines in row
    // order exactly as calculateAnalysisPrice does; an id without lines gives 0.0.
    QHash<qint64, double> calculateAnalysisPrices(orm::Session& s, const QList<qint64>& analysisIds) const;

    // Empties every table in one transaction; the schema, version and id counters stay.
    QFuture<void> clearAllData();

private:
    explicit AppDatabase(orm::Database::Opener opener);
};

}  // namespace venkora
