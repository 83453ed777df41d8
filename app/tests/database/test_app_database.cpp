// The application database over real files: creation, upgrades, whole-database operations and
// the behaviour of the worker (order, close, several connections on one file).
#include "core/database/app_database.h"
#include "test_util.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStandardPaths>
#include <QtTest>

using namespace venkora;

namespace {

// The version at which a column or table first appeared; everything else is in every version.
int columnSince(const QString& table, const QString& column) {
    // Keys are "table.column"; any pair not listed maps to 0, so it exists in every version. For
    // example, writing a version 5 file leaves out analyses.sni_code (6) but keeps
    // analysis_items.material_price_snapshot (5).
    static const QHash<QString, int> since{{"project_tasks.unit_price_snapshot", 4},
                                           {"analysis_items.material_price_snapshot", 5},
                                           {"analyses.sni_code", 6},
                                           {"companies.ppn_rate", 7},
                                           {"companies.overhead_rate", 7},
                                           {"analyses.unit_id", 8},
                                           {"project_tasks.group_id", 9},
                                           {"projects.start_date", 10},
                                           {"projects.duration_weeks", 10},
                                           {"project_tasks.start_week", 10},
                                           {"project_tasks.end_week", 10},
                                           {"analyses.is_new_update", 11}};
    // The default of 0 means a column that is not listed passes every `<= version` check in
    // writeOldFile, for any version from 1 up.
    return since.value(table + "." + column, 0);
}
int tableSince(const QString& table) {
    // Tables not listed exist from version 1 on. A version 2 file therefore gets clients but not
    // companies (3), project_groups (9) or project_progress (10).
    static const QHash<QString, int> since{
        {"clients", 2}, {"companies", 3}, {"project_groups", 9}, {"project_progress", 10}};
    return since.value(table, 0);
}

// Writes a file as an older version of the program left it, with one row in each table.
void writeOldFile(const QString& path, int version) {
    // Builds each table from the current table list, dropping those tables and columns that are
    // newer than `version`, so the file has the shape that the two maps give to that version.
    RawFile raw(path);
    for (const orm::TableInfo* t : AppDatabaseBase::allTables()) {
        if (tableSince(t->name()) > version) continue;
        // In version 1, projects had only id and name. client_id and created_at are not in
        // columnSince, so the general path would add them; the old table is therefore written out
        // by hand.
        if (t->name() == "projects" && version < 2) {
            raw.exec(
                R"(CREATE TABLE "projects" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL))");
            continue;
        }
        // c.definition() gives the full column text, such as the type, NOT NULL, DEFAULT and
        // REFERENCES, so each old column carries the same constraints as the current one.
        QStringList defs;
        for (const auto& c : t->columns())
            if (columnSince(t->name(), c.name) <= version) defs << c.definition();
        raw.exec("CREATE TABLE " + orm::quoted(t->name()) + " (" + defs.join(", ") + ")");
    }
    // One row per table that the upgrades must carry over. Every id starts at 1, which is why the
    // materials and items rows can refer to unit, category, analysis and material 1.
    raw.exec(R"(INSERT INTO units (name) VALUES ('kg'))");
    raw.exec(R"(INSERT INTO categories (name) VALUES ('Material'))");
    raw.exec(R"(INSERT INTO materials (name, price, unit_id, category_id) VALUES ('Semen', 1000.0, 1, 1))");
    // sni_code exists only from version 6 on, so older files get an analysis without it. The
    // upgrade then has to fill it, and upgradesOlderFiles expects the code 'A.1' there.
    raw.exec(version >= 6 ? R"(INSERT INTO analyses (code, sni_code, name) VALUES ('A.1', 'S.1', 'Galian'))"
                          : R"(INSERT INTO analyses (code, name) VALUES ('A.1', 'Galian'))");
    raw.exec(R"(INSERT INTO analysis_items (analysis_id, material_id, coefficient) VALUES (1, 1, 2.0))");
    // clients arrived in version 2, so only from then on can a project name its client. created_at
    // is a fixed number of seconds that upgradesOlderFiles reads back.
    if (version >= 2) {
        raw.exec(R"(INSERT INTO clients (name) VALUES ('Budi'))");
        raw.exec(R"(INSERT INTO projects (name, client_id, created_at) VALUES ('Rumah', 1, 1700000000))");
    } else {
        // A version 1 project gets id 7 so that, after the upgrade, a new project's id can be
        // checked against the id that the surviving task still refers to.
        raw.exec(R"(INSERT INTO projects (id, name) VALUES (7, 'Lama'))");
    }
    raw.exec(version >= 2 ? R"(INSERT INTO project_tasks (project_id, analysis_id, volume) VALUES (1, 1, 3.0))"
                          : R"(INSERT INTO project_tasks (project_id, analysis_id, volume) VALUES (7, 1, 3.0))");
    // companies exists from version 3 on, and upgradesOlderFiles expects its row to gain the
    // default rates.
    if (version >= 3) raw.exec(R"(INSERT INTO companies (name) VALUES ('CV Maju'))");
    // user_version is written last. It is the number from which AppDatabase starts its upgrade
    // steps.
    raw.exec(QString("PRAGMA user_version = %1").arg(version));
}

QStringList columnsOf(RawFile& raw, const QString& table) {
    // The column names come back sorted, so a comparison does not depend on the order of columns,
    // which can differ between an upgraded table and a fresh one.
    return raw.column("SELECT name FROM pragma_table_info('" + table + "') ORDER BY name");
}

}  // namespace

