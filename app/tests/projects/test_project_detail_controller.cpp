// The cost plan controller over real temporary databases: how tasks and sections are arranged,
// which price a line uses, every change ending in a rebuild, and the error states.
#include "features/projects/providers/project_detail_controller.h"
#include "projects_fixture.h"

#include <QtTest>

using namespace venkora;
using venkora::testing::ProjectsFixture;
using venkora::testing::wait;

namespace {

// "<section>:<line>,<line>=<section total>|..." with "-" for the lines of no section; a line is
// its analysis's name.
QString layout(const ProjectDetailState& s) {
    QStringList parts;
    for (const ProjectSectionView& section : s.sections) {
        QStringList lines;
        for (const ProjectTaskItemView& line : section.tasks) lines << line.analysis.name;
        parts << QStringLiteral("%1:%2=%3")
                     .arg(section.group ? section.group->name : QStringLiteral("-"), lines.join(QLatin1Char(',')))
                     .arg(section.totalCost(), 0, 'f', 0);
    }
    return parts.join(QLatin1Char('|'));
}

std::shared_ptr<ProjectDetailController> controllerOf(ProjectsFixture& f, qint64 projectId) {
    auto c = f.scope.read(projectDetailControllerProvider(projectId));
    QCoro::waitFor(c->settled());
    return c;
}

ProjectDetailState planOf(const std::shared_ptr<ProjectDetailController>& c) {
    if (!c->state().hasValue()) qFatal("no plan: %s", qPrintable(c->state().errorMessage()));
    return c->state().value();
}

// The text future() fails with, or "" when it yields a plan. (QCoro::waitFor cannot carry an
// exception out of a task that finishes at once, so the catch is inside the task.)
QCoro::Task<QString> failureOfFuture(std::shared_ptr<ProjectDetailController> c) {
    try {
        auto plan = c->future();
        co_await std::move(plan);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

}  // namespace

class TestProjectDetailController : public QObject {
    Q_OBJECT
private slots:
    void arrangement_data();
    void arrangement();
    void linesUseTheCurrentUnitPrice();
    void everyChangeRebuilds();
    void errorStates_data();
    void errorStates();
    void familyAndDisposal();
};

// Analyses "A1".."An" cost 1000, 2000, ... and every task has volume 1, so a line's total names
// its task. Sections are "name:order"; a task is "-" (no section) or the index of its section.
void TestProjectDetailController::arrangement_data() {
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QStringList>("tasks");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("grandTotal");

    QTest::newRow("no tasks, no sections") << QStringList{} << QStringList{} << QString() << 0.0;
    QTest::newRow("tasks without sections")
        << QStringList{} << QStringList{"-", "-", "-"} << "-:A1,A2,A3=6000" << 6000.0;
    QTest::newRow("every task sectioned, one section empty")
        << QStringList{"Pondasi:0", "Atap:0", "Kosong:0"} << QStringList{"1", "0", "1"}
        << "Pondasi:A2=2000|Atap:A1,A3=4000|Kosong:=0" << 6000.0;
    QTest::newRow("two without a section come first")
        << QStringList{"Dinding:0"} << QStringList{"-", "0", "-"} << "-:A1,A3=4000|Dinding:A2=2000" << 6000.0;
    QTest::newRow("sections by order, equal orders by id")
        << QStringList{"Cat:2", "Galian:0", "Beton:0"} << QStringList{"0", "1", "2", "1"}
        << "Galian:A2,A4=6000|Beton:A3=3000|Cat:A1=1000" << 10000.0;
}

void TestProjectDetailController::arrangement() {
    QFETCH(QStringList, sections);
    QFETCH(QStringList, tasks);
    QFETCH(QString, expected);
    QFETCH(double, grandTotal);

    ProjectsFixture f;
    const qint64 p = f.project(f.client(QStringLiteral("Budi")));
    QList<qint64> sectionIds;
    for (const QString& s : sections)
        sectionIds << f.section(p, s.section(':', 0, 0), s.section(':', 1, 1).toLongLong());
    for (int i = 0; i < tasks.size(); ++i) {
        const qint64 a = f.analysis(QStringLiteral("A%1").arg(i + 1), 1000.0 * (i + 1));
        f.task(p, a, 1.0, tasks[i] == "-" ? std::nullopt : std::optional<qint64>(sectionIds[tasks[i].toInt()]));
    }

    const ProjectDetailState plan = planOf(controllerOf(f, p));
    QCOMPARE(layout(plan), expected);
    QCOMPARE(plan.grandTotal, grandTotal);
    QCOMPARE(plan.project.id, p);
    // tasks() lists the lines section by section in display order.
    QStringList flat;
    for (const ProjectTaskItemView& line : plan.tasks()) flat << line.analysis.name;
    QStringList fromLayout;
    for (const QString& part : expected.split('|', Qt::SkipEmptyParts))
        fromLayout += part.section(':', 1).section('=', 0, 0).split(',', Qt::SkipEmptyParts);
    QCOMPARE(flat, fromLayout);
}

void TestProjectDetailController::linesUseTheCurrentUnitPrice() {
    ProjectsFixture f;
    const qint64 p = f.project(f.client(QStringLiteral("Budi")));
    qint64 semen = 0;
    const qint64 beton = f.analysis(QStringLiteral("Beton"), 100000.0, &semen);
    const qint64 bata = f.analysis(QStringLiteral("Bata"), 50000.0);
    const qint64 t = f.task(p, beton, 2.5);
    f.task(p, bata, 2.0);
    // A snapshot that differs from the current price does not enter the amount.
    ProjectTask row = f.storedTasks().first();
    QCOMPARE(row.id, t);
    QCOMPARE(row.unitPriceSnapshot, 100000.0);
    row.unitPriceSnapshot = 5.0;
    QVERIFY(wait(f.repo()->updateProjectTask(row)));

    auto c = controllerOf(f, p);
    ProjectDetailState plan = planOf(c);
    QCOMPARE(plan.tasks().first().unitPrice, 100000.0);
    QCOMPARE(plan.tasks().first().total, 250000.0);
    QCOMPARE(plan.grandTotal, 350000.0);

    // A material price change moves the amount at the next build; the snapshot stays.
    f.setPrice(semen, 120000.0);
    c->refresh();
    QCoro::waitFor(c->settled());
    plan = planOf(c);
    QCOMPARE(plan.tasks().first().total, 300000.0);
    QCOMPARE(plan.tasks().first().task.unitPriceSnapshot, 5.0);
    QCOMPARE(plan.grandTotal, 400000.0);

    // A task whose analysis was deleted leaves the plan and its total.
    wait(f.repo()->deleteAnalysis(bata));
    c->refresh();
    QCoro::waitFor(c->settled());
    plan = planOf(c);
    QCOMPARE(layout(plan), QStringLiteral("-:Beton=300000"));
    QCOMPARE(plan.grandTotal, 300000.0);
}

void TestProjectDetailController::everyChangeRebuilds() {
    ProjectsFixture f;
    const qint64 p = f.project(f.client(QStringLiteral("Budi")));
    const qint64 galian = f.analysis(QStringLiteral("Galian"), 1000.0);
    const qint64 urug = f.analysis(QStringLiteral("Urug"), 2000.0);
    auto c = controllerOf(f, p);

    QCoro::waitFor(c->addSection(QStringLiteral("Pondasi")));
    QCoro::waitFor(c->addSection(QStringLiteral("Atap")));
    QCOMPARE(layout(planOf(c)), QStringLiteral("Pondasi:=0|Atap:=0"));
    const auto groups = wait(f.repo()->getProjectGroups(p));
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0].order, 0);
    QCOMPARE(groups[1].order, 0);
    const ProjectGroup pondasi = groups[0];

