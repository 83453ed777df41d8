// Every operation of the application's records, companions and table classes, derived once
// from their column lists (orm/table_define.h).
#include "core/database/tables.h"

#include "orm/table_define.h"

namespace venkora {

// Each line repeats the arguments of the matching ORM_TABLE and ORM_TABLE_CLASSES lines and
// expands, from the same column list, the out-of-line definitions those lines declare. These
// definitions are written in this file only, so a table added to records.h and tables.h also needs
// its line here, with the same record, companion, table class, SQL name and column list.
ORM_TABLE_DEFINE(Unit, UnitsCompanion, Units, UnitsTable, "units", VENKORA_UNITS_COLUMNS)
ORM_TABLE_DEFINE(Category, CategoriesCompanion, Categories, CategoriesTable, "categories", VENKORA_CATEGORIES_COLUMNS)
ORM_TABLE_DEFINE(RabMaterial, MaterialsCompanion, Materials, MaterialsTable, "materials", VENKORA_MATERIALS_COLUMNS)
ORM_TABLE_DEFINE(RabAnalysis, AnalysesCompanion, Analyses, AnalysesTable, "analyses", VENKORA_ANALYSES_COLUMNS)
ORM_TABLE_DEFINE(AnalysisItem, AnalysisItemsCompanion, AnalysisItems, AnalysisItemsTable, "analysis_items",
                 VENKORA_ANALYSIS_ITEMS_COLUMNS)
ORM_TABLE_DEFINE(Client, ClientsCompanion, Clients, ClientsTable, "clients", VENKORA_CLIENTS_COLUMNS)
ORM_TABLE_DEFINE(Project, ProjectsCompanion, Projects, ProjectsTable, "projects", VENKORA_PROJECTS_COLUMNS)
ORM_TABLE_DEFINE(ProjectGroup, ProjectGroupsCompanion, ProjectGroups, ProjectGroupsTable, "project_groups",
                 VENKORA_PROJECT_GROUPS_COLUMNS)
ORM_TABLE_DEFINE(ProjectTask, ProjectTasksCompanion, ProjectTasks, ProjectTasksTable, "project_tasks",
                 VENKORA_PROJECT_TASKS_COLUMNS)
ORM_TABLE_DEFINE(ProjectProgressData, ProjectProgressCompanion, ProjectProgress, ProjectProgressTable,
                 "project_progress", VENKORA_PROJECT_PROGRESS_COLUMNS)
ORM_TABLE_DEFINE(CompanyProfile, CompaniesCompanion, Companies, CompaniesTable, "companies", VENKORA_COMPANIES_COLUMNS)

}  // namespace venkora