class TestAppDatabase : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Every test names its own file inside dir_, which is a temporary folder that lives as long as
    // the test object. Tests that use different names never share a file.
    QString file(const QString& name) { return dir_.filePath(name); }

private slots:
    void createsTablesWithExactText_data();
    void createsTablesWithExactText();
    void upgradesOlderFiles_data();
    void upgradesOlderFiles();
    void failedUpgradeChangesNothingAndSticks();
    void refusedWriteMessage_data();
    void refusedWriteMessage();
    void analysisPriceFollowsMaterialPrices();
    void clearAllDataKeepsVersionAndCounters();
    void constructAndCloseCreatesNoFile();
    void defaultFileIsInDocuments();
    void commitSeenBySecondDatabase();
    void unawaitedWritesRunInOrder();
    void requestAfterCloseFails();
    void constraintErrorsKeepSqliteText();
    void indexesAtEveryOpening_data();
    void indexesAtEveryOpening();
};

// One row per table, holding the exact CREATE TABLE text that sqlite_master must keep for a new
// file. The text of every table starts with the same id column.
void TestAppDatabase::createsTablesWithExactText_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("sql");
    auto row = [](const char* t, const char* cols) {
        QTest::newRow(t) << QString(t) << QString("CREATE TABLE \"%1\" (%2)").arg(t, cols);
    };
    const char* id = R"("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )";
    row("units", qPrintable(QString(id) + R"("name" TEXT NOT NULL UNIQUE, "description" TEXT NULL)"));
    row("categories", qPrintable(QString(id) + R"("name" TEXT NOT NULL UNIQUE, "description" TEXT NULL)"));
    row("materials", qPrintable(QString(id) + R"("name" TEXT NOT NULL, "price" REAL NOT NULL, )"
                                              R"("unit_id" INTEGER NOT NULL REFERENCES units (id), )"
                                              R"("category_id" INTEGER NOT NULL REFERENCES categories (id))"));
    row("analyses",
        qPrintable(QString(id) + R"("code" TEXT NOT NULL UNIQUE, "sni_code" TEXT NOT NULL, "name" TEXT NOT NULL, )"
                                 R"("unit_id" INTEGER NULL REFERENCES units (id), )"
                                 R"("is_new_update" INTEGER NOT NULL DEFAULT 0 CHECK ("is_new_update" IN (0, 1)))"));
    row("analysis_items",
        qPrintable(QString(id) +
                   R"("analysis_id" INTEGER NOT NULL REFERENCES analyses (id), )"
                   R"("material_id" INTEGER NOT NULL REFERENCES materials (id), )"
                   R"("coefficient" REAL NOT NULL, "material_price_snapshot" REAL NOT NULL DEFAULT 0.0)"));
    row("clients", qPrintable(QString(id) + R"("name" TEXT NOT NULL, "phone" TEXT NULL, "address" TEXT NULL)"));
    row("projects",
        qPrintable(QString(id) +
                   R"("name" TEXT NOT NULL, "client_id" INTEGER NOT NULL REFERENCES clients (id), )"
                   R"("created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), )"
                   R"("start_date" INTEGER NULL, "duration_weeks" INTEGER NOT NULL DEFAULT 4)"));
    row("project_groups", qPrintable(QString(id) + R"("project_id" INTEGER NOT NULL REFERENCES projects (id), )"
                                                   R"("name" TEXT NOT NULL, "order" INTEGER NOT NULL DEFAULT 0)"));
    row("project_tasks",
        qPrintable(QString(id) + R"("project_id" INTEGER NOT NULL REFERENCES projects (id), )"
                                 R"("analysis_id" INTEGER NOT NULL REFERENCES analyses (id), )"
                                 R"("group_id" INTEGER NULL REFERENCES project_groups (id), "volume" REAL NOT NULL, )"
                                 R"("unit_price_snapshot" REAL NOT NULL DEFAULT 0.0, )"
                                 R"("start_week" INTEGER NOT NULL DEFAULT 1, "end_week" INTEGER NOT NULL DEFAULT 1)"));
    row("project_progress",
        qPrintable(QString(id) + R"("task_id" INTEGER NOT NULL REFERENCES project_tasks (id), )"
                                 R"("week" INTEGER NOT NULL, "progress_percent" REAL NOT NULL DEFAULT 0.0)"));
    row("companies", qPrintable(QString(id) + R"("name" TEXT NOT NULL, "address" TEXT NULL, "phone" TEXT NULL, )"
                                              R"("email" TEXT NULL, "ppn_rate" REAL NOT NULL DEFAULT 11.0, )"
                                              R"("overhead_rate" REAL NOT NULL DEFAULT 10.0)"));
}

