// Requests of the repository that are still queued on the database worker when the repository
// object goes away: they run against the database, which outlives them, and answer normally.
#include "features/rab/data/rab_repository.h"
#include "core/database/app_database.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace venkora;

namespace {

// await blocks on QFuture::result() until the request has run on the worker, so each id it returns
// is ready for the next request that uses it.
template <class T>
T await(QFuture<T> f) {
    return f.result();
}

}  // namespace

// Each run's database file lives in dir_, so the data is gone when the test object is destroyed.
class TestRepositoryLifetime : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void queuedRequestsOutliveTheRepository();
};

void TestRepositoryLifetime::queuedRequestsOutliveTheRepository() {
    // The test keeps its own pointer to the database, so the database stays alive after repo is
    // reset below and the queued requests still have a target.
    auto db = std::make_shared<AppDatabase>(dir_.filePath("lifetime.db"));
    auto repo = std::make_unique<RabRepositoryImpl>(db);
    // The ids chain: the material's id feeds the analysis item, and the client's id feeds the
    // project.
    const qint64 material = await(repo->addMaterial(
        MaterialsCompanion::insert({.name = "Semen", .price = 1000.0, .unitId = 1, .categoryId = 1})));
    const qint64 analysis = await(
        repo->createAnalysis(AnalysesCompanion::insert({.code = "A.1", .sniCode = "A.1", .name = "Keramik Lantai"}),
                             {AnalysisItemsCompanion{.materialId = material, .coefficient = 2.0}}));
    const qint64 client = await(repo->addClient(ClientsCompanion::insert({.name = "Budi"})));
    const qint64 project = await(repo->createProject(ProjectsCompanion::insert({.name = "Rumah", .clientId = client})));

    // Hold the worker so the requests below wait in its queue while the repository is destroyed.
    std::atomic<bool> release = false;
    // The gate is queued ahead of every request below, so all of them wait behind it; the lambda
    // captures release by reference, which holds because gate is waited on before the function
    // returns.
    auto gate = db->run([&release](orm::Session&) {
        while (!release.load()) std::this_thread::yield();
    });
    // None of these futures is awaited before repo.reset(), so every one is still pending when the
    // repository is destroyed.
    auto added = repo->addProjectTask(
        ProjectTasksCompanion::insert({.projectId = project, .analysisId = analysis, .volume = 3.0}));
    auto tasks = repo->getProjectTasks(project);
    auto detail = repo->getAnalysisDetail(analysis);
    auto all = repo->getAllAnalysisDetails();
    auto found = repo->findAnalysisByKeyword("keramik");
    auto made = repo->createProjectFromTemplate(client, kDefaultTemplates[1]);
    auto updated = repo->updateAnalysis(analysis, AnalysesCompanion{.name = QString("Keramik Lantai 40x40")},
                                        {AnalysisItemsCompanion{.materialId = material, .coefficient = 2.0}});
    auto saved = repo->saveCompanyProfile(CompaniesCompanion::insert({.name = "CV Maju"}));
    // The repository is destroyed while all eight requests still sit behind the gate.
    repo.reset();
    // Reuse the freed memory, as the next allocation of the program would.
    auto other = std::make_unique<RabRepositoryImpl>(std::shared_ptr<AppDatabase>());
    release = true;
    // Waiting here makes sure the worker has left the spin loop before the futures are read.
    gate.waitForFinished();

    QVERIFY(await(added) > 0);
    const auto list = await(tasks);
    QCOMPARE(list.size(), 1);
    // The unit price 2000 is the material price 1000 times the coefficient 2.0, and the snapshot
    // stored with the task has the same value.
    QCOMPARE(list.first().unitPrice, 2000.0);
    QCOMPARE(list.first().task.unitPriceSnapshot, 2000.0);
    QCOMPARE(await(detail).total, 2000.0);
    QCOMPARE(await(all).size(), 1);
    QCOMPARE(await(found)->id, analysis);
    // createProjectFromTemplate runs after createProject, so its new project gets a larger id.
    QVERIFY(await(made) > project);
    // updated and saved carry no result, so their effects are read straight from the database
    // below.
    updated.waitForFinished();
    saved.waitForFinished();
    const auto names = await(db->select(db->analyses()));
    // The new name proves that the update queued before the reset still ran.
    QCOMPARE(names.first().name, QString("Keramik Lantai 40x40"));
    QCOMPARE(await(db->select(db->companies())).size(), 1);
}

QTEST_GUILESS_MAIN(TestRepositoryLifetime)
#include "test_repository_lifetime.moc"
