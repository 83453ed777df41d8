// The asynchronous data-access interface of the cost-plan data. Every operation returns at once
// with a future (co_await it); failures arrive as the future's exception, with the database
// layer's own text. An operation of several statements runs as one transaction and one job on
// the database worker, so no other request interleaves with it.
#pragma once

#include "core/database/records.h"
#include "features/projects/data/project_template.h"
#include "features/rab/data/rab_models.h"

#include <QFuture>
#include <QHash>
#include <QList>

#include <memory>
#include <optional>

namespace orm {
class Session;
}

namespace venkora {

class AppDatabase;

class RabRepository {
public:
    virtual ~RabRepository() = default;

    // ---- master data ----
    virtual QFuture<QList<Unit>> getAllUnits() = 0;
    virtual QFuture<qint64> addUnit(const UnitsCompanion& unit) = 0;
    virtual QFuture<QList<Category>> getAllCategories() = 0;
    virtual QFuture<qint64> addCategory(const CategoriesCompanion& category) = 0;
    virtual QFuture<bool> updateCategory(const Category& category) = 0;
    virtual QFuture<qint64> deleteCategory(qint64 id) = 0;
    virtual QFuture<QList<RabMaterial>> getAllMaterials() = 0;
    virtual QFuture<qint64> addMaterial(const MaterialsCompanion& material) = 0;
    virtual QFuture<bool> updateMaterial(const RabMaterial& material) = 0;
    virtual QFuture<qint64> deleteMaterial(qint64 id) = 0;
    virtual QFuture<QList<Client>> getAllClients() = 0;
    virtual QFuture<qint64> addClient(const ClientsCompanion& client) = 0;
    virtual QFuture<qint64> deleteClient(qint64 id) = 0;
    // How many stored projects belong to the client (the project list leaves
    // a project out once its client is gone, so these would be lost to view).
    virtual QFuture<int> countClientProjects(qint64 clientId) = 0;
    // Deletes the client only while no project belongs to it; the check and
    // the delete are one job. Gives the number of its projects (0: deleted).
    virtual QFuture<int> deleteClientWithoutProjects(qint64 clientId) = 0;
    virtual QFuture<std::optional<CompanyProfile>> getCompanyProfile() = 0;
    virtual QFuture<void> saveCompanyProfile(const CompaniesCompanion& profile) = 0;

    // ---- analyses ----
    virtual QFuture<QList<RabAnalysis>> getAllAnalyses() = 0;
    virtual QFuture<AnalysisDetailWithItems> getAnalysisDetail(qint64 analysisId) = 0;
    virtual QFuture<QList<AnalysisDetailWithItems>> getAllAnalysisDetails() = 0;
    // The details of the given analyses from one read of each table, in the order of the ids
    // (an id given twice appears twice); fails as getAnalysisDetail does when an id has no analysis.
    virtual QFuture<QList<AnalysisDetailWithItems>> getAnalysisDetails(const QList<qint64>& analysisIds) = 0;
    virtual QFuture<qint64> createAnalysis(const AnalysesCompanion& analysis,
                                           const QList<AnalysisItemsCompanion>& items) = 0;
    virtual QFuture<void> updateAnalysis(qint64 analysisId, const AnalysesCompanion& analysis,
                                         const QList<AnalysisItemsCompanion>& items) = 0;
    virtual QFuture<void> deleteAnalysis(qint64 analysisId) = 0;
    // The tasks of stored projects that use the analysis (a plan leaves a task out once its
    // analysis is gone, so their amounts would drop out of it).
    virtual QFuture<AnalysisUse> countAnalysisUse(qint64 analysisId) = 0;
    // Deletes the analysis and its items only while no task uses it; the check and the delete
    // are one job. Gives its use (none: deleted).
    virtual QFuture<AnalysisUse> deleteAnalysisIfUnused(qint64 analysisId) = 0;

    // ---- projects, sections, tasks ----
    virtual QFuture<QList<ProjectWithClient>> getAllProjects() = 0;
    virtual QFuture<ProjectWithClient> getProjectWithClient(qint64 projectId) = 0;
    virtual QFuture<qint64> createProject(const ProjectsCompanion& project) = 0;
    virtual QFuture<bool> updateProject(const Project& project) = 0;
    virtual QFuture<void> deleteProject(qint64 projectId) = 0;
    virtual QFuture<QList<ProjectGroup>> getProjectGroups(qint64 projectId) = 0;
    virtual QFuture<qint64> createProjectGroup(const ProjectGroupsCompanion& group) = 0;
    virtual QFuture<bool> updateProjectGroup(const ProjectGroup& group) = 0;
    virtual QFuture<void> deleteProjectGroup(qint64 groupId) = 0;
    virtual QFuture<QList<ProjectTaskWithAnalysis>> getProjectTasks(qint64 projectId) = 0;
    // Per project id: the sum of volume x unit price snapshot over the tasks getProjectTasks gives,
    // in the same order, from one read; a project without such tasks is absent.
    virtual QFuture<QHash<qint64, double>> getProjectSnapshotTotals() = 0;
    virtual QFuture<qint64> addProjectTask(const ProjectTasksCompanion& task) = 0;
    virtual QFuture<bool> updateProjectTask(const ProjectTask& task) = 0;
    virtual QFuture<qint64> deleteProjectTask(qint64 taskId) = 0;
    virtual QFuture<qint64> moveTaskToGroup(qint64 taskId, std::optional<qint64> groupId) = 0;
    // `name` names the project; without one it is "Template: " and the template's name.
    virtual QFuture<qint64> createProjectFromTemplate(qint64 clientId, const ProjectTemplate& projectTemplate,
                                                      std::optional<QString> name = std::nullopt) = 0;
};

// The implementation over AppDatabase. It caches nothing: every call reads or writes the database.
class RabRepositoryImpl : public RabRepository {
public:
    explicit RabRepositoryImpl(std::shared_ptr<AppDatabase> db);