void TestAppDatabase::createsTablesWithExactText() {
    QFETCH(QString, table);
    QFETCH(QString, sql);
    // Both statics are set only once per run, so the data rows share one file, and the database is
    // opened and closed only for the first row.
    static const QString path = file("fresh.db");
    static bool created = false;
    if (!created) {
        AppDatabase db(path);
        // A request is needed to make the file: constructAndCloseCreatesNoFile shows that
        // construction and close alone create nothing.
        await(db.customStatement("SELECT 1"));
        await(db.close());
        created = true;
    }
    RawFile raw(path);
    // 11 is the current schema version. It is also the number that every upgrade in
    // upgradesOlderFiles must reach.
    QCOMPARE(raw.scalar("PRAGMA user_version"), QString("11"));
    // Ordering by rowid gives the order in which the tables were created. The sqlite_sequence
    // table, which SQLite makes for AUTOINCREMENT, is left out.
    const QStringList order =
        raw.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence' ORDER BY rowid");
    QCOMPARE(order, QStringList({"units", "categories", "materials", "analyses", "analysis_items", "clients",
                                 "projects", "project_groups", "project_tasks", "project_progress", "companies"}));
    QCOMPARE(raw.scalar("SELECT sql FROM sqlite_master WHERE name = '" + table + "'"), sql);
    // A new file holds no rows, so creating it writes no reference data.
    QCOMPARE(raw.scalar("SELECT COUNT(*) FROM " + orm::quoted(table)), QString("0"));
}

void TestAppDatabase::upgradesOlderFiles_data() {
    QTest::addColumn<int>("version");
    // This covers every version from 1 to 10, plus 12, which is newer than the program. 11 is the
    // current version, so there is nothing to upgrade.
    for (int v = 1; v <= 10; ++v) QTest::newRow(qPrintable(QString("v%1").arg(v))) << v;
    QTest::newRow("v12") << 12;
}

