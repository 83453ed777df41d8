#pragma once
// A provider scope over a fresh database file, with helpers that write rows through the
// repository and wait for them, for the tests of the project controllers and pages.

#include "common/wait.h"
#include "core/database/database_provider.h"
#include "features/rab/data/rab_repository_provider.h"
#include "state/scope.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <type_traits>

namespace venkora::testing {

template <class T>
T wait(QFuture<T> f) {
    f.waitForFinished();
    if constexpr (!std::is_void_v<T>) return f.result();
}

struct ProjectsFixture {
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db;
    state::Scope scope;
    int names = 0;

    ProjectsFixture() : db(std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("tarsimo.db")))) {
        scope.overrideWithValue(databaseProvider, db);
    }
    ~ProjectsFixture() { db->close().waitForFinished(); }

    // Returns when the scope has run its rebuilds and the database has had nothing queued or
    // running for a few turns: what the last action started has finished. Before a check that
    // something did not happen, or of what a chain of reloads shows in the end.
    void settle() { QVERIFY(venkora::testing::settle(scope, *db)); }

    std::shared_ptr<RabRepository> repo() { return scope.read(rabRepositoryProvider); }

    qint64 material(double price) {
        auto r = repo();
        const QString name = QStringLiteral("M%1").arg(++names);
        const qint64 unit = wait(r->addUnit(UnitsCompanion::insert({.name = name + QStringLiteral("-u")})));
        const qint64 cat = wait(r->addCategory(CategoriesCompanion::insert({.name = name + QStringLiteral("-c")})));
        return wait(r->addMaterial(
            MaterialsCompanion::insert({.name = name, .price = price, .unitId = unit, .categoryId = cat})));
    }
    void setPrice(qint64 material, double price) {
        auto r = repo();
        for (RabMaterial m : wait(r->getAllMaterials()))
            if (m.id == material) {
                m.price = price;
                wait(r->updateMaterial(m));
            }
    }
    // An analysis of one line: coefficient 1 of a new material of `price`, so its unit price is `price`.
    qint64 analysis(const QString& name, double price, qint64* materialOut = nullptr) {
        const qint64 m = material(price);
        if (materialOut) *materialOut = m;
        const QString code = QStringLiteral("K.%1").arg(++names);
        QList<AnalysisItemsCompanion> items{AnalysisItemsCompanion{.materialId = m, .coefficient = 1.0}};
        return wait(
            repo()->createAnalysis(AnalysesCompanion::insert({.code = code, .sniCode = code, .name = name}), items));
    }
    qint64 client(const QString& name, std::optional<QString> address = {}, std::optional<QString> phone = {}) {
        return wait(repo()->addClient(ClientsCompanion::insert({.name = name, .phone = phone, .address = address})));
    }
    qint64 project(qint64 clientId, const QString& name = QStringLiteral("Rumah")) {
        return wait(repo()->createProject(ProjectsCompanion::insert({.name = name, .clientId = clientId})));
    }
    qint64 section(qint64 projectId, const QString& name, qint64 order = 0) {
        return wait(repo()->createProjectGroup(
            ProjectGroupsCompanion::insert({.projectId = projectId, .name = name, .order = order})));
    }
    qint64 task(qint64 projectId, qint64 analysisId, double volume, std::optional<qint64> section = {}) {
        return wait(repo()->addProjectTask(ProjectTasksCompanion::insert(
            {.projectId = projectId, .analysisId = analysisId, .groupId = section, .volume = volume})));
    }
    QList<ProjectTask> storedTasks() { return wait(db->select(db->projectTasks())); }
};

}  // namespace venkora::testing
