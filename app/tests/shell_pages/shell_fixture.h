/*
 * Gives widget tests a provider scope whose database override points at a fresh file in a
 * temporary folder, plus helpers that insert rows through the repository and block until each one
 * finishes. The helpers build on one another: material creates its own unit and category, analysis
 * links one material by a coefficient, project needs a client id, and task joins a project to an
 * analysis. PageWindow places one page inside a shown window the way the shell does.
 */
#pragma once
// A provider scope over a fresh database file, with helpers that write rows
// through the repository and wait for them.

#include "core/database/database_provider.h"
#include "features/rab/data/rab_repository_provider.h"
#include "state/scope.h"

#include <QDateTime>
#include <QPointer>
#include <QSize>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace venkora::testing {

// Blocks the calling thread until the future finishes, then returns its result; for QFuture<void>
// it returns nothing.
template <class T>
T wait(QFuture<T> f) {
    f.waitForFinished();
    if constexpr (!std::is_void_v<T>) return f.result();
}

struct ShellFixture {
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db;
    state::Scope scope;

    // dir is declared before db, so the temporary folder already exists when the database path is
    // taken from it.
    ShellFixture() : db(std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("tarsimo.db")))) {
        scope.overrideWithValue(databaseProvider, db);
    }
    // The body runs before the members are destroyed, so the close finishes before dir, declared
    // first and destroyed last, removes the folder.
    ~ShellFixture() { db->close().waitForFinished(); }

    std::shared_ptr<RabRepository> repo() { return scope.read(rabRepositoryProvider); }

    qint64 material(const QString& name, double price) {
        auto r = repo();
        // The suffixes keep unit and category names apart from the material's, e.g. "Semen" gives
        // unit "Semen-u" and category "Semen-c".
        const qint64 unit = wait(r->addUnit(UnitsCompanion::insert({.name = name + QStringLiteral("-u")})));
        const qint64 cat = wait(r->addCategory(CategoriesCompanion::insert({.name = name + QStringLiteral("-c")})));
        return wait(r->addMaterial(
            MaterialsCompanion::insert({.name = name, .price = price, .unitId = unit, .categoryId = cat})));
    }
    qint64 analysis(const QString& code, qint64 material, double coefficient) {
        // The analysis always gets exactly one item, made from this material and coefficient.
        QList<AnalysisItemsCompanion> items{AnalysisItemsCompanion{.materialId = material, .coefficient = coefficient}};
        return wait(
            repo()->createAnalysis(AnalysesCompanion::insert({.code = code, .sniCode = code, .name = code}), items));
    }
    qint64 client(const QString& name) { return wait(repo()->addClient(ClientsCompanion::insert({.name = name}))); }
    qint64 project(qint64 clientId, const QDateTime& createdAt) {
        return wait(repo()->createProject(ProjectsCompanion::insert(
            {.name = QStringLiteral("Rumah"), .clientId = clientId, .createdAt = createdAt})));
    }
    qint64 task(qint64 projectId, qint64 analysisId, double volume) {
        return wait(repo()->addProjectTask(
            ProjectTasksCompanion::insert({.projectId = projectId, .analysisId = analysisId, .volume = volume})));
    }
};

// A shown window of `size` holding one page over `scope`, as the shell would.
template <class Page>
struct PageWindow {
    QWidget window;
    QPointer<Page> page;
    PageWindow(state::Scope& scope, QSize size) {
        window.resize(size);
        auto* l = new QVBoxLayout(&window);
        // The page is parented to the window, so the window deletes it; the QPointer then reads
        // null rather than dangling.
        page = new Page(scope, &window);
        l->addWidget(page);
        window.show();
    }
};

}  // namespace venkora::testing