void TestAppDatabase::upgradesOlderFiles() {
    QFETCH(int, version);
    const QString path = file(QString("old%1.db").arg(version));
    // A version-12 file is a current schema the program does not know about: no step runs.
    writeOldFile(path, version == 12 ? 11 : version);
    // The version 12 file is a version 11 file without companies. If any upgrade step ran,
    // companies could come back, so its absence at the end shows that none did.
    if (version == 12) {
        RawFile raw(path);
        raw.exec("DROP TABLE companies");
        raw.exec("PRAGMA user_version = 12");
    }
    {
        AppDatabase db(path);
        // The first request opens the file, so the upgrade runs before this select is answered.
        const auto analyses = await(db.select(db.analyses()));
        QCOMPARE(analyses.size(), 1);
        // Files from before version 6 had no sni_code, and after the upgrade it equals the code:
        // 'A.1' here, against 'S.1' in files that already stored one.
        QCOMPARE(analyses[0].sniCode, version >= 6 ? QString("S.1") : QString("A.1"));
        QCOMPARE(analyses[0].unitId, std::optional<qint64>());
        QCOMPARE(analyses[0].isNewUpdate, false);
        const auto items = await(db.select(db.analysisItems()));
        QCOMPARE(items.size(), 1);
        // Snapshot columns that the upgrade adds get their default of 0.0. So do start_week and
        // end_week, which get 1.
        QCOMPARE(items[0].materialPriceSnapshot, 0.0);
        const auto tasks = await(db.select(db.projectTasks()));
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks[0].unitPriceSnapshot, 0.0);
        QCOMPARE(tasks[0].groupId, std::optional<qint64>());
        QCOMPARE(tasks[0].startWeek, 1);
        QCOMPARE(tasks[0].endWeek, 1);
        const auto projects = await(db.select(db.projects()));
        // Versions 2 and later keep their project, with the new duration_weeks default of 4, no
        // start date, and the created_at value that writeOldFile stored.
        if (version >= 2) {
            QCOMPARE(projects.size(), 1);
            QCOMPARE(projects[0].durationWeeks, 4);
            QCOMPARE(projects[0].startDate, std::optional<QDateTime>());
            QCOMPARE(projects[0].createdAt.toSecsSinceEpoch(), 1700000000);
        } else {
            // The old projects are gone; a new one does not take the id the surviving task refers to.
            QCOMPARE(projects.size(), 0);
            // The upgrade drops the version 1 projects. If the table's counter began again at 1,
            // this id could end up equal to the old id 7 that the task still refers to.
            const qint64 id =
                await(db.insert(db.projects(), ProjectsCompanion::insert({.name = "Baru", .clientId = 1})));
            QVERIFY2(id > 7, qPrintable(QString::number(id)));
        }
        // The version 12 file has no companies table, so any read of it, or of the tables added
        // later, is skipped.
        if (version != 12) {
            const auto companies = await(db.select(db.companies()));
            QCOMPARE(companies.size(), version >= 3 ? 1 : 0);
            if (version >= 3) {
                QCOMPARE(companies[0].ppnRate, 11.0);
                QCOMPARE(companies[0].overheadRate, 10.0);
            }
            QCOMPARE(await(db.select(db.projectGroups())).size(), 0);
            QCOMPARE(await(db.select(db.projectProgress())).size(), 0);
        }
        await(db.close());
    }
    // The file is checked after close. The version must be 11, and each table must hold exactly
    // the current set of columns.
    RawFile raw(path);
    QCOMPARE(raw.scalar("PRAGMA user_version"), QString("11"));
    for (const orm::TableInfo* t : AppDatabaseBase::allTables()) {
        if (version == 12 && t->name() == "companies") {
            QCOMPARE(raw.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'companies'"), QString("0"));
            continue;
        }
        QStringList expected;
        for (const auto& c : t->columns()) expected << c.name;
        expected.sort();
        QCOMPARE(columnsOf(raw, t->name()), expected);
    }
}

