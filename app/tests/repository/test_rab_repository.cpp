// The repository over real temporary database files: prices and snapshots, atomic writes,
// deletes and the joined reads that leave orphans out, tasks, sections and templates.
#include "core/database/database_provider.h"
#include "features/rab/data/rab_repository.h"
#include "features/rab/data/rab_repository_provider.h"
#include "../database/test_util.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>

using namespace venkora;

namespace {

struct Fixture {
    // Members initialise in declaration order, so db must stay declared before repo, whose
    // constructor takes the shared database pointer. Each Fixture gets the path of its own file,
    // so no state carries between tests.
    explicit Fixture(const QString& path) : db(std::make_shared<AppDatabase>(path)), repo(db) {}
    std::shared_ptr<AppDatabase> db;
    RabRepositoryImpl repo;

    // Every helper awaits its repository call and returns the new row id, so a refused write
    // surfaces at the helper call, where failureOf can catch it as text. Materials made here all
    // use unit id 1 and category id 1.
    qint64 material(const QString& name, double price) {
        return await(
            repo.addMaterial(MaterialsCompanion::insert({.name = name, .price = price, .unitId = 1, .categoryId = 1})));
    }
    // Each (material id, coefficient) pair becomes one line with no price snapshot given; the test
    // below shows the snapshot is taken from the material's price at save time. The SNI code
    // copies the code, and an empty list yields an analysis with no lines.
    qint64 analysis(const QString& code, const QString& name, const QList<std::pair<qint64, double>>& lines) {
        QList<AnalysisItemsCompanion> items;
        for (const auto& [m, coefficient] : lines)
            items << AnalysisItemsCompanion{.materialId = m, .coefficient = coefficient};
        return await(
            repo.createAnalysis(AnalysesCompanion::insert({.code = code, .sniCode = code, .name = name}), items));
    }
    qint64 client(const QString& name) { return await(repo.addClient(ClientsCompanion::insert({.name = name}))); }
    qint64 project(qint64 clientId) {
        // Every project made here has the same name; tests tell projects apart by id only.
        return await(repo.createProject(ProjectsCompanion::insert({.name = "Rumah", .clientId = clientId})));
    }
    // Defaults give volume 1.0 and no section, so a plain task(p, a) is one ungrouped unit.
    qint64 task(qint64 projectId, qint64 analysisId, double volume = 1.0, std::optional<qint64> group = {}) {
        return await(repo.addProjectTask(ProjectTasksCompanion::insert(
            {.projectId = projectId, .analysisId = analysisId, .groupId = group, .volume = volume})));
    }
    // Counts rows straight from the table through a raw session, bypassing the repository's joined
    // reads, so a test can see rows those reads hide. The table name goes through orm::quoted
    // before it is spliced into the SQL.
    int count(const QString& table) {
        return await(db->run([table](orm::Session& s) {
            return int(
                std::get<qint64>(s.query("SELECT COUNT(*) FROM " + orm::quoted(table)).first().values().first()));
        }));
    }
};

// Keeps the order of the list it is given, so a comparison against it checks order as well as
// membership.
QList<qint64> taskIds(const QList<ProjectTaskWithAnalysis>& tasks) {
    QList<qint64> ids;
    for (const auto& t : tasks) ids << t.task.id;
    return ids;
}

}  // namespace

class TestRabRepository : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Incremented before use, so successive calls give repo1.db, repo2.db and so on. Every data
    // row of a data-driven test therefore gets an untouched file inside dir_.
    int n_ = 0;
    QString fresh() { return dir_.filePath(QString("repo%1.db").arg(++n_)); }

private slots:
    void pricesAndSnapshots();
    void atomicWrites_data();
    void atomicWrites();
    void companyProfileIsOneRow();
    void deletesLeaveOrphansOut_data();
    void deletesLeaveOrphansOut();
    void projectTasksAndSections();
    void templates_data();
    void templates();
    void builtInTemplates();
    void errors();
    void providers();
    void setReadsOfManyAnalysesAndProjects();
};

