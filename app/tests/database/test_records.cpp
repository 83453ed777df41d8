// Row records and companions: text forms, equality, copyWith, mapping and the stored forms of
// their values, checked through a real database file where storage is involved.
#include "core/database/app_database.h"
#include "test_util.h"

#include <QtTest>

using namespace venkora;

// Each slot that touches storage opens its own database file inside dir_, a temporary directory
// removed along with the test object. Every slot ending in _data supplies rows that QtTest feeds,
// one run per row, to the slot of the same name without that suffix.
class TestRecords : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void textForms_data();
    void textForms();
    void realText_data();
    void realText();
    void equalityAndCopyWith();
    void mappingNeedsRequiredValues();
    void datesAndBooleansStoredAsIntegers();
    void writesSetOnlyWhatIsGiven();
    void insertDefaults();
    void joinedRowsUsePrefixes();
};

// Each row pairs a text built by toString or formatDateTime with the exact expected string. A
// record prints an unset optional field as null. A companion prints a column it was not given as
// Value.absent() and a column given as none as Value(null).
void TestRecords::textForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unit record") << Unit{.id = 3, .name = "kg"}.toString()
                                 << "Unit(id: 3, name: kg, description: null)";
    QTest::newRow("unit insert companion")
        << UnitsCompanion::insert({.name = "kg"}).toString()
        << "UnitsCompanion(id: Value.absent(), name: Value(kg), description: Value.absent())";
    // Setting description to std::nullopt counts as giving the column. Name is left out of the
    // initializer, so it stays absent.
    QTest::newRow("given none")
        << CategoriesCompanion{.description = std::nullopt}.toString()
        << "CategoriesCompanion(id: Value.absent(), name: Value.absent(), description: Value(null))";
    // A boolean field prints as true or false, not as 1 or 0.
    QTest::newRow("analysis with boolean")
        << RabAnalysis{.id = 1, .code = "A.1", .sniCode = "S", .name = "Galian", .unitId = 2, .isNewUpdate = true}
               .toString()
        << "RabAnalysis(id: 1, code: A.1, sniCode: S, name: Galian, unitId: 2, isNewUpdate: true)";
    // 45 milliseconds print padded to three digits (09.045). A local time carries no zone suffix,
    // while the UTC value at 170 ends in Z and shows .000.
    const QDateTime local(QDate(2024, 3, 5), QTime(7, 8, 9, 45), Qt::LocalTime);
    QTest::newRow("project dates")
        << Project{.id = 2, .name = "Rumah", .clientId = 1, .createdAt = local, .durationWeeks = 4}.toString()
        << "Project(id: 2, name: Rumah, clientId: 1, createdAt: 2024-03-05 07:08:09.045, startDate: null, "
           "durationWeeks: 4)";
    QTest::newRow("utc date") << orm::formatDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC))
                              << "2024-01-02 03:04:05.000Z";
    // ppnRate is given as the integer 11 yet prints 11.0, the same form formatReal gives a whole
    // number in realText.
    QTest::newRow("company rates")
        << CompanyProfile{.id = 1, .name = "CV", .ppnRate = 11, .overheadRate = 12.5}.toString()
        << "CompanyProfile(id: 1, name: CV, address: null, phone: null, email: null, ppnRate: 11.0, overheadRate: "
           "12.5)";
}

void TestRecords::textForms() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// These rows cover formatReal. Whole values gain .0, and values from 0.000001 up to 1.2345e20 are
// written plainly. 1.5e-7 and 1e21 switch to exponent form. 0.1 + 0.2 keeps the shortest digits
// that read back to the same double.
void TestRecords::realText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 11.0 << "11.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("large plain") << 123456789012.0 << "123456789012.0";
    QTest::newRow("small plain") << 0.000001 << "0.000001";
    QTest::newRow("below plain range") << 1.5e-7 << "1.5e-7";
    QTest::newRow("at 1e21") << 1e21 << "1e+21";
    QTest::newRow("just below 1e21") << 1.2345e20 << "123450000000000000000.0";
    QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
}