// Version 5 to 7 adds columns to companies, which fails when companies is a view. The file then
// keeps version 5 and has no sni_code, even though that column's step (6) comes earlier, so the
// whole upgrade is undone together.
void TestAppDatabase::failedUpgradeChangesNothingAndSticks() {
    const QString path = file("view5.db");
    writeOldFile(path, 5);
    {
        RawFile raw(path);
        raw.exec("DROP TABLE companies");
        raw.exec("CREATE VIEW companies AS SELECT 1 AS id, 'x' AS name");
    }
    {
        AppDatabase db(path);
        // The upgrade error is the answer to the first request of any kind, here a plain select of
        // units.
        const QString first = failureOf([&] { await(db.select(db.units())); });
        QVERIFY2(first.contains("view"), qPrintable(first));
        // Sticky: the next request fails with the same error without running the upgrade again.
        QCOMPARE(failureOf([&] { await(db.select(db.units())); }), first);
    }
    RawFile raw(path);
    QCOMPARE(raw.scalar("PRAGMA user_version"), QString("5"));
    QVERIFY(!columnsOf(raw, "analyses").contains("sni_code"));
}

// `which` picks the kind of write that is refused. Each message lists every required column that
// is missing, one per line, after a dump of the companion's fields.
void TestAppDatabase::refusedWriteMessage_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("message");
    QTest::newRow("unit without name")
        << 0
        << QString(
               "Sorry, UnitsCompanion(id: Value.absent(), name: Value.absent(), description: Value(per meter)) "
               "cannot be used for that because: \n• name: This value was required, but isn't present\n");
    QTest::newRow("material without price and unit")
        << 1
        << QString(
               "Sorry, MaterialsCompanion(id: Value.absent(), name: Value(Pasir), price: Value.absent(), "
               "unitId: Value.absent(), categoryId: Value(2)) cannot be used for that because: \n"
               "• price: This value was required, but isn't present\n"
               "• unitId: This value was required, but isn't present\n");
    QTest::newRow("item without coefficient")
        << 2
        << QString(
               "Sorry, AnalysisItemsCompanion(id: Value.absent(), analysisId: Value(1), materialId: Value(1), "
               "coefficient: Value.absent(), materialPriceSnapshot: Value(0.5)) cannot be used for that because: \n"
               "• coefficient: This value was required, but isn't present\n");
}

void TestAppDatabase::refusedWriteMessage() {
    QFETCH(int, which);
    QFETCH(QString, message);
    // Each data row opens the same file again. The refused inserts write nothing, which is what
    // lets the final count of zero hold for every row.
    AppDatabase db(file("refused.db"));
    QString got;
    if (which == 0) {
        UnitsCompanion c{.description = "per meter"};
        got = failureOf([&] { await(db.insert(db.units(), c)); });
        // An update of present columns does not count as an insert and passes the check.
        QCOMPARE(await(db.update(db.units(), c, db.units().id.equals(99))), 0);
    } else if (which == 1) {
        // The category is given but price and unitId are not, so two lines are expected, in the
        // order in which the columns are declared.
        got =
            failureOf([&] { await(db.insert(db.materials(), MaterialsCompanion{.name = "Pasir", .categoryId = 2})); });
    } else {
        got = failureOf([&] {
            await(db.insert(db.analysisItems(),
                            AnalysisItemsCompanion{.analysisId = 1, .materialId = 1, .materialPriceSnapshot = 0.5}));
        });
    }
    QCOMPARE(got, message);
    // None of the refused writes left a row in any of the three tables.
    QCOMPARE(await(db.select(db.units())).size() + await(db.select(db.materials())).size() +
                 await(db.select(db.analysisItems())).size(),
             0);
}