// One unit is 2 × 10000 + 0.5 × 3000 = 21500. After Semen goes to 12000 the total becomes 24000 +
// 1500 = 25500, while the stored snapshots keep 10000.
void TestRabRepository::pricesAndSnapshots() {
    Fixture f(fresh());
    const qint64 semen = f.material("Semen", 10000.0);
    const qint64 pasir = f.material("Pasir", 3000.0);
    const qint64 a = f.analysis("A.1", "Beton", {{semen, 2.0}, {pasir, 0.5}});
    const qint64 empty = f.analysis("A.2", "Kosong", {});

    auto detail = await(f.repo.getAnalysisDetail(a));
    QCOMPARE(detail.total, 21500.0);
    QCOMPARE(detail.items.size(), 2);
    QCOMPARE(detail.items[0].subtotal, 20000.0);
    QCOMPARE(detail.items[0].item.materialPriceSnapshot, 10000.0);
    QCOMPARE(detail.items[1].item.materialPriceSnapshot, 3000.0);
    QCOMPARE(await(f.repo.getAnalysisPrice(a)), 21500.0);
    // An analysis with no lines totals 0 rather than failing.
    QCOMPARE(await(f.repo.getAnalysisDetail(empty)).total, 0.0);
    // Kept so the check after the second save can show the lines were replaced rather than edited
    // in place.
    const QList<qint64> oldIds{detail.items[0].item.id, detail.items[1].item.id};

    // The total follows the price; the snapshots stay.
    QVERIFY(await(f.repo.updateMaterial(
        RabMaterial{.id = semen, .name = "Semen", .price = 12000.0, .unitId = 1, .categoryId = 1})));
    detail = await(f.repo.getAnalysisDetail(a));
    QCOMPARE(detail.total, 25500.0);
    QCOMPARE(detail.items[0].subtotal, 24000.0);
    QCOMPARE(detail.items[0].item.materialPriceSnapshot, 10000.0);

    // Saving again retakes every snapshot and gives new item ids.
    QList<AnalysisItemsCompanion> lines;
    for (const auto& l : detail.items)
        lines << AnalysisItemsCompanion{.materialId = l.material.id, .coefficient = l.item.coefficient};
    // Only the name is set in the companion; the code still reads A.1 afterwards, so absent fields
    // are left untouched. The lines are rebuilt from the current detail, which is why the new
    // snapshot for Semen is 12000.
    await(f.repo.updateAnalysis(a, AnalysesCompanion{.name = "Beton K-225"}, lines));
    detail = await(f.repo.getAnalysisDetail(a));
    QCOMPARE(detail.analysis.name, QString("Beton K-225"));
    QCOMPARE(detail.analysis.code, QString("A.1"));
    QCOMPARE(detail.items[0].item.materialPriceSnapshot, 12000.0);
    QCOMPARE(detail.items[1].item.materialPriceSnapshot, 3000.0);
    QVERIFY(!oldIds.contains(detail.items[0].item.id) && !oldIds.contains(detail.items[1].item.id));
    // Still two rows, so the old lines were removed, not kept alongside the new ones.
    QCOMPARE(f.count("analysis_items"), 2);

    // Analyses come back in creation order: A.1 with its 25500 total, then the empty A.2.
    const auto all = await(f.repo.getAllAnalysisDetails());
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].total, 25500.0);
    QCOMPARE(all[1].items.size(), 0);
}

// Each row names one refused write and the exact failure text it must give. The last text names
// analysisId 3: two analyses already exist, and the new one had taken id 3 before its line was
// refused.
void TestRabRepository::atomicWrites_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("error");
    QTest::newRow("create with a missing material") << "create-missing-material"
                                                    << "Data tidak ditemukan di tabel materials";
    QTest::newRow("update to a duplicate code") << "update-duplicate-code"
                                                << "UNIQUE constraint failed: analyses.code";
    QTest::newRow("update with a missing material") << "update-missing-material"
                                                    << "Data tidak ditemukan di tabel materials";
    QTest::newRow("update of a deleted analysis") << "update-deleted"
                                                  << "Data tidak ditemukan di tabel analyses";
    QTest::newRow("item without coefficient")
        << "create-no-coefficient"
        << "Sorry, AnalysisItemsCompanion(id: Value.absent(), analysisId: Value(3), materialId: Value(1), coefficient: "
           "Value.absent(), materialPriceSnapshot: Value(10000.0)) cannot be used for that because: \n• coefficient: "
           "This value was required, but isn't present\n";
}