void TestRecords::realText() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(orm::formatReal(value), expected);
}

// copyWith with no argument yields an equal record with an equal hash. Fields named in the
// argument replace the receiver's values, and fields left out keep them.
void TestRecords::equalityAndCopyWith() {
    const Category c{.id = 4, .name = "Upah", .description = "tenaga"};
    QCOMPARE(c.copyWith(), c);
    QCOMPARE(qHash(c.copyWith()), qHash(c));
    const Category renamed = c.copyWith({.name = "Alat", .description = std::optional<QString>()});
    QCOMPARE(renamed.name, QString("Alat"));
    QCOMPARE(renamed.description, std::optional<QString>());
    QCOMPARE(c.name, QString("Upah"));  // the receiver does not change
    QCOMPARE(c.copyWith({.name = "Alat"}).description, std::optional<QString>("tenaga"));
    QVERIFY(!(c == renamed));

    // A NaN makes a record equal only to itself.
    const RabMaterial nan{.id = 1, .name = "x", .price = std::nan(""), .unitId = 1, .categoryId = 1};
    // same is a copy, but its NaN price never equals the other NaN, so the two records compare
    // unequal. Comparing nan with itself still holds.
    const RabMaterial same = nan;
    QVERIFY(nan == nan);
    QVERIFY(!(nan == same));

    // Local and UTC values of the same instant differ.
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    const Project p{.id = 1, .name = "p", .clientId = 1, .createdAt = utc, .durationWeeks = 4};
    // Both values name the same instant, but one is UTC and one is local time, and the records
    // compare unequal.
    QVERIFY(!(p == p.copyWith({.createdAt = utc.toLocalTime()})));

    // Companions: same given columns with equal values.
    const auto t = ProjectTasksCompanion::insert({.projectId = 1, .analysisId = 2, .volume = 1.0});
    // copyWith on a companion adds unitPriceSnapshot as a given column. The result equals an
    // insert that was given that column directly.
    QCOMPARE(t.copyWith({.unitPriceSnapshot = 5.0}),
             ProjectTasksCompanion::insert({.projectId = 1, .analysisId = 2, .volume = 1.0, .unitPriceSnapshot = 5.0}));
    QCOMPARE(qHash(t.copyWith()), qHash(t));
    // Making volume absent changes which columns are given, so the companions differ.
    QVERIFY(!(t == t.copyWith({.volume = orm::ColumnValue<double>::absent()})));

    // The key-value form: field names, date-times as milliseconds since 1970.
    const auto json = p.toJson();
    QCOMPARE(json.size(), 6);
    QCOMPARE(json[3].first, QString("createdAt"));
    QCOMPARE(json[3].second, QVariant(qint64(1000000)));
    QVERIFY(json[4].second.isNull());
    // toColumns lists only the given columns. Once volume is absent, only projectId and analysisId
    // remain, so the count is 2.
    QCOMPARE(t.copyWith({.volume = orm::ColumnValue<double>::absent()}).toColumns().size(), 2);
}

void TestRecords::mappingNeedsRequiredValues() {
    // A Row pairs a shared name-to-position index with its values, and map reads each field by
    // column name.
    auto index = std::make_shared<orm::Row::Index>(orm::Row::Index{{"id", 0}, {"name", 1}, {"description", 2}});
    const orm::Row row(index, {qint64(3), QString("kg"), orm::SqlValue{}});
    UnitsTable units;
    QCOMPARE(units.map(row), (Unit{.id = 3, .name = "kg"}));
    QCOMPARE(qHash(units.map(row)), qHash(units.map(row)));
    QCOMPARE(units.mapper()(row), units.map(row));
    // A null in the required name column makes map throw MappingError. A null in the optional
    // description, as in row, maps to an empty optional.
    const orm::Row missingName(index, {qint64(3), orm::SqlValue{}, QString("d")});
    QVERIFY_THROWS_EXCEPTION(orm::MappingError, units.map(missingName));
    // Under a prefix the plain keys are not found.
    QVERIFY_THROWS_EXCEPTION(orm::MappingError, units.map(row, "units"));
}

