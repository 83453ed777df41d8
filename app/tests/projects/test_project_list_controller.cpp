// The project list controller over real temporary databases: the listed projects, each change
// followed by a fresh read, and a failing change reported both in the state and to the caller.
#include "features/projects/providers/project_list_controller.h"
#include "projects_fixture.h"

#include <QtTest>

using namespace venkora;
using venkora::testing::ProjectsFixture;
using venkora::testing::wait;

namespace {

// Joins each entry as "project/client", so a single comparison checks the listed order and the
// client each project was joined to; an empty list gives an empty QStringList.
QStringList namesOf(const QList<ProjectWithClient>& list) {
    QStringList out;
    for (const ProjectWithClient& p : list) out << p.project.name + QLatin1Char('/') + p.client.name;
    return out;
}

// Reads the controller from the fixture's scope and blocks until its first load has settled, so
// each test inspects the loaded list and not a state still in progress.
std::shared_ptr<ProjectListController> listOf(ProjectsFixture& f) {
    auto c = f.scope.read(projectListControllerProvider);
    QCoro::waitFor(c->settled());
    return c;
}

}  // namespace

class TestProjectListController : public QObject {
    Q_OBJECT
private slots:
    void listsProjectsOfExistingClients();
    void changesReload();
    void failingChangeIsReported();
};

void TestProjectListController::listsProjectsOfExistingClients() {
    ProjectsFixture f;
    const qint64 budi = f.client(QStringLiteral("Budi"));
    const qint64 sari = f.client(QStringLiteral("Sari"));
    f.project(budi, QStringLiteral("Rumah"));
    f.project(sari, QStringLiteral("Ruko"));
    f.project(budi, QStringLiteral("Gudang"));
    // Deleting a client takes its project out of the list. Of the three projects, only the two of
    // the remaining client come back, in the order they were added.
    wait(f.repo()->deleteClient(sari));
    auto c = listOf(f);
    QCOMPARE(namesOf(c->state().value()), (QStringList{"Rumah/Budi", "Gudang/Budi"}));
}

void TestProjectListController::changesReload() {
    ProjectsFixture f;
    const qint64 budi = f.client(QStringLiteral("Budi"));
    const qint64 sari = f.client(QStringLiteral("Sari"));
    auto c = listOf(f);
    QVERIFY(c->state().value().isEmpty());

    // The two seconds of slack on each side keep the creation-time check from failing when the
    // clock crosses a second boundary between the add and the read.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    // The surrounding spaces survive into the listed name, so the controller stores the name as
    // given, untrimmed.
    QVERIFY(QCoro::waitFor(c->addProject(budi, QStringLiteral("  Rumah Tinggal "))));
    QCOMPARE(namesOf(c->state().value()), QStringList{"  Rumah Tinggal /Budi"});
    Project stored = c->state().value().first().project;
    // The store's defaults: created now, no start date, four weeks.
    QVERIFY(stored.createdAt >= before && stored.createdAt <= QDateTime::currentDateTime().addSecs(2));
    QCOMPARE(stored.startDate, std::optional<QDateTime>());
    QCOMPARE(stored.durationWeeks, 4);

    // An edit keeps id, creation time and duration.
    Project longer = stored;
    longer.durationWeeks = 9;
    // The duration is written through the repository and not through the controller. The stored
    // row therefore already holds 9 weeks when the controller's update below runs on a copy of it.
    QVERIFY(wait(f.repo()->updateProject(longer)));
    Project edited = longer;
    edited.name = QStringLiteral("Rumah Dua Lantai");
    edited.clientId = sari;
    QVERIFY(QCoro::waitFor(c->updateProject(edited)));
    const Project after = c->state().value().first().project;
    QCOMPARE(after.id, stored.id);
    QCOMPARE(after.createdAt, stored.createdAt);
    QCOMPARE(after.durationWeeks, 9);
    QCOMPARE(namesOf(c->state().value()), QStringList{"Rumah Dua Lantai/Sari"});

    // The delete removes the project from the list and leaves no tasks in the store.
    QVERIFY(QCoro::waitFor(c->deleteProject(stored.id)));
    QVERIFY(c->state().value().isEmpty());
    QCOMPARE(f.storedTasks().size(), 0);
}

void TestProjectListController::failingChangeIsReported() {
    ProjectsFixture f;
    const qint64 budi = f.client(QStringLiteral("Budi"));
    auto c = listOf(f);
    // With the database closed, the next write fails. The change must come back with ok false and
    // a message, and the controller's state must hold that same message as its error.
    wait(f.db->close());
    const ProjectListChange change = QCoro::waitFor(c->addProject(budi, QStringLiteral("Rumah")));
    QVERIFY(!change.ok);
    QVERIFY(!change.error.isEmpty());
    QVERIFY(c->state().hasError());
    QCOMPARE(c->state().errorMessage(), change.error);
}

QTEST_GUILESS_MAIN(TestProjectListController)
#include "test_project_list_controller.moc"