// The price is the sum, over the analysis items, of coefficient times the material's current
// price. For example, 2.0 × 10000 + 0.5 × 3000 = 21500.
void TestAppDatabase::analysisPriceFollowsMaterialPrices() {
    AppDatabase db(file("price.db"));
    const qint64 m1 = await(db.insert(
        db.materials(), MaterialsCompanion::insert({.name = "Semen", .price = 10000.0, .unitId = 1, .categoryId = 1})));
    const qint64 m2 = await(db.insert(
        db.materials(), MaterialsCompanion::insert({.name = "Pasir", .price = 3000.0, .unitId = 1, .categoryId = 1})));
    const qint64 a =
        await(db.insert(db.analyses(), AnalysesCompanion::insert({.code = "A", .sniCode = "A", .name = "Beton"})));
    const qint64 empty =
        await(db.insert(db.analyses(), AnalysesCompanion::insert({.code = "B", .sniCode = "B", .name = "Kosong"})));
    await(db.insert(db.analysisItems(),
                    AnalysisItemsCompanion::insert({.analysisId = a, .materialId = m1, .coefficient = 2.0})));
    await(db.insert(db.analysisItems(),
                    AnalysisItemsCompanion::insert({.analysisId = a, .materialId = m2, .coefficient = 0.5})));
    QCOMPARE(await(db.calculateAnalysisPrice(a)), 21500.0);
    // After this update, 2.0 × 12000 + 0.5 × 3000 = 25500, so the price is read from the material
    // and not stored when the item is inserted.
    await(db.update(db.materials(), MaterialsCompanion{.price = 12000.0}, db.materials().id.equals(m1)));
    QCOMPARE(await(db.calculateAnalysisPrice(a)), 25500.0);
    // An analysis without items, and an id that does not exist, both give 0.0 rather than an
    // error.
    QCOMPARE(await(db.calculateAnalysisPrice(empty)), 0.0);
    QCOMPARE(await(db.calculateAnalysisPrice(999)), 0.0);
    // Once Pasir is deleted, its item adds nothing and only 2.0 × 12000 = 24000 remains.
    await(db.deleteWhere(db.materials(), db.materials().id.equals(m2)));
    QCOMPARE(await(db.calculateAnalysisPrice(a)), 24000.0);
    // The batched read gives the same prices, across more ids than one bound list holds.
    QList<qint64> ids;
    // i % 3 picks one of three ids: 0 gives a (400 times), 1 gives empty (400 times), and 2 gives
    // 400 distinct unknown ids from 5002 to 6199.
    for (int i = 0; i < 1200; ++i) ids << (i % 3 == 0 ? a : i % 3 == 1 ? empty : 5000 + i);
    const auto prices = await(db.run([&](orm::Session& s) { return db.calculateAnalysisPrices(s, ids); }));
    // Repeated ids fold into one key. That leaves a, empty and the 400 unknown ids, which each get
    // 0.0.
    QCOMPARE(prices.size(), 2 + 400);
    QCOMPARE(prices.value(a), 24000.0);
    QCOMPARE(prices.value(empty), 0.0);
    QCOMPARE(prices.value(5002), 0.0);
}

// After clearAllData every table is empty, but the AUTOINCREMENT counters and user_version are
// kept.
void TestAppDatabase::clearAllDataKeepsVersionAndCounters() {
    const QString path = file("clear.db");
    AppDatabase db(path);
    qint64 lastUnit = 0;
    for (const char* n : {"kg", "m", "m2"})
        lastUnit = await(db.insert(db.units(), UnitsCompanion::insert({.name = n})));
    // taskId 1 refers to no task. References are not enforced, as constraintErrorsKeepSqliteText
    // shows.
    await(db.insert(db.projectProgress(), ProjectProgressCompanion::insert({.taskId = 1, .week = 1})));
    await(db.insert(db.companies(), CompaniesCompanion::insert({.name = "CV"})));
    await(db.insert(db.clients(), ClientsCompanion::insert({.name = "Budi"})));
    await(db.clearAllData());
    QCOMPARE(await(db.select(db.units())).size(), 0);
    QCOMPARE(await(db.select(db.projectProgress())).size(), 0);
    QCOMPARE(await(db.select(db.companies())).size(), 0);
    QCOMPARE(await(db.select(db.clients())).size(), 0);
    // The third unit took lastUnit, so a larger id here means the counter survived the clear.
    QVERIFY(await(db.insert(db.units(), UnitsCompanion::insert({.name = "kg"}))) > lastUnit);
    await(db.close());
    RawFile raw(path);
    QCOMPARE(raw.scalar("PRAGMA user_version"), QString("11"));
}

// Two cases: a close with no request, and a destruction with no request. Neither may leave a file
// behind.
void TestAppDatabase::constructAndCloseCreatesNoFile() {
    const QString path = file("never.db");
    {
        AppDatabase db(path);
        await(db.close());
    }
    { AppDatabase db(path); }
    QVERIFY(!QFile::exists(path));
}