// Two analyses with one line each are read before the write and compared after it, field by field,
// so any partial change to analyses or lines fails the test.
void TestRabRepository::atomicWrites() {
    QFETCH(QString, operation);
    QFETCH(QString, error);
    Fixture f(fresh());
    const qint64 semen = f.material("Semen", 10000.0);
    const qint64 a = f.analysis("A.1", "Beton", {{semen, 2.0}});
    f.analysis("A.2", "Plester", {{semen, 1.0}});
    const auto before = await(f.repo.getAllAnalysisDetails());
    QString got;
    if (operation == "create-missing-material") {
        // The Semen line is valid and id 404 matches no material, so a write that was not
        // all-or-nothing would leave A.3 with one line.
        got = failureOf([&] { f.analysis("A.3", "Baru", {{semen, 1.0}, {404, 1.0}}); });
    } else if (operation == "update-duplicate-code") {
        got = failureOf([&] {
            // A.2 is already used by the other analysis, so the unique code is refused; the line
            // with coefficient 9 must not replace a's line either.
            await(f.repo.updateAnalysis(a, AnalysesCompanion{.code = "A.2"},
                                        {{.materialId = semen, .coefficient = 9.0}}));
        });
    } else if (operation == "update-missing-material") {
        got = failureOf([&] {
            await(f.repo.updateAnalysis(a, AnalysesCompanion{.name = "X"}, {{.materialId = 404, .coefficient = 1.0}}));
        });
    } else if (operation == "update-deleted") {
        // This delete succeeds, so in this case only A.2 remains and the update must fail on the
        // missing analysis.
        await(f.repo.deleteAnalysis(a));
        got = failureOf(
            [&] { await(f.repo.updateAnalysis(a, AnalysesCompanion{}, {{.materialId = semen, .coefficient = 1.0}})); });
    } else {
        // The item omits its coefficient, which the companion check refuses while A.3 is being
        // created.
        got = failureOf([&] {
            await(f.repo.createAnalysis(AnalysesCompanion::insert({.code = "A.3", .sniCode = "A.3", .name = "Baru"}),
                                        {{.materialId = semen}}));
        });
    }
    QCOMPARE(got, error);
    const auto after = await(f.repo.getAllAnalysisDetails());
    const int expected = operation == "update-deleted" ? 1 : 2;
    QCOMPARE(after.size(), expected);
    QCOMPARE(f.count("analysis_items"), expected);
    for (int i = 0; i < after.size(); ++i) {
        // When a was deleted, after[0] is the second analysis, so the index into before shifts by
        // one.
        const auto& old = before[operation == "update-deleted" ? i + 1 : i];
        QCOMPARE(after[i].analysis, old.analysis);
        // Whole item records are compared, ids and snapshots included, so lines recreated with the
        // same values would still fail.
        QCOMPARE(after[i].items[0].item, old.items[0].item);
    }
}

// The profile table keeps one row: each save replaces it with a new row, a new id and a count of
// 1.
void TestRabRepository::companyProfileIsOneRow() {
    Fixture f(fresh());
    QVERIFY(!await(f.repo.getCompanyProfile()).has_value());
    await(f.repo.saveCompanyProfile(CompaniesCompanion::insert({.name = "CV Satu", .ppnRate = 12.0})));
    const qint64 firstId = await(f.repo.getCompanyProfile())->id;
    await(f.repo.saveCompanyProfile(
        CompaniesCompanion::insert({.name = "CV Dua", .email = std::optional<QString>("a@b.id")})));
    const auto profile = await(f.repo.getCompanyProfile());
    QCOMPARE(f.count("companies"), 1);
    QVERIFY(profile->id != firstId);
    QCOMPARE(profile->name, QString("CV Dua"));
    // The first save set 12, but the second companion leaves the rate absent, so the column
    // default of 11 applies rather than the old value.
    QCOMPARE(profile->ppnRate, 11.0);  // absent columns fall back to their defaults
    QCOMPARE(profile->email, std::optional<QString>("a@b.id"));
    // A refused save keeps the old profile.
    QVERIFY(!failureOf([&] {
                 await(f.repo.saveCompanyProfile(CompaniesCompanion{.phone = std::optional<QString>("1")}));
             }).isEmpty());
    QCOMPARE(await(f.repo.getCompanyProfile())->name, QString("CV Dua"));
}

void TestRabRepository::deletesLeaveOrphansOut_data() {
    QTest::addColumn<QString>("deleted");
    QTest::newRow("client") << "client";
    QTest::newRow("analysis") << "analysis";
    QTest::newRow("section") << "section";
    QTest::newRow("project") << "project";
    QTest::newRow("material") << "material";
    QTest::newRow("category") << "category";
}