    // A new task: no section, the current price as snapshot, weeks 1 to 1.
    QCoro::waitFor(c->addTask(galian, 3.0));
    QCoro::waitFor(c->addTask(urug, 1.0));
    QCOMPARE(layout(planOf(c)), QStringLiteral("-:Galian,Urug=5000|Pondasi:=0|Atap:=0"));
    const QList<ProjectTask> stored = f.storedTasks();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].projectId, p);
    QCOMPARE(stored[0].analysisId, galian);
    QCOMPARE(stored[0].volume, 3.0);
    QCOMPARE(stored[0].unitPriceSnapshot, 1000.0);
    QCOMPARE(stored[0].groupId, std::optional<qint64>());
    QCOMPARE(stored[0].startWeek, 1);
    QCOMPARE(stored[0].endWeek, 1);
    const qint64 t1 = stored[0].id, t2 = stored[1].id;

    QCoro::waitFor(c->moveTaskToSection(t2, pondasi.id));
    QCoro::waitFor(c->moveTaskToSection(t1, pondasi.id));
    QCOMPARE(layout(planOf(c)), QStringLiteral("Pondasi:Galian,Urug=5000|Atap:=0"));
    // Moving to none brings the section without a group back, first.
    QCoro::waitFor(c->moveTaskToSection(t1, std::nullopt));
    QCOMPARE(layout(planOf(c)), QStringLiteral("-:Galian=3000|Pondasi:Urug=2000|Atap:=0"));

    ProjectTask urugRow = planOf(c).sections[1].tasks[0].task;
    urugRow.volume = 4.0;
    QCoro::waitFor(c->updateTask(urugRow));
    QCOMPARE(planOf(c).grandTotal, 11000.0);

    ProjectGroup renamed = pondasi;
    renamed.name = QStringLiteral("Pondasi Batu");
    QCoro::waitFor(c->updateSection(renamed));
    QCOMPARE(layout(planOf(c)), QStringLiteral("-:Galian=3000|Pondasi Batu:Urug=8000|Atap:=0"));

    // Deleting a section re-homes its tasks among the lines without a section.
    QCoro::waitFor(c->deleteSection(pondasi.id));
    QCOMPARE(layout(planOf(c)), QStringLiteral("-:Galian,Urug=11000|Atap:=0"));
    QCOMPARE(wait(f.repo()->getProjectGroups(p)).size(), 1);

    QCoro::waitFor(c->deleteTask(t1));
    QCOMPARE(layout(planOf(c)), QStringLiteral("-:Urug=8000|Atap:=0"));
    QCOMPARE(f.storedTasks().size(), 1);
}