// Date-times are stored as whole seconds since 1970 and read back as local time. Booleans are
// stored as 1 or 0.
void TestRecords::datesAndBooleansStoredAsIntegers() {
    const QString path = dir_.filePath("values.db");
    AppDatabase db(path);
    const QDateTime withFraction(QDate(2024, 6, 1), QTime(10, 15, 30, 750), Qt::LocalTime);
    const qint64 id = await(
        db.insert(db.projects(), ProjectsCompanion::insert({.name = "P", .clientId = 1, .createdAt = withFraction})));
    await(db.insert(db.analyses(),
                    AnalysesCompanion::insert({.code = "T", .sniCode = "T", .name = "t", .isNewUpdate = true})));
    await(db.insert(db.analyses(), AnalysesCompanion::insert({.code = "F", .sniCode = "F", .name = "f"})));
    const Project p = await(db.getSingle(db.projects(), {.where = db.projects().id.equals(id)}));
    // The 750 milliseconds do not survive storage, so the value reads back as 10:15:30.000.
    QCOMPARE(p.createdAt, QDateTime(QDate(2024, 6, 1), QTime(10, 15, 30), Qt::LocalTime));
    QCOMPARE(p.createdAt.timeSpec(), Qt::LocalTime);
    // Because the stored value lost its fraction, the record no longer equals one holding the
    // original time.
    QVERIFY(!(p == p.copyWith({.createdAt = withFraction})));
    const auto analyses = await(db.select(db.analyses()));
    QCOMPARE(analyses[0].isNewUpdate, true);
    QCOMPARE(analyses[1].isNewUpdate, false);
    await(db.close());
    RawFile raw(path);
    // typeof shows that created_at holds an integer: the original time's seconds since 1970, with
    // the fraction dropped.
    QCOMPARE(raw.scalar("SELECT typeof(created_at) || ':' || created_at FROM projects"),
             "integer:" + QString::number(withFraction.toSecsSinceEpoch()));
    QCOMPARE(raw.column("SELECT is_new_update FROM analyses ORDER BY id"), QStringList({"1", "0"}));
}

void TestRecords::writesSetOnlyWhatIsGiven() {
    AppDatabase db(dir_.filePath("writes.db"));
    const auto& cats = db.categories();
    const qint64 id = await(db.insert(cats, CategoriesCompanion::insert({.name = "Upah", .description = "tenaga"})));
    // stored reloads the row on every call, so each check sees what is in the file now.
    auto stored = [&] { return await(db.getSingle(cats, {.where = cats.id.equals(id)})); };
    // Absent keeps, given none clears.
    QCOMPARE(await(db.update(cats, CategoriesCompanion{.name = "Upah2"}, cats.id.equals(id))), 1);
    QCOMPARE(stored().description, std::optional<QString>("tenaga"));
    QCOMPARE(await(db.update(cats, CategoriesCompanion{}, cats.id.equals(id))), 0);
    await(db.update(cats, CategoriesCompanion{.description = std::nullopt}, cats.id.equals(id)));
    QCOMPARE(stored().description, std::optional<QString>());
    // A whole-row replace writes every column; none clears.
    QVERIFY(await(db.replace(cats, Category{.id = id, .name = "Alat", .description = "d"})));
    QVERIFY(await(db.replace(cats, Category{.id = id, .name = "Alat"})));
    QCOMPARE(stored(), (Category{.id = id, .name = "Alat"}));
    QVERIFY(!await(db.replace(cats, Category{.id = 999, .name = "X"})));
    // project_groups."order" is written and read under that name.
    const qint64 g =
        await(db.insert(db.projectGroups(), ProjectGroupsCompanion::insert({.projectId = 1, .name = "A", .order = 3})));
    QCOMPARE(await(db.getSingle(db.projectGroups(), {.where = db.projectGroups().id.equals(g)})).order, 3);
    QVERIFY(await(db.replace(db.projectGroups(), ProjectGroup{.id = g, .projectId = 1, .name = "B", .order = 5})));
    QCOMPARE(await(db.select(db.projectGroups(), {.orderBy = {db.projectGroups().order.asc()}})).first().order, 5);
}