// Setup: cat holds Semen, while Pasir uses category 1; a1 uses both materials and a2 only Pasir.
// p1 has sections g1 and g2 holding t1 and t2, p2 has the ungrouped t3, and t1 has one progress
// row.
void TestRabRepository::deletesLeaveOrphansOut() {
    QFETCH(QString, deleted);
    Fixture f(fresh());
    const qint64 cat = await(f.repo.addCategory(CategoriesCompanion::insert({.name = "Material"})));
    const qint64 semen = await(f.repo.addMaterial(
        MaterialsCompanion::insert({.name = "Semen", .price = 1000.0, .unitId = 1, .categoryId = cat})));
    const qint64 pasir = f.material("Pasir", 500.0);
    const qint64 a1 = f.analysis("A.1", "Beton", {{semen, 2.0}, {pasir, 1.0}});
    const qint64 a2 = f.analysis("A.2", "Plester", {{pasir, 1.0}});
    const qint64 c1 = f.client("Ani");
    const qint64 c2 = f.client("Budi");
    const qint64 p1 = f.project(c1);
    const qint64 p2 = f.project(c2);
    const qint64 g1 =
        await(f.repo.createProjectGroup(ProjectGroupsCompanion::insert({.projectId = p1, .name = "Persiapan"})));
    const qint64 g2 = await(
        f.repo.createProjectGroup(ProjectGroupsCompanion::insert({.projectId = p1, .name = "Beton", .order = 1})));
    const qint64 t1 = f.task(p1, a1, 1.0, g1);
    const qint64 t2 = f.task(p1, a2, 2.0, g2);
    const qint64 t3 = f.task(p2, a2);
    // Progress is written through the database directly, since the repository is not used for it
    // here.
    await(f.db->insert(f.db->projectProgress(),
                       ProjectProgressCompanion::insert({.taskId = t1, .week = 1, .progressPercent = 50.0})));

    if (deleted == "client") {
        // Deletes return the number of rows removed, so the repeat returns 0.
        QCOMPARE(await(f.repo.deleteClient(c1)), 1);
        QCOMPARE(await(f.repo.deleteClient(c1)), 0);
        const auto projects = await(f.repo.getAllProjects());
        QCOMPARE(projects.size(), 1);
        QCOMPARE(projects[0].client.name, QString("Budi"));
        QCOMPARE(failureOf([&] { await(f.repo.getProjectWithClient(p1)); }),
                 QString("Client proyek ini tidak ditemukan"));
        QCOMPARE(await(f.repo.getProjectWithClient(p2)).project.id, p2);
        QCOMPARE(f.count("projects"), 2);
    } else if (deleted == "analysis") {
        // t2 and t3 vanish from both lists, yet all three task rows stay. The count of 2 lines
        // shows a2's own line went with it while a1's two remain.
        await(f.repo.deleteAnalysis(a2));
        QCOMPARE(taskIds(await(f.repo.getProjectTasks(p1))), QList<qint64>{t1});
        QCOMPARE(taskIds(await(f.repo.getProjectTasks(p2))), QList<qint64>{});
        QCOMPARE(f.count("project_tasks"), 3);
        QCOMPARE(f.count("analysis_items"), 2);
    } else if (deleted == "section") {
        // t1 stays in the list with its section cleared and its volume kept, while t2 keeps g2.
        await(f.repo.deleteProjectGroup(g1));
        const auto tasks = await(f.repo.getProjectTasks(p1));
        QCOMPARE(taskIds(tasks), (QList<qint64>{t1, t2}));
        QCOMPARE(tasks[0].task.groupId, std::optional<qint64>());
        QCOMPARE(tasks[0].task.volume, 1.0);
        QCOMPARE(tasks[1].task.groupId, std::optional<qint64>(g2));
        const auto groups = await(f.repo.getProjectGroups(p1));
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0].id, g2);
    } else if (deleted == "project") {
        // Only the projects row goes: both sections and the progress row are still counted, but
        // p1's task list reads empty.
        await(f.repo.deleteProject(p1));
        QCOMPARE(taskIds(await(f.repo.getProjectTasks(p1))), QList<qint64>{});
        QCOMPARE(taskIds(await(f.repo.getProjectTasks(p2))), QList<qint64>{t3});
        QCOMPARE(f.count("projects"), 1);
        QCOMPARE(f.count("project_groups"), 2);
        QCOMPARE(f.count("project_progress"), 1);
        QVERIFY(!failureOf([&] { await(f.repo.getProjectWithClient(p1)); }).isEmpty());
    } else if (deleted == "material") {
        // The Semen line stays in the table (3 lines) but drops out of reads, so a1 totals 1.0 ×
        // 500 = 500 and t1's unit price follows.
        QCOMPARE(await(f.repo.deleteMaterial(semen)), 1);
        const auto detail = await(f.repo.getAnalysisDetail(a1));
        QCOMPARE(detail.items.size(), 1);
        QCOMPARE(detail.total, 500.0);
        QCOMPARE(await(f.repo.getProjectTasks(p1))[0].unitPrice, 500.0);
        QCOMPARE(f.count("analysis_items"), 3);
    } else {
        // The category row is gone and a second delete or an update finds nothing, while the
        // material keeps pointing at its old id.
        QCOMPARE(await(f.repo.deleteCategory(cat)), 1);
        QCOMPARE(await(f.repo.deleteCategory(cat)), 0);
        QVERIFY(!await(f.repo.updateCategory(Category{.id = cat, .name = "Hilang"})));
        QCOMPARE(await(f.repo.getAllMaterials())[0].categoryId, cat);
        QCOMPARE(await(f.repo.getAllCategories()).size(), 0);
    }
}

