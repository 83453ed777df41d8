// The table descriptions of the application's eleven tables, from the column lists of
// core/database/records.h: typed columns for conditions and orderings, the table description
// (DDL, integrity check) and the row mapping. For the database layer and its services; pages and
// controllers need only the records.
#pragma once

#include "core/database/records.h"
#include "orm/table.h"

namespace venkora {

ORM_TABLE_CLASSES(Unit, UnitsCompanion, Units, UnitsTable, "units", VENKORA_UNITS_COLUMNS)
ORM_TABLE_CLASSES(Category, CategoriesCompanion, Categories, CategoriesTable, "categories", VENKORA_CATEGORIES_COLUMNS)
ORM_TABLE_CLASSES(RabMaterial, MaterialsCompanion, Materials, MaterialsTable, "materials", VENKORA_MATERIALS_COLUMNS)
ORM_TABLE_CLASSES(RabAnalysis, AnalysesCompanion, Analyses, AnalysesTable, "analyses", VENKORA_ANALYSES_COLUMNS)
ORM_TABLE_CLASSES(AnalysisItem, AnalysisItemsCompanion, AnalysisItems, AnalysisItemsTable, "analysis_items",
                  VENKORA_ANALYSIS_ITEMS_COLUMNS)
ORM_TABLE_CLASSES(Client, ClientsCompanion, Clients, ClientsTable, "clients", VENKORA_CLIENTS_COLUMNS)
ORM_TABLE_CLASSES(Project, ProjectsCompanion, Projects, ProjectsTable, "projects", VENKORA_PROJECTS_COLUMNS)
ORM_TABLE_CLASSES(ProjectGroup, ProjectGroupsCompanion, ProjectGroups, ProjectGroupsTable, "project_groups",
                  VENKORA_PROJECT_GROUPS_COLUMNS)
ORM_TABLE_CLASSES(ProjectTask, ProjectTasksCompanion, ProjectTasks, ProjectTasksTable, "project_tasks",
                  VENKORA_PROJECT_TASKS_COLUMNS)
ORM_TABLE_CLASSES(ProjectProgressData, ProjectProgressCompanion, ProjectProgress, ProjectProgressTable,
                  "project_progress", VENKORA_PROJECT_PROGRESS_COLUMNS)
ORM_TABLE_CLASSES(CompanyProfile, CompaniesCompanion, Companies, CompaniesTable, "companies", VENKORA_COMPANIES_COLUMNS)

}  // namespace venkora
