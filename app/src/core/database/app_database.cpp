#include "core/database/app_database.h"

#include "core/utils/compensated_sum.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace venkora {

namespace {

constexpr const char* kFileName = "tarsimo.db";

// The AUTOINCREMENT counter of a table, 0 when it has none yet.
qint64 sequenceOf(orm::Session& s, const QString& table) {
    if (!s.hasTable(QStringLiteral("sqlite_sequence"))) return 0;
    const auto rows = s.query(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
    return rows.isEmpty() ? 0 : orm::FieldTraits<qint64>::fromSql(rows.first().values().first()).value_or(0);
}

qint64 maxOf(orm::Session& s, const QString& table, const QString& column) {
    if (!s.hasColumn(table, column)) return 0;
    const auto rows =
        s.query(QLatin1String("SELECT MAX(") + orm::quoted(column) + QLatin1String(") FROM ") + orm::quoted(table));
    return rows.isEmpty() ? 0 : orm::FieldTraits<qint64>::fromSql(rows.first().values().first()).value_or(0);
}

void createAll(orm::Session& s) {
    for (const orm::TableInfo* t : AppDatabaseBase::allTables()) s.createTable(*t);
}

void upgrade(orm::Session& s, int from, int) {
    const auto& projects = ProjectsTable::info();
    const auto& tasks = ProjectTasksTable::info();
    const auto& items = AnalysisItemsTable::info();
    const auto& analyses = AnalysesTable::info();
    const auto& companies = CompaniesTable::info();
    if (from < 2) {  // the step that drops what tablesDroppedByUpgrade names
        s.createTable(ClientsTable::info());
        // The old projects are dropped; their ids stay used, so no new project takes an id that a
        // surviving task still refers to.
        const qint64 used = std::max({sequenceOf(s, projects.name()), maxOf(s, projects.name(), QStringLiteral("id")),
                                      maxOf(s, tasks.name(), QStringLiteral("project_id"))});
        s.dropTable(projects);
        s.createTable(projects);
        if (used > 0) {
            s.execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {projects.name()});
            s.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {projects.name(), used});
        }
    }
    if (from < 3) s.createTable(companies);
    if (from < 4) s.addColumn(tasks, QStringLiteral("unit_price_snapshot"));
    if (from < 5) s.addColumn(items, QStringLiteral("material_price_snapshot"));
    if (from < 6 && !s.hasColumn(analyses.name(), QStringLiteral("sni_code"))) {
        // The final definition has no default and cannot be added to a table with rows: add it
        // with an empty default, then give every existing analysis its code.
        s.executeScript(QLatin1String("ALTER TABLE ") + orm::quoted(analyses.name()) +
                        QLatin1String(" ADD COLUMN \"sni_code\" TEXT NOT NULL DEFAULT '';"));
        s.execute(QLatin1String("UPDATE ") + orm::quoted(analyses.name()) +
                  QLatin1String(" SET \"sni_code\" = \"code\""));
    }
    if (from < 7) {
        s.addColumn(companies, QStringLiteral("ppn_rate"));
        s.addColumn(companies, QStringLiteral("overhead_rate"));
    }
    if (from < 8) s.addColumn(analyses, QStringLiteral("unit_id"));
    if (from < 9) {
        s.createTable(ProjectGroupsTable::info());
        s.addColumn(tasks, QStringLiteral("group_id"));
    }
    if (from < 10) {
        s.addColumn(projects, QStringLiteral("start_date"));
        s.addColumn(projects, QStringLiteral("duration_weeks"));
        s.addColumn(tasks, QStringLiteral("start_week"));
        s.addColumn(tasks, QStringLiteral("end_week"));
        s.createTable(ProjectProgressTable::info());
    }
    if (from < 11) s.addColumn(analyses, QStringLiteral("is_new_update"));
}

// The indexes every opening makes sure of: the columns that reads select or group by, so that no
// read scans a whole table once per row. They are no part of the stored version; the schema of a
// file made by this open path is the one a restored file is compared with.
void createIndexes(orm::Session& s) {
    struct Index {
        const char* name;
        const orm::TableInfo& table;
        const char* columns;
    };
    static const Index indexes[] = {
        {"idx_analysis_items_analysis_id", AnalysisItemsTable::info(), "\"analysis_id\""},
        {"idx_project_tasks_project_id", ProjectTasksTable::info(), "\"project_id\""},
        {"idx_project_groups_project_id", ProjectGroupsTable::info(), "\"project_id\""},
        {"idx_project_progress_task_id", ProjectProgressTable::info(), "\"task_id\", \"week\""},
        {"idx_materials_name", MaterialsTable::info(), "\"name\""},
    };
    for (const Index& i : indexes) {
        // A file of a later version may lack a table; it opens without that index.
        if (!s.hasTable(i.table.name())) continue;
        s.execute(QLatin1String("CREATE INDEX IF NOT EXISTS ") + orm::quoted(QLatin1String(i.name)) +
                  QLatin1String(" ON ") + orm::quoted(i.table.name()) + QLatin1String(" (") + QLatin1String(i.columns) +
                  QLatin1Char(')'));
    }
}

}  // namespace