// a costs 2 × Semen per unit and b has no lines. Tasks are added before the price change so their
// snapshots use the old price.
void TestRabRepository::projectTasksAndSections() {
    Fixture f(fresh());
    const qint64 semen = f.material("Semen", 10000.0);
    const qint64 a = f.analysis("A.1", "Beton", {{semen, 2.0}});
    const qint64 b = f.analysis("A.2", "Kosong", {});
    const qint64 p = f.project(f.client("Ani"));
    QCOMPARE(await(f.repo.getProjectTasks(p)).size(), 0);
    const qint64 t1 = f.task(p, b, 3.0);
    const qint64 t2 = f.task(p, a, 2.5);
    const qint64 t3 = f.task(p, a, 1.0);
    // Updating an id with no row returns false instead of failing.
    QVERIFY(
        !await(f.repo.updateMaterial(RabMaterial{.id = 999, .name = "x", .price = 1, .unitId = 1, .categoryId = 1})));
    await(f.repo.updateMaterial(
        RabMaterial{.id = semen, .name = "Semen", .price = 11000.0, .unitId = 1, .categoryId = 1}));

    auto tasks = await(f.repo.getProjectTasks(p));
    QCOMPARE(taskIds(tasks), (QList<qint64>{t1, t2, t3}));
    // b has no lines, so its unit price is 0. For t2 the current price is 2 × 11000 = 22000, while
    // the snapshot kept 2 × 10000 = 20000.
    QCOMPARE(tasks[0].unitPrice, 0.0);
    QCOMPARE(tasks[1].unitPrice, 22000.0);               // current price
    QCOMPARE(tasks[1].task.unitPriceSnapshot, 20000.0);  // price when added
    QCOMPARE(tasks[1].analysis.code, QString("A.1"));

    // A replace writes the record back, snapshot included.
    QVERIFY(await(f.repo.updateProjectTask(tasks[1].task.copyWith({.volume = 4.0}))));
    tasks = await(f.repo.getProjectTasks(p));
    QCOMPARE(tasks[1].task.volume, 4.0);
    QCOMPARE(tasks[1].task.unitPriceSnapshot, 20000.0);

    const qint64 g1 =
        await(f.repo.createProjectGroup(ProjectGroupsCompanion::insert({.projectId = p, .name = "Dua", .order = 1})));
    // With no order given this section sorts first. The two order-1 sections then follow by
    // creation, giving g2, g1, g3.
    const qint64 g2 = await(f.repo.createProjectGroup(ProjectGroupsCompanion::insert({.projectId = p, .name = "Nol"})));
    const qint64 g3 =
        await(f.repo.createProjectGroup(ProjectGroupsCompanion::insert({.projectId = p, .name = "Satu", .order = 1})));
    QList<qint64> order;
    for (const auto& g : await(f.repo.getProjectGroups(p))) order << g.id;
    QCOMPARE(order, (QList<qint64>{g2, g1, g3}));
    QVERIFY(await(f.repo.updateProjectGroup(ProjectGroup{.id = g1, .projectId = p, .name = "Dua!", .order = 1})));

    // Moves return rows affected: 1 for t1, with std::nullopt clearing its section, and 0 for an
    // unknown task.
    QCOMPARE(await(f.repo.moveTaskToGroup(t1, g1)), 1);
    QCOMPARE(await(f.repo.getProjectTasks(p))[0].task.groupId, std::optional<qint64>(g1));
    QCOMPARE(await(f.repo.moveTaskToGroup(t1, std::nullopt)), 1);
    QCOMPARE(await(f.repo.getProjectTasks(p))[0].task.groupId, std::optional<qint64>());
    QCOMPARE(await(f.repo.moveTaskToGroup(999, g1)), 0);
    QCOMPARE(await(f.repo.deleteProjectTask(t3)), 1);
    QCOMPARE(await(f.repo.deleteProjectTask(t3)), 0);

    // Editing a project keeps its id, creation time, start date and duration.
    const auto before = await(f.repo.getProjectWithClient(p));
    const qint64 other = f.client("Budi");
    QVERIFY(await(f.repo.updateProject(before.project.copyWith({.name = "Gedung", .clientId = other}))));
    const auto after = await(f.repo.getProjectWithClient(p));
    // Whole records are compared, so any field the update touched beyond name and client fails
    // here.
    QCOMPARE(after.project, before.project.copyWith({.name = "Gedung", .clientId = other}));
    QCOMPARE(after.client.name, QString("Budi"));
}