void TestProjectDetailController::errorStates_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("error");
    QTest::newRow("no such project") << "missing"
                                     << "Proyek tidak ditemukan";
    QTest::newRow("client deleted") << "client-deleted"
                                    << "Client proyek ini tidak ditemukan";
    QTest::newRow("project deleted before a change") << "deleted-meanwhile"
                                                     << "Proyek tidak ditemukan";
}

void TestProjectDetailController::errorStates() {
    QFETCH(QString, how);
    QFETCH(QString, error);
    ProjectsFixture f;
    const qint64 client = f.client(QStringLiteral("Budi"));
    const qint64 p = f.project(client);
    const qint64 a = f.analysis(QStringLiteral("Galian"), 1000.0);

    std::shared_ptr<ProjectDetailController> c;
    if (how == "missing") {
        c = controllerOf(f, p + 100);
    } else if (how == "client-deleted") {
        wait(f.repo()->deleteClient(client));
        c = controllerOf(f, p);
    } else {
        c = controllerOf(f, p);
        QVERIFY(c->state().hasValue());
        wait(f.repo()->deleteProject(p));
        // The write itself succeeds; the rebuild fails. The change completes without throwing.
        QCoro::waitFor(c->addTask(a, 1.0));
        QCOMPARE(f.storedTasks().size(), 1);
    }
    QVERIFY(!c->state().isLoading());
    QVERIFY(!c->state().hasValue());
    QCOMPARE(c->state().errorMessage(), error);
    QCOMPARE(QCoro::waitFor(failureOfFuture(c)), error);
}

void TestProjectDetailController::familyAndDisposal() {
    ProjectsFixture f;
    const qint64 client = f.client(QStringLiteral("Budi"));
    const qint64 p = f.project(client);
    const qint64 q = f.project(client, QStringLiteral("Gudang"));
    const qint64 a = f.analysis(QStringLiteral("Galian"), 1000.0);

    auto first = f.scope.read(projectDetailControllerProvider(p));
    QCOMPARE(f.scope.read(projectDetailControllerProvider(p)).get(), first.get());
    auto other = f.scope.read(projectDetailControllerProvider(q));
    QVERIFY(other.get() != first.get());
    QCOMPARE(other->projectId(), q);
    // future() waits for the first build.
    QCOMPARE(QCoro::waitFor(first->future()).project.name, QStringLiteral("Rumah"));
    QCOMPARE(QCoro::waitFor(other->future()).project.name, QStringLiteral("Gudang"));

    // Once nobody holds it, the next read builds the plan afresh.
    f.task(p, a, 2.0);
    QCOMPARE(planOf(first).grandTotal, 0.0);
    first.reset();
    QVERIFY(!f.scope.isAlive(projectDetailControllerProvider(p)));
    auto again = controllerOf(f, p);
    QCOMPARE(planOf(again).grandTotal, 2000.0);
}

QTEST_GUILESS_MAIN(TestProjectDetailController)
#include "test_project_detail_controller.moc"
