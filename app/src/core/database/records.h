// The records of the application's eleven tables, each table written once as its column list:
// the row record and its companion (a write's columns), declared here without the template
// machinery that implements them (see orm/record.h). The table descriptions made from the same
// lists are in core/database/tables.h, every definition in core/database/tables.cpp.
#pragma once

#include "core/database/column_value.h"
#include "orm/record.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace venkora {

// X(tag, type, field, "sql_name", "default", "constraint") in declared order.

#define VENKORA_UNITS_COLUMNS(X)                              \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT") \
    X(REQ, QString, name, "name", "", "UNIQUE")               \
    X(OPT, std::optional<QString>, description, "description", "", "")
// Each ORM_TABLE line hands one column list to the declaring macro, and the same list goes
// unchanged to ORM_TABLE_CLASSES in tables.h and ORM_TABLE_DEFINE in tables.cpp, so a column is
// added or changed by editing the list alone. In these lists the key is always id with PRIMARY KEY
// AUTOINCREMENT, and no REQ column carries a default. Every OPT column is either a std::optional
// or has an SQL default, such as duration_weeks 4 or created_at, which SQLite fills with the
// current Unix time in seconds through strftime('%s').
ORM_TABLE(Unit, UnitsCompanion, Units, UnitsTable, "units", VENKORA_UNITS_COLUMNS)

#define VENKORA_CATEGORIES_COLUMNS(X)                         \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT") \
    X(REQ, QString, name, "name", "", "UNIQUE")               \
    X(OPT, std::optional<QString>, description, "description", "", "")
ORM_TABLE(Category, CategoriesCompanion, Categories, CategoriesTable, "categories", VENKORA_CATEGORIES_COLUMNS)

#define VENKORA_MATERIALS_COLUMNS(X)                               \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT")      \
    X(REQ, QString, name, "name", "", "")                          \
    X(REQ, double, price, "price", "", "")                         \
    X(REQ, qint64, unitId, "unit_id", "", "REFERENCES units (id)") \
    X(REQ, qint64, categoryId, "category_id", "", "REFERENCES categories (id)")
ORM_TABLE(RabMaterial, MaterialsCompanion, Materials, MaterialsTable, "materials", VENKORA_MATERIALS_COLUMNS)

#define VENKORA_ANALYSES_COLUMNS(X)                                               \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT")                     \
    X(REQ, QString, code, "code", "", "UNIQUE")                                   \
    X(REQ, QString, sniCode, "sni_code", "", "")                                  \
    X(REQ, QString, name, "name", "", "")                                         \
    X(OPT, std::optional<qint64>, unitId, "unit_id", "", "REFERENCES units (id)") \
    X(OPT, bool, isNewUpdate, "is_new_update", "0", "CHECK (\"is_new_update\" IN (0, 1))")
ORM_TABLE(RabAnalysis, AnalysesCompanion, Analyses, AnalysesTable, "analyses", VENKORA_ANALYSES_COLUMNS)

#define VENKORA_ANALYSIS_ITEMS_COLUMNS(X)                                      \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT")                  \
    X(REQ, qint64, analysisId, "analysis_id", "", "REFERENCES analyses (id)")  \
    X(REQ, qint64, materialId, "material_id", "", "REFERENCES materials (id)") \
    X(REQ, double, coefficient, "coefficient", "", "")                         \
    X(OPT, double, materialPriceSnapshot, "material_price_snapshot", "0.0", "")
ORM_TABLE(AnalysisItem, AnalysisItemsCompanion, AnalysisItems, AnalysisItemsTable, "analysis_items",
          VENKORA_ANALYSIS_ITEMS_COLUMNS)

#define VENKORA_CLIENTS_COLUMNS(X)                            \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT") \
    X(REQ, QString, name, "name", "", "")                     \
    X(OPT, std::optional<QString>, phone, "phone", "", "")    \
    X(OPT, std::optional<QString>, address, "address", "", "")
ORM_TABLE(Client, ClientsCompanion, Clients, ClientsTable, "clients", VENKORA_CLIENTS_COLUMNS)

#define VENKORA_PROJECTS_COLUMNS(X)                                                                        \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT")                                              \
    X(REQ, QString, name, "name", "", "")                                                                  \
    X(REQ, qint64, clientId, "client_id", "", "REFERENCES clients (id)")                                   \
    X(OPT, QDateTime, createdAt, "created_at", "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))", "") \
    X(OPT, std::optional<QDateTime>, startDate, "start_date", "", "")                                      \
    X(OPT, qint64, durationWeeks, "duration_weeks", "4", "")
ORM_TABLE(Project, ProjectsCompanion, Projects, ProjectsTable, "projects", VENKORA_PROJECTS_COLUMNS)

#define VENKORA_PROJECT_GROUPS_COLUMNS(X)                                   \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT")               \
    X(REQ, qint64, projectId, "project_id", "", "REFERENCES projects (id)") \
    X(REQ, QString, name, "name", "", "")                                   \
    X(OPT, qint64, order, "order", "0", "")
ORM_TABLE(ProjectGroup, ProjectGroupsCompanion, ProjectGroups, ProjectGroupsTable, "project_groups",
          VENKORA_PROJECT_GROUPS_COLUMNS)

#define VENKORA_PROJECT_TASKS_COLUMNS(X)                                                     \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT")                                \
    X(REQ, qint64, projectId, "project_id", "", "REFERENCES projects (id)")                  \
    X(REQ, qint64, analysisId, "analysis_id", "", "REFERENCES analyses (id)")                \
    X(OPT, std::optional<qint64>, groupId, "group_id", "", "REFERENCES project_groups (id)") \
    X(REQ, double, volume, "volume", "", "")                                                 \
    X(OPT, double, unitPriceSnapshot, "unit_price_snapshot", "0.0", "")                      \
    X(OPT, qint64, startWeek, "start_week", "1", "")                                         \
    X(OPT, qint64, endWeek, "end_week", "1", "")
ORM_TABLE(ProjectTask, ProjectTasksCompanion, ProjectTasks, ProjectTasksTable, "project_tasks",
          VENKORA_PROJECT_TASKS_COLUMNS)

#define VENKORA_PROJECT_PROGRESS_COLUMNS(X)                                \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT")              \
    X(REQ, qint64, taskId, "task_id", "", "REFERENCES project_tasks (id)") \
    X(REQ, qint64, week, "week", "", "")                                   \
    X(OPT, double, progressPercent, "progress_percent", "0.0", "")
ORM_TABLE(ProjectProgressData, ProjectProgressCompanion, ProjectProgress, ProjectProgressTable, "project_progress",
          VENKORA_PROJECT_PROGRESS_COLUMNS)

#define VENKORA_COMPANIES_COLUMNS(X)                           \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT")  \
    X(REQ, QString, name, "name", "", "")                      \
    X(OPT, std::optional<QString>, address, "address", "", "") \
    X(OPT, std::optional<QString>, phone, "phone", "", "")     \
    X(OPT, std::optional<QString>, email, "email", "", "")     \
    X(OPT, double, ppnRate, "ppn_rate", "11.0", "")            \
    X(OPT, double, overheadRate, "overhead_rate", "10.0", "")
ORM_TABLE(CompanyProfile, CompaniesCompanion, Companies, CompaniesTable, "companies", VENKORA_COMPANIES_COLUMNS)

}  // namespace venkora