// Columns left absent at insert take the table's defaults. The checks expect durationWeeks 4,
// startDate null, unitPriceSnapshot 0.0, weeks 1 to 1, order 0, progressPercent 0, isNewUpdate
// false, ppnRate 11 and overheadRate 10.
void TestRecords::insertDefaults() {
    AppDatabase db(dir_.filePath("defaults.db"));
    // before and after are taken in whole seconds, like the stored created_at, so the default
    // current time must fall between them.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    await(db.insert(db.projects(), ProjectsCompanion::insert({.name = "P", .clientId = 1})));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const Project p = await(db.select(db.projects())).first();
    QCOMPARE(p.durationWeeks, 4);
    QVERIFY(p.createdAt.toSecsSinceEpoch() >= before && p.createdAt.toSecsSinceEpoch() <= after);
    QCOMPARE(p.startDate, std::optional<QDateTime>());
    await(db.insert(db.projectTasks(), ProjectTasksCompanion::insert({.projectId = 1, .analysisId = 1, .volume = 2})));
    QCOMPARE(await(db.select(db.projectTasks())).first(), (ProjectTask{.id = 1,
                                                                       .projectId = 1,
                                                                       .analysisId = 1,
                                                                       .volume = 2,
                                                                       .unitPriceSnapshot = 0.0,
                                                                       .startWeek = 1,
                                                                       .endWeek = 1}));
    await(db.insert(db.projectGroups(), ProjectGroupsCompanion::insert({.projectId = 1, .name = "G"})));
    QCOMPARE(await(db.select(db.projectGroups())).first().order, 0);
    await(db.insert(db.projectProgress(), ProjectProgressCompanion::insert({.taskId = 1, .week = 2})));
    QCOMPARE(await(db.select(db.projectProgress())).first().progressPercent, 0.0);
    await(db.insert(db.analyses(), AnalysesCompanion::insert({.code = "A", .sniCode = "A", .name = "a"})));
    QCOMPARE(await(db.select(db.analyses())).first().isNewUpdate, false);
    await(db.insert(db.companies(), CompaniesCompanion::insert({.name = "CV"})));
    const CompanyProfile c = await(db.select(db.companies())).first();
    QCOMPARE(c.ppnRate, 11.0);
    QCOMPARE(c.overheadRate, 10.0);
}

// In a joined select, each table's columns are read under its table name as a prefix. mapOrNull
// gives no value when a left outer join found no match, as for the project whose client 42 does
// not exist.
void TestRecords::joinedRowsUsePrefixes() {
    AppDatabase db(dir_.filePath("joins.db"));
    const auto& pr = db.projects();
    const auto& cl = db.clients();
    const qint64 client = await(db.insert(cl, ClientsCompanion::insert({.name = "Ani"})));
    await(db.insert(pr, ProjectsCompanion::insert({.name = "Ada", .clientId = client})));
    await(db.insert(pr, ProjectsCompanion::insert({.name = "Yatim", .clientId = 42})));
    const auto rows =
        await(db.selectJoined(pr, {{orm::Join::LeftOuter, &ClientsTable::info(), cl.id.equalsColumn(pr.clientId)}},
                              {.orderBy = {pr.id.asc()}}));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(pr.map(rows[0], "projects").name, QString("Ada"));
    QCOMPARE(cl.mapOrNull(rows[0], "clients")->name, QString("Ani"));
    QVERIFY(!cl.mapOrNull(rows[1], "clients").has_value());
    // Without the projects prefix the plain column names are not found, so map throws.
    QVERIFY_THROWS_EXCEPTION(orm::MappingError, pr.map(rows[0]));
    const auto inner =
        await(db.selectJoined(pr, {{orm::Join::Inner, &ClientsTable::info(), cl.id.equalsColumn(pr.clientId)}}));
    QCOMPARE(inner.size(), 1);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI application created.
QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
