/*
 * Implements the repository over AppDatabase: master data (units, categories, materials, clients,
 * company profile), analyses with their priced material lines, and projects with their sections
 * and tasks. Single statements go straight to the database's table helpers; work of several
 * statements runs through db->run or db->transaction on a Session. Read results price everything
 * from current material prices: a line's subtotal is coefficient x price, and an analysis's total
 * is the compensated sum of its subtotals. Inserting analysis lines or project tasks records price
 * snapshots taken at that moment.
 */
#include "features/rab/data/rab_repository.h"

#include "core/database/app_database.h"
#include "core/utils/compensated_sum.h"
#include "orm/texts.h"

#include <QSet>

namespace venkora {

// The repository shares ownership of the database through db_.
RabRepositoryImpl::RabRepositoryImpl(std::shared_ptr<AppDatabase> db) : db_(std::move(db)) {}

// ---- master data ----

QFuture<QList<Unit>> RabRepositoryImpl::getAllUnits() { return db_->select(db_->units()); }

QFuture<qint64> RabRepositoryImpl::addUnit(const UnitsCompanion& unit) { return db_->insert(db_->units(), unit); }

QFuture<QList<Category>> RabRepositoryImpl::getAllCategories() { return db_->select(db_->categories()); }

QFuture<qint64> RabRepositoryImpl::addCategory(const CategoriesCompanion& category) {
    return db_->insert(db_->categories(), category);
}

QFuture<bool> RabRepositoryImpl::updateCategory(const Category& category) {
    return db_->replace(db_->categories(), category);
}

QFuture<qint64> RabRepositoryImpl::deleteCategory(qint64 id) {
    return db_->deleteWhere(db_->categories(), db_->categories().id.equals(id));
}

QFuture<QList<RabMaterial>> RabRepositoryImpl::getAllMaterials() { return db_->select(db_->materials()); }

QFuture<qint64> RabRepositoryImpl::addMaterial(const MaterialsCompanion& material) {
    return db_->insert(db_->materials(), material);
}

QFuture<bool> RabRepositoryImpl::updateMaterial(const RabMaterial& material) {
    return db_->replace(db_->materials(), material);
}

QFuture<qint64> RabRepositoryImpl::deleteMaterial(qint64 id) {
    return db_->deleteWhere(db_->materials(), db_->materials().id.equals(id));
}

QFuture<QList<Client>> RabRepositoryImpl::getAllClients() { return db_->select(db_->clients()); }

QFuture<qint64> RabRepositoryImpl::addClient(const ClientsCompanion& client) {
    return db_->insert(db_->clients(), client);
}

QFuture<qint64> RabRepositoryImpl::deleteClient(qint64 id) {
    return db_->deleteWhere(db_->clients(), db_->clients().id.equals(id));
}

namespace {
// COUNT(*) yields one row; an empty result or a value that is not an integer counts as 0.
int clientProjectCount(orm::Session& s, qint64 clientId) {
    const auto rows =
        s.query(QStringLiteral("SELECT COUNT(*) AS n FROM projects WHERE client_id = ?"), {orm::SqlValue(clientId)});
    const orm::SqlValue n = rows.isEmpty() ? orm::SqlValue() : rows.first().value(QStringLiteral("n"));
    return std::holds_alternative<qint64>(n) ? int(std::get<qint64>(n)) : 0;
}
}  // namespace

QFuture<int> RabRepositoryImpl::countClientProjects(qint64 clientId) {
    return db_->run([clientId](orm::Session& s) { return clientProjectCount(s, clientId); });
}

QFuture<int> RabRepositoryImpl::deleteClientWithoutProjects(qint64 clientId) {
    AppDatabase* db = db_.get();
    return db->transaction([db, clientId](orm::Session& s) {
        const int projects = clientProjectCount(s, clientId);
        // The client is deleted only when the count is 0. The count is returned either way, so 0
        // means deleted and a positive number is how many projects kept it.
        if (projects == 0) s.deleteWhere(db->clients(), db->clients().id.equals(clientId));
        return projects;
    });
}

QFuture<std::optional<CompanyProfile>> RabRepositoryImpl::getCompanyProfile() {
    // An empty condition selects from the whole companies table.
    return db_->getSingleOrNull(db_->companies(), {});
}

QFuture<void> RabRepositoryImpl::saveCompanyProfile(const CompaniesCompanion& profile) {
    AppDatabase* db = db_.get();
    return db->transaction([db, profile](orm::Session& s) {
        // Every existing profile row is removed before the new one is inserted, so saving twice
        // still leaves one row.
        s.deleteWhere(db->companies());
        s.insert(db->companies(), profile);
    });
}

// ---- analyses ----

QFuture<QList<RabAnalysis>> RabRepositoryImpl::getAllAnalyses() { return db_->select(db_->analyses()); }

namespace {

// SQLite refuses more bound values than this in one statement; lists are bound in chunks.
constexpr qsizetype kIdsPerQuery = 500;

// First occurrences are kept in their original order: [3, 1, 3, 2] gives [3, 1, 2].
QList<qint64> distinctIds(const QList<qint64>& ids) {
    QList<qint64> out;
    QSet<qint64> seen;
    for (qint64 id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            out << id;
        }
    return out;
}

}  // namespace

AnalysisDetailWithItems RabRepositoryImpl::withLines(RabAnalysis analysis, QList<AnalysisItemWithMaterial> lines) {
    AnalysisDetailWithItems detail;
    detail.analysis = std::move(analysis);
    CompensatedSum total;
    for (auto& line : lines) {
        line.subtotal = line.item.coefficient * line.material.price;
        total.add(line.subtotal);
    }
    detail.total = total.value();
    detail.items = std::move(lines);
    return detail;
}

// Returns the lines grouped by analysis id, each list in item id order. With no ids, every line is
// read; with ids, only those analyses' lines, in chunks. An analysis without lines gets no key.
QHash<qint64, QList<AnalysisItemWithMaterial>> RabRepositoryImpl::pricedLines(const AppDatabase& db, orm::Session& s,
                                                                              const std::optional<QList<qint64>>& ids) {
    const auto& items = db.analysisItems();
    const auto& materials = db.materials();
    QHash<qint64, QList<AnalysisItemWithMaterial>> out;
    const QList<orm::Join> joins{
        {orm::Join::Inner, &MaterialsTable::info(), materials.id.equalsColumn(items.materialId)}};
    // Each line is read straight from the statement and each material only once: a line holds
    // its own numbers and shares its material's record, texts and all, with the other lines of
    // that material (20,000 analyses of 6 lines took 83 MB with a copy per line, now 30 MB).
    const int materialColumn = int(AnalysisItemsTable::info().columns().size());
    QHash<qint64, RabMaterial> materialsRead;
    auto read = [&](std::optional<orm::Condition> where) {
        s.selectJoinedEach(AnalysisItemsTable::info(), joins, {.where = where, .orderBy = {items.id.asc()}},
                           [&](const orm::Cursor& row) {
                               AnalysisItem item = items.read(row);
                               auto material = materialsRead.constFind(item.materialId);
                               if (material == materialsRead.cend())
                                   material =
                                       materialsRead.insert(item.materialId, materials.read(row.from(materialColumn)));
                               const qint64 analysisId = item.analysisId;
                               out[analysisId].append(AnalysisItemWithMaterial{std::move(item), *material, 0.0});
                           });
    };
    if (!ids) {
        read(std::nullopt);
        return out;
    }
    // Example: 1,200 ids take three statements of 500, 500 and 200 ids; an empty list issues none
    // and returns an empty hash.
    for (qsizetype from = 0; from < ids->size(); from += kIdsPerQuery)
        read(items.analysisId.isIn(ids->mid(from, kIdsPerQuery)));
    return out;
}

AnalysisDetailWithItems RabRepositoryImpl::analysisDetail(const AppDatabase& db, orm::Session& s, qint64 analysisId) {
    const auto& analyses = db.analyses();
    // The analysis is read first, so a missing id fails before any line is read.
    RabAnalysis analysis = s.getSingle(analyses, {.where = analyses.id.equals(analysisId)});
    // value() gives an empty list when the analysis has no lines.
    return withLines(std::move(analysis), pricedLines(db, s, QList<qint64>{analysisId}).value(analysisId));
}

QFuture<AnalysisDetailWithItems> RabRepositoryImpl::getAnalysisDetail(qint64 analysisId) {
    AppDatabase* db = db_.get();
    return db->run([db, analysisId](orm::Session& s) { return analysisDetail(*db, s, analysisId); });
}

QFuture<QList<AnalysisDetailWithItems>> RabRepositoryImpl::getAllAnalysisDetails() {
    AppDatabase* db = db_.get();
    return db->run([db](orm::Session& s) {
        // Two reads however many analyses there are: the analyses, then every line with its material.
        const auto analyses = s.select(db->analyses());
        auto lines = pricedLines(*db, s, std::nullopt);
        QList<AnalysisDetailWithItems> out;
        out.reserve(analyses.size());
        // take removes each analysis's lines from the hash as they are used. An analysis without
        // lines gets an empty list.
        for (const auto& analysis : analyses) out.append(withLines(analysis, lines.take(analysis.id)));
        return out;
    });
}

QFuture<QList<AnalysisDetailWithItems>> RabRepositoryImpl::getAnalysisDetails(const QList<qint64>& analysisIds) {
    AppDatabase* db = db_.get();
    return db->run([db, analysisIds](orm::Session& s) {
        const auto& analyses = db->analyses();
        // Duplicates are queried once. The output still follows analysisIds, so a repeated id
        // yields the same detail at each of its positions.
        const QList<qint64> ids = distinctIds(analysisIds);
        QHash<qint64, RabAnalysis> byId;
        for (qsizetype from = 0; from < ids.size(); from += kIdsPerQuery)
            for (auto& a : s.select(analyses, {.where = analyses.id.isIn(ids.mid(from, kIdsPerQuery))}))
                byId.insert(a.id, std::move(a));
        const auto lines = pricedLines(*db, s, ids);
        QHash<qint64, AnalysisDetailWithItems> details;
        for (qint64 id : ids) {
            auto found = byId.find(id);
            // Any requested id without an analysis row fails the whole read with a RowCountError
            // naming the analyses table.
            if (found == byId.end()) throw orm::RowCountError(orm::texts().noRow.arg(AnalysesTable::sqlName()));
            details.insert(id, withLines(*found, lines.value(id)));
        }
        QList<AnalysisDetailWithItems> out;
        out.reserve(analysisIds.size());
        // The output keeps the caller's order and length.
        for (qint64 id : analysisIds) out.append(details.value(id));
        return out;
    });
}

void RabRepositoryImpl::insertAnalysisItems(const AppDatabase& db, orm::Session& s, qint64 analysisId,
                                            const QList<AnalysisItemsCompanion>& items) {
    const auto& materials = db.materials();
    for (const auto& item : items) {
        // A line without a material throws InvalidDataError with the line's text, out of the
        // caller's transaction lambda.
        if (!item.materialId.present())
            throw orm::InvalidDataError(QStringLiteral("Baris analisa tanpa material: ") + item.toString());
        // A material id that does not exist fails getSingle, and the remaining lines are not
        // inserted.
        const RabMaterial material = s.getSingle(materials, {.where = materials.id.equals(item.materialId.value())});
        // The line's own id, analysis and snapshot give way: a new row of this analysis that
        // records the material's price of this moment.
        s.insert(db.analysisItems(), item.copyWith({.id = ColumnValue<qint64>::absent(),
                                                    .analysisId = analysisId,
                                                    .materialPriceSnapshot = material.price}));
    }
}

QFuture<qint64> RabRepositoryImpl::createAnalysis(const AnalysesCompanion& analysis,
                                                  const QList<AnalysisItemsCompanion>& items) {
    AppDatabase* db = db_.get();
    return db->transaction([db, analysis, items](orm::Session& s) {
        // The analysis row is inserted first so that its new id can be given to each line.
        const qint64 id = s.insert(db->analyses(), analysis);
        insertAnalysisItems(*db, s, id, items);
        return id;
    });
}

QFuture<void> RabRepositoryImpl::updateAnalysis(qint64 analysisId, const AnalysesCompanion& analysis,
                                                const QList<AnalysisItemsCompanion>& items) {
    AppDatabase* db = db_.get();
    return db->transaction([db, analysisId, analysis, items](orm::Session& s) {
        const auto& analyses = db->analyses();
        // An analysis deleted meanwhile fails here, before its items could be written.
        s.getSingle(analyses, {.where = analyses.id.equals(analysisId)});
        s.update(analyses, analysis, analyses.id.equals(analysisId));
        // The old lines are deleted and the given list inserted anew, so every line gets a new id
        // and a snapshot of its material's current price.
        s.deleteWhere(db->analysisItems(), db->analysisItems().analysisId.equals(analysisId));
        insertAnalysisItems(*db, s, analysisId, items);
    });
}

QFuture<void> RabRepositoryImpl::deleteAnalysis(qint64 analysisId) {
    AppDatabase* db = db_.get();
    return db->transaction([db, analysisId](orm::Session& s) {
        // The analysis's lines are deleted before the analysis row.
        s.deleteWhere(db->analysisItems(), db->analysisItems().analysisId.equals(analysisId));
        s.deleteWhere(db->analyses(), db->analyses().id.equals(analysisId));
    });
}

namespace {
AnalysisUse analysisUse(orm::Session& s, qint64 analysisId) {
    // Only tasks whose project still exists are counted, through the inner join on projects;
    // projects counts the distinct project ids among them.
    const auto rows = s.query(QStringLiteral("SELECT COUNT(*) AS tasks, COUNT(DISTINCT t.project_id) AS projects "
                                             "FROM project_tasks t INNER JOIN projects p ON p.id = t.project_id "
                                             "WHERE t.analysis_id = ?"),
                              {orm::SqlValue(analysisId)});
    // COUNT yields one row; the empty check only guards the first() below.
    if (rows.isEmpty()) return {};
    auto count = [&](const char* name) {
        const orm::SqlValue n = rows.first().value(QLatin1String(name));
        return std::holds_alternative<qint64>(n) ? int(std::get<qint64>(n)) : 0;
    };
    return {count("tasks"), count("projects")};
}
}  // namespace

QFuture<AnalysisUse> RabRepositoryImpl::countAnalysisUse(qint64 analysisId) {
    return db_->run([analysisId](orm::Session& s) { return analysisUse(s, analysisId); });
}

QFuture<AnalysisUse> RabRepositoryImpl::deleteAnalysisIfUnused(qint64 analysisId) {
    AppDatabase* db = db_.get();
    return db->transaction([db, analysisId](orm::Session& s) {
        const AnalysisUse use = analysisUse(s, analysisId);
        // Deleted only when no task of an existing project uses it. The counts are returned either
        // way, so the caller sees why nothing was deleted.
        if (use.tasks == 0) {
            s.deleteWhere(db->analysisItems(), db->analysisItems().analysisId.equals(analysisId));
            s.deleteWhere(db->analyses(), db->analyses().id.equals(analysisId));
        }
        return use;
    });
}

QFuture<double> RabRepositoryImpl::getAnalysisPrice(qint64 analysisId) {
    return db_->calculateAnalysisPrice(analysisId);
}

// ---- projects ----

QFuture<QList<ProjectWithClient>> RabRepositoryImpl::getAllProjects() {
    AppDatabase* db = db_.get();
    return db->run([db](orm::Session& s) {
        const auto& projects = db->projects();
        const auto& clients = db->clients();
        // Both tables are mapped from the same joined row by their table names, since both have an
        // id column.
        const auto rows =
            s.selectJoined(ProjectsTable::info(),
                           {{orm::Join::Inner, &ClientsTable::info(), clients.id.equalsColumn(projects.clientId)}}, {});
        QList<ProjectWithClient> out;
        out.reserve(rows.size());
        for (const auto& row : rows)
            out.append({projects.map(row, projects.sqlName()), clients.map(row, clients.sqlName())});
        return out;
    });
}

QFuture<ProjectWithClient> RabRepositoryImpl::getProjectWithClient(qint64 projectId) {
    AppDatabase* db = db_.get();
    return db->run([db, projectId](orm::Session& s) {
        const auto& projects = db->projects();
        const auto& clients = db->clients();
        // A left outer join here, unlike the full list: a project whose client is missing is still
        // found and is reported with its own error, not as a missing project.
        const auto rows =
            s.selectJoined(ProjectsTable::info(),
                           {{orm::Join::LeftOuter, &ClientsTable::info(), clients.id.equalsColumn(projects.clientId)}},
                           {.where = projects.id.equals(projectId)});
        // No row and more than one row both throw, each with its own message.
        if (rows.size() != 1)
            throw orm::RowCountError(rows.isEmpty() ? QStringLiteral("Proyek tidak ditemukan")
                                                    : QStringLiteral("Ditemukan lebih dari satu proyek"));
        auto client = clients.mapOrNull(rows.first(), clients.sqlName());
        if (!client) throw orm::RowCountError(QStringLiteral("Client proyek ini tidak ditemukan"));
        return ProjectWithClient{projects.map(rows.first(), projects.sqlName()), *client};
    });
}

QFuture<qint64> RabRepositoryImpl::createProject(const ProjectsCompanion& project) {
    return db_->insert(db_->projects(), project);
}

QFuture<bool> RabRepositoryImpl::updateProject(const Project& project) {
    return db_->replace(db_->projects(), project);
}

QFuture<void> RabRepositoryImpl::deleteProject(qint64 projectId) {
    AppDatabase* db = db_.get();
    return db->transaction([db, projectId](orm::Session& s) {
        // Sections and progress rows stay; ids are never reused, so nothing meets them again.
        s.deleteWhere(db->projectTasks(), db->projectTasks().projectId.equals(projectId));
        s.deleteWhere(db->projects(), db->projects().id.equals(projectId));
    });
}

QFuture<QList<ProjectGroup>> RabRepositoryImpl::getProjectGroups(qint64 projectId) {
    const auto& groups = db_->projectGroups();
    // Equal orders come back in id order, so the list is stable.
    return db_->select(groups,
                       {.where = groups.projectId.equals(projectId), .orderBy = {groups.order.asc(), groups.id.asc()}});
}

QFuture<qint64> RabRepositoryImpl::createProjectGroup(const ProjectGroupsCompanion& group) {
    return db_->insert(db_->projectGroups(), group);
}

QFuture<bool> RabRepositoryImpl::updateProjectGroup(const ProjectGroup& group) {
    return db_->replace(db_->projectGroups(), group);
}

QFuture<void> RabRepositoryImpl::deleteProjectGroup(qint64 groupId) {
    AppDatabase* db = db_.get();
    return db->transaction([db, groupId](orm::Session& s) {
        const auto& tasks = db->projectTasks();
        // Tasks of the removed section are set to no section first, so they stay in the project
        // among the lines without a section.
        s.update(tasks, ProjectTasksCompanion{.groupId = std::optional<qint64>()}, tasks.groupId.equals(groupId));
        s.deleteWhere(db->projectGroups(), db->projectGroups().id.equals(groupId));
    });
}

QFuture<QList<ProjectTaskWithAnalysis>> RabRepositoryImpl::getProjectTasks(qint64 projectId) {
    AppDatabase* db = db_.get();
    return db->run([db, projectId](orm::Session& s) {
        const auto& tasks = db->projectTasks();
        const auto& analyses = db->analyses();
        // The inner join on analyses leaves out a task whose analysis is gone.
        const auto rows =
            s.selectJoined(ProjectTasksTable::info(),
                           {{orm::Join::Inner, &AnalysesTable::info(), analyses.id.equalsColumn(tasks.analysisId)}},
                           {.where = tasks.projectId.equals(projectId)});
        QList<ProjectTaskWithAnalysis> out;
        out.reserve(rows.size());
        // analysisIds repeats an id when several tasks share an analysis.
        QList<qint64> analysisIds;
        for (const auto& row : rows) {
            out.append({tasks.map(row, tasks.sqlName()), analyses.map(row, analyses.sqlName()), 0.0});
            analysisIds << out.last().analysis.id;
        }
        // Every task gets its analysis's current price; the prices of all the project's analyses
        // come from one read in the same job, in the tasks' row order.
        const auto prices = db->calculateAnalysisPrices(s, analysisIds);
        // value() gives 0.0 for an analysis that is missing from prices.
        for (auto& t : out) t.unitPrice = prices.value(t.analysis.id);
        return out;
    });
}

QFuture<QHash<qint64, double>> RabRepositoryImpl::getProjectSnapshotTotals() {
    AppDatabase* db = db_.get();
    return db->run([db](orm::Session& s) {
        const auto& tasks = db->projectTasks();
        // Unlike the task list, these totals use each task's snapshot price, not the current
        // price. The statement text is built once into a static string.
        const auto& analyses = db->analyses();
        // Only tasks whose analysis exists, as the task list of a project has them; per project in
        // task id order, the order in which that list sums them.
        static const QString sql =
            QLatin1String("SELECT ") + tasks.projectId.qualified() + QLatin1String(", ") + tasks.volume.qualified() +
            QLatin1String(", ") + tasks.unitPriceSnapshot.qualified() + QLatin1String(" FROM ") +
            orm::quoted(tasks.sqlName()) + QLatin1String(" INNER JOIN ") + orm::quoted(analyses.sqlName()) +
            QLatin1String(" ON ") + analyses.id.equalsColumn(tasks.analysisId).sql + QLatin1String(" ORDER BY ") +
            tasks.id.qualified();
        // Example: two tasks of project 7, 2 x 1,500 and 0.5 x 4,000, give totals[7] = 5,000. A
        // NULL id sums under 0, a NULL volume or snapshot counts as 0, and a project without tasks
        // has no key.
        QHash<qint64, CompensatedSum> sums;
        for (const auto& row : s.query(sql)) {
            const auto& v = row.values();
            sums[orm::FieldTraits<qint64>::fromSql(v[0]).value_or(0)].add(
                orm::FieldTraits<double>::fromSql(v[1]).value_or(0.0) *
                orm::FieldTraits<double>::fromSql(v[2]).value_or(0.0));
        }
        QHash<qint64, double> totals;
        totals.reserve(sums.size());
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) totals.insert(it.key(), it.value().value());
        return totals;
    });
}