void TestRabRepository::templates_data() {
    QTest::addColumn<QString>("scenario");
    QTest::newRow("bathroom") << "bathroom";
    QTest::newRow("nothing matches") << "nothing";
    QTest::newRow("forced failure") << "failure";
}

void TestRabRepository::templates() {
    QFETCH(QString, scenario);
    Fixture f(fresh());
    const qint64 semen = f.material("Semen", 10000.0);
    const qint64 keramik = f.material("Keramik", 5000.0);
    const qint64 client = f.client("Ani");
    if (scenario != "nothing") {
        f.analysis("B.1", "Pekerjaan bongkaran dinding bata", {{semen, 0.5}});
        f.analysis("B.2", "Pasang KERAMIK LANTAI 40x40", {{keramik, 2.0}});
        f.analysis("B.3", "Pasang Keramik Lantai 30x30", {{keramik, 1.0}});  // a later match is not taken
        f.analysis("B.4", "Lapisan kedap air", {});
        f.analysis("B.5", "Pasang kran air", {{semen, 0.1}});
    }
    const ProjectTemplate& bathroom = kDefaultTemplates[1];
    QCOMPARE(bathroom.id, QString("renovasi_kamar_mandi"));
    // The trigger aborts every task insert, so the template build fails at its first task. The
    // zero counts then show the project and sections written before it were undone too.
    if (scenario == "failure")
        await(f.db->customStatement(
            "CREATE TRIGGER no_tasks BEFORE INSERT ON project_tasks BEGIN SELECT RAISE(ABORT, 'tugas ditolak'); END"));

    if (scenario == "failure") {
        QCOMPARE(failureOf([&] { await(f.repo.createProjectFromTemplate(client, bathroom)); }),
                 QString("tugas ditolak"));
        QCOMPARE(f.count("projects"), 0);
        QCOMPARE(f.count("project_groups"), 0);
        QCOMPARE(f.count("project_tasks"), 0);
        return;
    }
    const qint64 p = await(f.repo.createProjectFromTemplate(client, bathroom));
    const auto project = await(f.repo.getProjectWithClient(p));
    QCOMPARE(project.project.name, QString("Template: Renovasi Kamar Mandi"));
    QCOMPARE(project.project.durationWeeks, 4);
    QCOMPARE(project.client.id, client);
    const auto groups = await(f.repo.getProjectGroups(p));
    QCOMPARE(groups.size(), 3);
    QStringList names;
    for (int i = 0; i < groups.size(); ++i) {
        // Sections take their template position as order, starting at 0.
        QCOMPARE(groups[i].order, i);
        names << groups[i].name;
    }
    QCOMPARE(names,
             (QStringList{"Pekerjaan Persiapan & Bongkaran", "Pekerjaan Lantai & Dinding", "Sanitair & Aksesoris"}));
    const auto tasks = await(f.repo.getProjectTasks(p));
    // With no matching analysis the project and its sections are still made, just without tasks.
    if (scenario == "nothing") {
        QCOMPARE(tasks.size(), 0);
        return;
    }
    // Keywords in order; unmatched ones ("Bongkaran Keramik Lantai", "Keramik Dinding", "Kloset
    // Duduk", "Floor Drain") are skipped.
    QStringList got;
    // Each task is shown as code@offset, where the offset is its section id minus the first
    // section's id; the sections here were created one after another.
    for (const auto& t : tasks)
        got << t.analysis.code + "@" + QString::number(t.task.groupId.value_or(-1) - groups[0].id);
    // B.1 lands in the first section, B.4 and B.2 in the second, and B.5 in the third.
    QCOMPARE(got, (QStringList{"B.1@0", "B.4@1", "B.2@1", "B.5@2"}));
    // tasks[0] is B.1: 0.5 × 10000 = 5000. tasks[2] is B.2: 2 × 5000 = 10000, at volume 1 for week
    // 1 only.
    QCOMPARE(tasks[0].task.unitPriceSnapshot, 5000.0);
    QCOMPARE(tasks[2].task.unitPriceSnapshot, 10000.0);
    QCOMPARE(tasks[2].task.volume, 1.0);
    QCOMPARE(tasks[2].task.startWeek, 1);
    QCOMPARE(tasks[2].task.endWeek, 1);
}