QList<const orm::TableInfo*> AppDatabaseBase::allTables() {
    return {&UnitsTable::info(),           &CategoriesTable::info(),    &MaterialsTable::info(),
            &AnalysesTable::info(),        &AnalysisItemsTable::info(), &ClientsTable::info(),
            &ProjectsTable::info(),        &ProjectGroupsTable::info(), &ProjectTasksTable::info(),
            &ProjectProgressTable::info(), &CompaniesTable::info()};
}

AppDatabase::AppDatabase()
    : AppDatabase(orm::Database::Opener([] {
          const QString path = defaultPath();
#ifndef _WIN32
          // Every client and price is in it: a file an earlier version left readable by
          // everybody becomes its owner's alone.
          const QFileDevice::Permissions others =
              QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
          if (QFile::exists(path) && (QFile::permissions(path) & others))
              QFile::setPermissions(
                  path, QFile::permissions(path) & ~(others | QFileDevice::ExeGroup | QFileDevice::ExeOther));
#endif
          return path;
      })) {
}

AppDatabase::AppDatabase(const QString& path) : AppDatabase(orm::Database::Opener([path] { return path; })) {}

AppDatabase::AppDatabase(orm::Database::Opener opener)
    : AppDatabaseBase(std::move(opener), kSchemaVersion, migration()) {}

AppDatabase::~AppDatabase() { shutdown(); }

orm::Migration AppDatabase::migration() { return {&createAll, &upgrade, &createIndexes}; }

QStringList AppDatabase::tablesDroppedByUpgrade(int from) {
    if (from < 2) return {ProjectsTable::info().name()};
    return {};
}

QString AppDatabase::defaultFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

QString AppDatabase::defaultPath() {
    const QString docs = defaultFolder();
    if (docs.isEmpty()) throw orm::DatabaseError(QStringLiteral("Folder Dokumen tidak ditemukan"));
    QDir().mkpath(docs);
    return docs + QDir::separator() + QLatin1String(kFileName);
}

double AppDatabase::calculateAnalysisPrice(orm::Session& s, qint64 analysisId) const {
    const auto& items = analysisItems();
    const auto& mats = materials();
    // One joined read of the analysis's lines with their materials' current prices.
    static const QString sql = QLatin1String("SELECT ") + items.coefficient.qualified() + QLatin1String(", ") +
                               mats.price.qualified() + QLatin1String(" FROM ") + orm::quoted(items.sqlName()) +
                               QLatin1String(" INNER JOIN ") + orm::quoted(mats.sqlName()) + QLatin1String(" ON ") +
                               mats.id.equalsColumn(items.materialId).sql + QLatin1String(" WHERE ") +
                               items.analysisId.qualified() + QLatin1String(" = ?");
    CompensatedSum total;
    for (const auto& row : s.query(sql, {analysisId})) {
        const auto& v = row.values();
        total.add(orm::FieldTraits<double>::fromSql(v[0]).value_or(0.0) *
                  orm::FieldTraits<double>::fromSql(v[1]).value_or(0.0));
    }
    return total.value();
}

QHash<qint64, double> AppDatabase::calculateAnalysisPrices(orm::Session& s, const QList<qint64>& analysisIds) const {
    const auto& items = analysisItems();
    const auto& mats = materials();
    QHash<qint64, CompensatedSum> sums;
    QList<qint64> ids;
    for (qint64 id : analysisIds)
        if (!sums.contains(id)) {
            sums.insert(id, CompensatedSum());
            ids << id;
        }
    // Bound in chunks well below SQLite's limit on host parameters.
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const orm::Condition in = items.analysisId.isIn(ids.mid(from, kChunk));
        const QString sql = QLatin1String("SELECT ") + items.analysisId.qualified() + QLatin1String(", ") +
                            items.coefficient.qualified() + QLatin1String(", ") + mats.price.qualified() +
                            QLatin1String(" FROM ") + orm::quoted(items.sqlName()) + QLatin1String(" INNER JOIN ") +
                            orm::quoted(mats.sqlName()) + QLatin1String(" ON ") +
                            mats.id.equalsColumn(items.materialId).sql + QLatin1String(" WHERE ") + in.sql +
                            QLatin1String(" ORDER BY ") + items.id.qualified();
        for (const auto& row : s.query(sql, in.params)) {
            const auto& v = row.values();
            sums[orm::FieldTraits<qint64>::fromSql(v[0]).value_or(0)].add(
                orm::FieldTraits<double>::fromSql(v[1]).value_or(0.0) *
                orm::FieldTraits<double>::fromSql(v[2]).value_or(0.0));
        }
    }
    QHash<qint64, double> prices;
    prices.reserve(sums.size());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) prices.insert(it.key(), it.value().value());
    return prices;
}

QFuture<double> AppDatabase::calculateAnalysisPrice(qint64 analysisId) {
    return run([this, analysisId](orm::Session& s) { return calculateAnalysisPrice(s, analysisId); });
}

QFuture<void> AppDatabase::clearAllData() {
    return transaction([this](orm::Session& s) {
        // Rows that refer to others go before the rows they refer to.
        s.deleteWhere(projectProgress());
        s.deleteWhere(projectTasks());
        s.deleteWhere(projectGroups());
        s.deleteWhere(projects());
        s.deleteWhere(clients());
        s.deleteWhere(analysisItems());
        s.deleteWhere(analyses());
        s.deleteWhere(materials());
        s.deleteWhere(categories());
        s.deleteWhere(units());
        s.deleteWhere(companies());
    });
}

}  // namespace venkora