void TestAppDatabase::defaultFileIsInDocuments() {
    // The default file lives in the real documents folder. It is removed before and after, so that
    // the existence checks say something and no file is left there.
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/tarsimo.db";
    QCOMPARE(AppDatabase::defaultPath(), expected);
    QFile::remove(expected);
    {
        AppDatabase db;
        // Even the default database creates its file only at the first request.
        QVERIFY(!QFile::exists(expected));
        QCOMPARE(await(db.select(db.units())).size(), 0);
        await(db.close());
    }
    QVERIFY(QFile::exists(expected));
    RawFile raw(expected);
    QCOMPARE(raw.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence'"),
             QString("11"));
    QFile::remove(expected);
}

void TestAppDatabase::commitSeenBySecondDatabase() {
    const QString path = file("shared.db");
    AppDatabase first(path);
    // Both databases point at one new file, and both first requests are issued before either is
    // awaited.
    AppDatabase second(path);
    // Both open the new file at once: one creates the schema, the other waits and finds it.
    auto a = first.select(first.clients());
    auto b = second.select(second.clients());
    QCOMPARE(await(a).size(), 0);
    QCOMPARE(await(b).size(), 0);
    // Both inserts are committed together, and the second database must see them once the
    // transaction's future is finished.
    await(first.transaction([&](orm::Session& s) {
        s.insert(first.clients(), ClientsCompanion::insert({.name = "Ani"}));
        s.insert(first.clients(), ClientsCompanion::insert({.name = "Budi"}));
    }));
    const auto seen = await(second.select(second.clients()));
    QCOMPARE(seen.size(), 2);
    // The second row read is the second one inserted.
    QCOMPARE(seen[1].name, QString("Budi"));
}

void TestAppDatabase::unawaitedWritesRunInOrder() {
    AppDatabase db(file("order.db"));
    const qint64 id = await(db.insert(db.companies(), CompaniesCompanion::insert({.name = "CV"})));
    // The 500 futures are dropped without being awaited. The final value of 500 can only come back
    // if the updates ran, in order, before the later read.
    for (int i = 1; i <= 500; ++i)
        db.update(db.companies(), CompaniesCompanion{.ppnRate = double(i)}, db.companies().id.equals(id));
    // Awaited through a coroutine, as the pages do.
    auto read = [&]() -> QCoro::Task<double> {
        // The future is made outside the co_await: g++ 12 destroys temporaries of a co_await
        // expression twice.
        auto pending = db.getSingle(db.companies(), {.where = db.companies().id.equals(id)});
        const auto row = co_await pending;
        co_return row.ppnRate;
    };
    // QCoro::waitFor runs a nested event loop until the coroutine finishes.
    QCOMPARE(QCoro::waitFor(read()), 500.0);
}

void TestAppDatabase::requestAfterCloseFails() {
    AppDatabase db(file("closed.db"));
    await(db.insert(db.units(), UnitsCompanion::insert({.name = "kg"})));
    // Because this select is queued before the gate job, the worker answers it before it blocks on
    // the semaphore.
    auto pending = db.select(db.units());  // issued before close: still answered
    // A job that holds the worker until the test lets it go: the closes behind it cannot
    // finish before they are looked at, however slow the machine.
    auto gate = std::make_shared<QSemaphore>();
    const auto letGo = qScopeGuard([gate] { gate->release(); });  // also when a check fails
    // The job blocks the worker in acquire() until the gate is released, which keeps everything
    // queued behind it waiting.
    auto slow = db.run([gate](orm::Session&) {
        gate->acquire();
        return 0;
    });
    auto closing = db.close();
    auto again = db.close();  // a second close waits for the first
    // The second close cannot finish while the first one, stuck behind the gate, is still pending.
    QVERIFY(!again.isFinished());
    // This select is issued after close, so it must fail instead of running.
    auto late = db.select(db.units());
    // pending finishes even while the worker is held, because it was answered before the gate job
    // started.
    QCOMPARE(await(pending).size(), 1);
    QVERIFY(!closing.isFinished());
    QVERIFY(!slow.isFinished());
    gate->release();
    // Once the second close is done, the first close and the gate job have finished too, which
    // keeps the order in which they were issued.
    await(again);
    QVERIFY(closing.isFinished());
    QVERIFY(slow.isFinished());
    await(closing);
    // A close on a database that is already closed finishes at once.
    QVERIFY(db.close().isFinished());
    QVERIFY(late.isFinished());
    // A request made after close fails with this fixed message, not with an SQLite error.
    QCOMPARE(failureOf([&] { await(late); }), QString("Koneksi database sudah ditutup"));
    // Through a coroutine the failure arrives as an orm::ClosedError thrown at the co_await, and
    // that type can be caught on its own.
    auto awaited = [&]() -> QCoro::Task<QString> {
        try {
            auto pending = db.insert(db.units(), UnitsCompanion::insert({.name = "m"}));
            co_await pending;
        } catch (const orm::ClosedError& e) {
            co_return QString::fromUtf8(e.what());
        }
        co_return QString();
    };
    QCOMPARE(QCoro::waitFor(awaited()), QString("Koneksi database sudah ditutup"));
}