// Reads the built-in template constants alone, with no database, checking ids, section counts,
// task counts and that every task has volume 1.
void TestRabRepository::builtInTemplates() {
    QStringList ids;
    QList<int> groups;
    int tasks = 0;
    for (const auto& t : kDefaultTemplates) {
        ids << t.id;
        groups << int(t.groups.size());
        for (const auto& g : t.groups)
            for (const auto& task : g.tasks) {
                QCOMPARE(task.volume, 1.0);
                ++tasks;
            }
    }
    QCOMPARE(ids, (QStringList{"pagar_minimalis", "renovasi_kamar_mandi", "atap_baja_ringan"}));
    QCOMPARE(groups, (QList<int>{4, 3, 1}));
    // Three templates with 9, 8 and 4 tasks, 21 in all.
    QCOMPARE(tasks, 9 + 8 + 4);
    QCOMPARE(kDefaultTemplates[2].groups[0].tasks[2].keyword, QString("Bunbungan Genteng Metal"));
    QCOMPARE(kDefaultTemplates[2].description,
             QString("Sudah termasuk rangka baja ringan, atap genteng metal & bubungan."));
}

// Each check gives the exact text a caller would see for a refused or missing row.
void TestRabRepository::errors() {
    const QString path = fresh();
    {
        // A task without an analysis fails before any statement: the file is never even opened.
        Fixture f(path);
        auto result = f.repo.addProjectTask(ProjectTasksCompanion{.projectId = 1, .volume = 1.0});
        QVERIFY(result.isFinished());
        QCOMPARE(failureOf([&] { await(result); }), QString("Tugas proyek harus memakai analisa (analysisId kosong)"));
        QVERIFY(!QFile::exists(path));
        await(f.repo.addUnit(UnitsCompanion::insert({.name = "m2"})));
        QCOMPARE(failureOf([&] { await(f.repo.addUnit(UnitsCompanion::insert({.name = "m2"}))); }),
                 QString("UNIQUE constraint failed: units.name"));
        await(f.repo.addCategory(CategoriesCompanion::insert({.name = "Upah"})));
        QCOMPARE(failureOf([&] { await(f.repo.addCategory(CategoriesCompanion::insert({.name = "Upah"}))); }),
                 QString("UNIQUE constraint failed: categories.name"));
        QCOMPARE(await(f.repo.getAllUnits()).size(), 1);
        QCOMPARE(failureOf([&] { await(f.repo.getAnalysisDetail(5)); }),
                 QString("Data tidak ditemukan di tabel analyses"));
        QCOMPARE(failureOf([&] { await(f.repo.getProjectWithClient(5)); }), QString("Proyek tidak ditemukan"));
        // A keyword's % and _ are LIKE wildcards, and the keyword is never part of the SQL text.
        f.analysis("K.1", "Galian tanah", {});
        // The underscore matches any single character, and the match ignores letter case, so
        // g_lian finds Galian.
        QCOMPARE(await(f.repo.findAnalysisByKeyword("g_lian"))->code, QString("K.1"));
        QVERIFY(!await(f.repo.findAnalysisByKeyword("'; DROP TABLE analyses; --")).has_value());
        QCOMPARE(await(f.repo.getAllAnalyses()).size(), 1);
    }
}