    QFuture<QList<Unit>> getAllUnits() override;
    QFuture<qint64> addUnit(const UnitsCompanion& unit) override;
    QFuture<QList<Category>> getAllCategories() override;
    QFuture<qint64> addCategory(const CategoriesCompanion& category) override;
    QFuture<bool> updateCategory(const Category& category) override;
    QFuture<qint64> deleteCategory(qint64 id) override;
    QFuture<QList<RabMaterial>> getAllMaterials() override;
    QFuture<qint64> addMaterial(const MaterialsCompanion& material) override;
    QFuture<bool> updateMaterial(const RabMaterial& material) override;
    QFuture<qint64> deleteMaterial(qint64 id) override;
    QFuture<QList<Client>> getAllClients() override;
    QFuture<qint64> addClient(const ClientsCompanion& client) override;
    QFuture<qint64> deleteClient(qint64 id) override;
    QFuture<int> countClientProjects(qint64 clientId) override;
    QFuture<int> deleteClientWithoutProjects(qint64 clientId) override;
    QFuture<std::optional<CompanyProfile>> getCompanyProfile() override;
    QFuture<void> saveCompanyProfile(const CompaniesCompanion& profile) override;

    QFuture<QList<RabAnalysis>> getAllAnalyses() override;
    QFuture<AnalysisDetailWithItems> getAnalysisDetail(qint64 analysisId) override;
    QFuture<QList<AnalysisDetailWithItems>> getAllAnalysisDetails() override;
    QFuture<QList<AnalysisDetailWithItems>> getAnalysisDetails(const QList<qint64>& analysisIds) override;
    QFuture<qint64> createAnalysis(const AnalysesCompanion& analysis,
                                   const QList<AnalysisItemsCompanion>& items) override;
    QFuture<void> updateAnalysis(qint64 analysisId, const AnalysesCompanion& analysis,
                                 const QList<AnalysisItemsCompanion>& items) override;
    QFuture<void> deleteAnalysis(qint64 analysisId) override;
    QFuture<AnalysisUse> countAnalysisUse(qint64 analysisId) override;
    QFuture<AnalysisUse> deleteAnalysisIfUnused(qint64 analysisId) override;

    QFuture<QList<ProjectWithClient>> getAllProjects() override;
    QFuture<ProjectWithClient> getProjectWithClient(qint64 projectId) override;
    QFuture<qint64> createProject(const ProjectsCompanion& project) override;
    QFuture<bool> updateProject(const Project& project) override;
    QFuture<void> deleteProject(qint64 projectId) override;
    QFuture<QList<ProjectGroup>> getProjectGroups(qint64 projectId) override;
    QFuture<qint64> createProjectGroup(const ProjectGroupsCompanion& group) override;
    QFuture<bool> updateProjectGroup(const ProjectGroup& group) override;
    QFuture<void> deleteProjectGroup(qint64 groupId) override;
    QFuture<QList<ProjectTaskWithAnalysis>> getProjectTasks(qint64 projectId) override;
    QFuture<QHash<qint64, double>> getProjectSnapshotTotals() override;
    QFuture<qint64> addProjectTask(const ProjectTasksCompanion& task) override;
    QFuture<bool> updateProjectTask(const ProjectTask& task) override;
    QFuture<qint64> deleteProjectTask(qint64 taskId) override;
    QFuture<qint64> moveTaskToGroup(qint64 taskId, std::optional<qint64> groupId) override;
    QFuture<qint64> createProjectFromTemplate(qint64 clientId, const ProjectTemplate& projectTemplate,
                                              std::optional<QString> name = std::nullopt) override;

    // The current unit price of an analysis (AppDatabase::calculateAnalysisPrice).
    QFuture<double> getAnalysisPrice(qint64 analysisId);
    // The first analysis whose name contains keyword (SQLite LIKE), or none.
    QFuture<std::optional<RabAnalysis>> findAnalysisByKeyword(const QString& keyword);

private:
    // Inside a job. Jobs hold the database, never the repository: a request still queued when
    // the repository goes away runs against the database, which outlives its queue.
    // Writes the items of an analysis, each with its material's current price.
    static void insertAnalysisItems(const AppDatabase& db, orm::Session& s, qint64 analysisId,
                                    const QList<AnalysisItemsCompanion>& items);
    static AnalysisDetailWithItems analysisDetail(const AppDatabase& db, orm::Session& s, qint64 analysisId);
    // The priced lines of the analyses (all of them when ids is none), in line id order, by analysis.
    static QHash<qint64, QList<AnalysisItemWithMaterial>> pricedLines(const AppDatabase& db, orm::Session& s,
                                                                      const std::optional<QList<qint64>>& ids);
    static AnalysisDetailWithItems withLines(RabAnalysis analysis, QList<AnalysisItemWithMaterial> lines);
    static std::optional<RabAnalysis> analysisByKeyword(const AppDatabase& db, orm::Session& s, const QString& keyword);

    std::shared_ptr<AppDatabase> db_;
};

}  // namespace venkora