QFuture<qint64> RabRepositoryImpl::addProjectTask(const ProjectTasksCompanion& task) {
    // The check runs before any database work. Its failure comes back as a failed future, as a
    // store error would, not as a throw.
    if (!task.analysisId.present())
        return orm::failedFuture<qint64>(std::make_exception_ptr(
            orm::InvalidDataError(QStringLiteral("Tugas proyek harus memakai analisa (analysisId kosong)"))));
    AppDatabase* db = db_.get();
    return db->run([db, task](orm::Session& s) {
        // The price is computed in the same job and session as the insert, and copyWith replaces
        // any snapshot the caller set.
        const double price = db->calculateAnalysisPrice(s, task.analysisId.value());
        return s.insert(db->projectTasks(), task.copyWith({.unitPriceSnapshot = price}));
    });
}

QFuture<bool> RabRepositoryImpl::updateProjectTask(const ProjectTask& task) {
    return db_->replace(db_->projectTasks(), task);
}

QFuture<qint64> RabRepositoryImpl::deleteProjectTask(qint64 taskId) {
    return db_->deleteWhere(db_->projectTasks(), db_->projectTasks().id.equals(taskId));
}

QFuture<qint64> RabRepositoryImpl::moveTaskToGroup(qint64 taskId, std::optional<qint64> groupId) {
    const auto& tasks = db_->projectTasks();
    // A groupId of nullopt moves the task out of any section.
    return db_->update(tasks, ProjectTasksCompanion{.groupId = groupId}, tasks.id.equals(taskId));
}