void TestRabRepository::providers() {
    // The provider's database lives at this fixed file in the user's documents folder; removing it
    // first makes the existence check meaningful.
    const QString file = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/tarsimo.db";
    QFile::remove(file);
    {
        state::Scope scope;
        auto repo = scope.read(rabRepositoryProvider);
        // Reads in the same scope return the same instance.
        QCOMPARE(scope.read(rabRepositoryProvider), repo);
        auto db = scope.read(databaseProvider);
        QCOMPARE(scope.read(databaseProvider), db);
        // Building the repository and database does not create the file; the first write does, and
        // the file stays after the scope ends.
        QVERIFY(!QFile::exists(file));  // built without touching the file
        await(repo->addUnit(UnitsCompanion::insert({.name = "kg"})));
        QCOMPARE(await(db->select(db->units())).size(), 1);
    }
    QVERIFY(QFile::exists(file));
    QFile::remove(file);
}

// The reads that serve reports and the dashboard in one go give what the one-by-one reads give:
// lines in their order with current prices, each requested analysis in the requested order,
// and per project the tasks the project's list shows (a task whose analysis is gone is out).
void TestRabRepository::setReadsOfManyAnalysesAndProjects() {
    Fixture f(fresh());
    const qint64 semen = f.material("Semen", 10000.0);
    const qint64 pasir = f.material("Pasir", 3000.0);
    const qint64 beton = f.analysis("A.1", "Beton", {{semen, 2.0}, {pasir, 0.5}});
    const qint64 galian = f.analysis("A.2", "Galian", {{pasir, 1.5}});
    const qint64 kosong = f.analysis("A.3", "Kosong", {});
    // Lines of different analyses interleaved in the table.
    await(f.repo.updateAnalysis(beton, AnalysesCompanion{},
                                {AnalysisItemsCompanion{.materialId = pasir, .coefficient = 0.5},
                                 AnalysisItemsCompanion{.materialId = semen, .coefficient = 2.0}}));

    // Ids may repeat and come in any order; the result has one detail per id in the order asked,
    // beton twice.
    const auto details = await(f.repo.getAnalysisDetails({galian, beton, kosong, beton}));
    QCOMPARE(details.size(), 4);
    QCOMPARE(details[0].analysis.name, QString("Galian"));
    // 1.5 × 3000 = 4500.
    QCOMPARE(details[0].total, 4500.0);
    QCOMPARE(details[1].analysis.name, QString("Beton"));
    QCOMPARE(details[1].items.size(), 2);
    QCOMPARE(details[1].items[0].material.name, QString("Pasir"));  // line order as stored
    QCOMPARE(details[1].items[1].subtotal, 20000.0);
    QCOMPARE(details[1].total, 21500.0);
    QCOMPARE(details[2].items.size(), 0);
    QCOMPARE(details[2].total, 0.0);
    QCOMPARE(details[3].total, 21500.0);
    QVERIFY(await(f.repo.getAnalysisDetails({})).isEmpty());
    // A missing analysis fails the whole read with the text a read of that one analysis gives.
    const QString missing = failureOf([&] { await(f.repo.getAnalysisDetail(99)); });
    QVERIFY(!missing.isEmpty());
    // One bad id among good ones fails the whole read with the single-read text.
    QCOMPARE(failureOf([&] { await(f.repo.getAnalysisDetails({galian, 99})); }), missing);
    const auto all = await(f.repo.getAllAnalysisDetails());
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].items[0].material.name, QString("Pasir"));
    QCOMPARE(all[0].total, 21500.0);
    QCOMPARE(all[1].total, 4500.0);

    const qint64 c = f.client("Budi");
    const qint64 p1 = f.project(c), p2 = f.project(c), empty = f.project(c);
    f.task(p1, beton, 2.0);   // snapshot 21,500
    f.task(p1, galian, 3.0);  // snapshot 4,500
    f.task(p2, galian, 10.0);
    const qint64 orphan = f.task(p2, kosong, 5.0);
    // The orphan gets snapshot 1000 and its analysis is deleted behind the repository's back, so 5
    // × 1000 must not count. p2 = 10 × 4500 = 45000 and p1 = 43000 + 13500 = 56500, while a
    // project with no tasks has no entry.
    await(f.db->customStatement("UPDATE project_tasks SET unit_price_snapshot = 1000 WHERE id = ?", {orphan}));
    await(f.db->customStatement("DELETE FROM analyses WHERE id = ?", {kosong}));
    const auto totals = await(f.repo.getProjectSnapshotTotals());
    QCOMPARE(totals.value(p1), 2.0 * 21500.0 + 3.0 * 4500.0);
    QCOMPARE(totals.value(p2), 45000.0);
    QVERIFY(!totals.contains(empty));
}

// Builds main around a non-GUI Qt application, enough for these database tests.
QTEST_GUILESS_MAIN(TestRabRepository)
#include "test_rab_repository.moc"