void TestAppDatabase::constraintErrorsKeepSqliteText() {
    AppDatabase db(file("constraints.db"));
    await(db.insert(db.units(), UnitsCompanion::insert({.name = "kg"})));
    // A UNIQUE violation fails with SQLite's own message text, naming the table and the column.
    QCOMPARE(failureOf([&] { await(db.insert(db.units(), UnitsCompanion::insert({.name = "kg"}))); }),
             QString("UNIQUE constraint failed: units.name"));
    // Bytes decide: other letter case is another name.
    QVERIFY(await(db.insert(db.units(), UnitsCompanion::insert({.name = "KG"}))) > 0);
    // is_new_update accepts only 0 and 1, so the value 2 breaks its CHECK, and SQLite names the
    // column.
    QCOMPARE(failureOf([&] {
                 await(db.customStatement(
                     "INSERT INTO analyses (code, sni_code, name, is_new_update) VALUES ('x', 'x', 'x', 2)"));
             }),
             QString("CHECK constraint failed: is_new_update"));
    // References are not enforced.
    QVERIFY(await(db.insert(db.materials(), MaterialsCompanion::insert(
                                                {.name = "X", .price = 1, .unitId = 404, .categoryId = 404}))) > 0);
}

void TestAppDatabase::indexesAtEveryOpening_data() {
    // Version 0 stands for a new file. Files made by writeOldFile have no indexes, whether they
    // are at version 5 or 11.
    QTest::addColumn<int>("version");  // 0: a new file
    QTest::newRow("new file") << 0;
    QTest::newRow("v5 file") << 5;
    QTest::newRow("v11 file without them") << 11;
}

// The read indexes exist after every opening, whatever made the file, and nothing else changes:
// the version and the tables stay as they were.
void TestAppDatabase::indexesAtEveryOpening() {
    QFETCH(int, version);
    const QString path = file(QString("indexes%1.db").arg(version));
    if (version > 0) writeOldFile(path, version);
    // The file is opened twice, so a second opening, which finds the indexes already there, must
    // neither fail nor change them.
    for (int opening = 0; opening < 2; ++opening) {
        AppDatabase db(path);
        await(db.customStatement("SELECT 1"));
        await(db.close());
    }
    RawFile raw(path);
    QCOMPARE(raw.scalar("PRAGMA user_version"), QString("11"));
    // `sql IS NOT NULL` leaves out the automatic indexes that SQLite makes for UNIQUE columns, so
    // only indexes that were created by name are listed.
    QCOMPARE(
        raw.column("SELECT name || ' ' || tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                   "ORDER BY name"),
        (QStringList{"idx_analysis_items_analysis_id analysis_items", "idx_materials_name materials",
                     "idx_project_groups_project_id project_groups", "idx_project_progress_task_id project_progress",
                     "idx_project_tasks_project_id project_tasks"}));
    // The progress index covers task_id first and week second.
    QCOMPARE(raw.column("SELECT name FROM pragma_index_info('idx_project_progress_task_id') ORDER BY seqno"),
             (QStringList{"task_id", "week"}));
    QCOMPARE(raw.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('trigger', 'view')"), QString("0"));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with an event loop and no GUI.
QTEST_GUILESS_MAIN(TestAppDatabase)
#include "test_app_database.moc"