std::optional<RabAnalysis> RabRepositoryImpl::analysisByKeyword(const AppDatabase& db, orm::Session& s,
                                                                const QString& keyword) {
    const auto& analyses = db.analyses();
    // The pattern is a bound value; % and _ inside the keyword act as wildcards, as LIKE has it.
    const auto rows =
        s.select(analyses, {.where = analyses.name.like(QLatin1Char('%') + keyword + QLatin1Char('%')), .limit = 1});
    // When several names match, the first row the database returns is taken, since the query gives
    // no order.
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

QFuture<std::optional<RabAnalysis>> RabRepositoryImpl::findAnalysisByKeyword(const QString& keyword) {
    AppDatabase* db = db_.get();
    return db->run([db, keyword](orm::Session& s) { return analysisByKeyword(*db, s, keyword); });
}

QFuture<qint64> RabRepositoryImpl::createProjectFromTemplate(qint64 clientId, const ProjectTemplate& projectTemplate,
                                                             std::optional<QString> name) {
    AppDatabase* db = db_.get();
    // Without a given name, the project's name is the template's name after a fixed prefix.
    const QString projectName = name.value_or(QStringLiteral("Template: ") + projectTemplate.name);
    return db->transaction([db, clientId, projectTemplate, projectName](orm::Session& s) {
        const qint64 projectId =
            s.insert(db->projects(), ProjectsCompanion::insert({.name = projectName, .clientId = clientId}));
        // Sections get order 0, 1, 2 and so on in template order, which getProjectGroups sorts by.
        qint64 order = 0;
        for (const auto& group : projectTemplate.groups) {
            const qint64 groupId = s.insert(
                db->projectGroups(),
                ProjectGroupsCompanion::insert({.projectId = projectId, .name = group.name, .order = order++}));
            for (const auto& task : group.tasks) {
                const auto analysis = analysisByKeyword(*db, s, task.keyword);
                if (!analysis) continue;  // no matching analysis: the task is left out
                // Each task's snapshot is its analysis's price computed in the same session as the
                // inserts.
                const double price = db->calculateAnalysisPrice(s, analysis->id);
                s.insert(db->projectTasks(), ProjectTasksCompanion::insert({.projectId = projectId,
                                                                            .analysisId = analysis->id,
                                                                            .groupId = std::optional<qint64>(groupId),
                                                                            .volume = task.volume,
                                                                            .unitPriceSnapshot = price}));
            }
        }
        return projectId;
    });
}

}  // namespace venkora
