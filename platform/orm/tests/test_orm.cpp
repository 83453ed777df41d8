// The SQLite layer on its own: how opening fails, transactions, conditions and single-row reads.
#include "orm/database.h"
#include "orm/table.h"
#include "orm/table_define.h"
#include "orm/texts.h"
#include "common/test_support.h"
#include "common/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

// The tables of these tests, outside the anonymous namespace: their operations are defined
// here once (ORM_TABLE_DEFINE) with external linkage, as in an application's own source file.
#define ITEMS_COLUMNS(X)                                       \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT")  \
    X(REQ, QString, name, "name", "", "UNIQUE")                \
    X(OPT, std::optional<qint64>, ownerId, "owner_id", "", "") \
    X(OPT, double, weight, "weight", "1.5", "")
// The three macros take the same arguments. ORM_TABLE declares Item and ItemsCompanion,
// ORM_TABLE_CLASSES adds Items and ItemsTable, and ORM_TABLE_DEFINE defines their operations.
// weight is OPT with the SQL default 1.5, which inserts without a weight receive.
ORM_TABLE(Item, ItemsCompanion, Items, ItemsTable, "items", ITEMS_COLUMNS)
ORM_TABLE_CLASSES(Item, ItemsCompanion, Items, ItemsTable, "items", ITEMS_COLUMNS)
ORM_TABLE_DEFINE(Item, ItemsCompanion, Items, ItemsTable, "items", ITEMS_COLUMNS)

#define OWNERS_COLUMNS(X)                                     \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT") \
    X(REQ, QString, name, "name", "", "")
ORM_TABLE(Owner, OwnersCompanion, Owners, OwnersTable, "owners", OWNERS_COLUMNS)
ORM_TABLE_CLASSES(Owner, OwnersCompanion, Owners, OwnersTable, "owners", OWNERS_COLUMNS)
ORM_TABLE_DEFINE(Owner, OwnersCompanion, Owners, OwnersTable, "owners", OWNERS_COLUMNS)

// Every field type, for reading stored values of every storage class.
#define SAMPLES_COLUMNS(X)                                      \
    X(KEY, qint64, id, "id", "", "PRIMARY KEY AUTOINCREMENT")   \
    X(REQ, QString, label, "label", "", "")                     \
    X(OPT, bool, flag, "flag", "0", "")                         \
    X(OPT, double, amount, "amount", "0", "")                   \
    X(OPT, std::optional<QDateTime>, madeAt, "made_at", "", "") \
    X(OPT, std::optional<QString>, note, "note", "", "")        \
    X(REQ, QDateTime, day, "day", "", "")
ORM_TABLE(Sample, SamplesCompanion, Samples, SamplesTable, "samples", SAMPLES_COLUMNS)
ORM_TABLE_CLASSES(Sample, SamplesCompanion, Samples, SamplesTable, "samples", SAMPLES_COLUMNS)
ORM_TABLE_DEFINE(Sample, SamplesCompanion, Samples, SamplesTable, "samples", SAMPLES_COLUMNS)

namespace {

// A Database at schema version 3, which s.userVersion() reports once opened. Unless a creation
// step is given, it creates items and owners; samples is never created by default, so only a test
// that passes its own creation step reads it.
class TestDb : public orm::Database {
public:
    TestDb(Opener opener, std::function<void(orm::Session&)> create = {})
      : orm::Database(std::move(opener), 3, {create ? create : [](orm::Session& s) {
                                               s.createTable(ItemsTable::info());
                                               s.createTable(OwnersTable::info());
                                             },
                                             {}}) {}
    // shutdown is called in the derived destructor, while the table members below still exist.
    ~TestDb() override { shutdown(); }
    // The table objects carry the typed columns that conditions and orderings are written with,
    // such as db.items.name.
    ItemsTable items;
    OwnersTable owners;
    SamplesTable samples;
};

}  // namespace

class TestOrm : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void openerFailureIsSticky();
    void openFailureIsRetried();
    void migrationFailureIsSticky();
    void transactionUndoesEverything();
    void conditions_data();
    void conditions();
    void singleRowReads();
    void valuesAreBoundNotPasted();
    void messagesUseTheTextsInForce();
    void openStatementsRunAtEveryOpening();
    void rowsMapByTheirOwnResult();
    void recordsReadEveryStorageClass_data();
    void recordsReadEveryStorageClass();
    void joinedRowsReadEachTableFromItsColumns();
    void readsLearnWhatTheSameReadGaveLastTime();
    void insertsWriteTheirOwnColumns();
    void sqliteFailuresUseTheTextsInForce_data();
    void sqliteFailuresUseTheTextsInForce();
    void exhaustedIdsAreNotAFullDisk();
    void idleOnlyWhenEveryRequestIsDone();
};

void TestOrm::openerFailureIsSticky() {
    // Counts opener calls, to show that a thrown opener failure is kept and is not retried.
    std::atomic<int> runs = 0;
    TestDb db([&]() -> QString {
        ++runs;
        throw orm::DatabaseError("no folder");
    });
    // Both reads fail with the same message, yet runs stays 1, so the second read rethrows the
    // kept failure.
    QCOMPARE(failureOf([&] { await(db.select(db.items)); }), QString("no folder"));
    QCOMPARE(failureOf([&] { await(db.select(db.items)); }), QString("no folder"));
    QCOMPARE(runs.load(), 1);
}

void TestOrm::openFailureIsRetried() {
    const QString folder = dir_.filePath("later");
    // Unlike a thrown opener failure, a SQLite open failure is not kept. Once the folder exists,
    // the next request opens the file and reads an empty table.
    TestDb db([&] { return folder + "/x.db"; });
    // The failure to open names the file.
    QCOMPARE(failureOf([&] { await(db.select(db.items)); }),
             QString("unable to open database file (") + folder + "/x.db)");
    QDir().mkpath(folder);
    QCOMPARE(await(db.select(db.items)).size(), 0);
}

void TestOrm::migrationFailureIsSticky() {
    const QString path = dir_.filePath("badmigration.db");
    std::atomic<int> runs = 0;
    TestDb db([&] { return path; },
              [&](orm::Session& s) {
                  ++runs;
                  s.createTable(ItemsTable::info());
                  // The unterminated CREATE TABLE makes the creation step fail with SQLite's
                  // "incomplete input", after items was already created.
                  s.execute("CREATE TABLE broken (");
              });
    const QString first = failureOf([&] { await(db.select(db.items)); });
    QCOMPARE(first, QString("incomplete input"));
    QCOMPARE(failureOf([&] { await(db.select(db.items)); }), first);
    // The second read rethrows the first failure, and the creation step ran only once.
    QCOMPARE(runs.load(), 1);
    // Nothing of the failed creation stayed.
    bool leftOver = true;
    // Opening the same file again runs creation once more, so the step can see that the failed
    // attempt left no items table behind.
    TestDb again([&] { return path; }, [&](orm::Session& s) { leftOver = s.hasTable("items"); });
    // Awaiting this read forces the opening, so leftOver is set before it is checked.
    QCOMPARE(await(again.run([](orm::Session& s) { return s.userVersion(); })), 3);
    QVERIFY(!leftOver);
}

void TestOrm::transactionUndoesEverything() {
    TestDb db([&] { return dir_.filePath("tx.db"); });
    await(db.insert(db.items, ItemsCompanion::insert({.name = "a"})));
    const QString failure = failureOf([&] {
        await(db.transaction([&](orm::Session& s) {
            s.insert(db.items, ItemsCompanion::insert({.name = "b"}));
            // An inner transaction that fails and is caught undoes only its own writes.
            try {
                // The second insert of "a" breaks the UNIQUE constraint on name. The catch keeps
                // the outer transaction going, with "b" still written and "c" undone.
                s.transaction([&] {
                    s.insert(db.items, ItemsCompanion::insert({.name = "c"}));
                    s.insert(db.items, ItemsCompanion::insert({.name = "a"}));
                });
            } catch (const orm::SqliteError&) {
            }
            // Two rows: "a" from before and "b" from this transaction.
            QCOMPARE(s.select(db.items).size(), 2);
            s.deleteWhere(db.items);
            // Throwing out of the outer body undoes "b" and the delete, leaving only the first
            // "a".
            throw std::runtime_error("stop");
        }));
    });
    QCOMPARE(failure, QString("stop"));
    const auto rows = await(db.select(db.items));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, QString("a"));
    // The connection is usable again and outside any transaction.
    QVERIFY(!await(db.run([](orm::Session& s) { return s.inTransaction(); })));
}

void TestOrm::conditions_data() {
    // which picks the condition built in conditions(), and names lists the item names expected in
    // the result order.
    QTest::addColumn<int>("which");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("equals") << 0 << QStringList{"Pasir"};
    QTest::newRow("in") << 1 << QStringList{"Pasir", "semen"};
    QTest::newRow("like ignores ASCII case") << 2 << QStringList{"semen", "Semen Gresik"};
    QTest::newRow("and") << 3 << QStringList{"semen"};
    // Only items with an existing owner: "semen" points at owner 99, which does not exist.
    QTest::newRow("column equals column") << 4 << QStringList{"Pasir", "Semen Gresik"};
    // An empty IN list matches no row rather than failing.
    QTest::newRow("in empty list") << 5 << QStringList{};
}

void TestOrm::conditions() {
    QFETCH(int, which);
    QFETCH(QStringList, names);
    // Each data row uses its own file, so ids restart each time: Pasir is 1, Semen Gresik 2, semen
    // 3.
    TestDb db([&] { return dir_.filePath(QString("cond%1.db").arg(which)); });
    const qint64 owner = await(db.insert(db.owners, OwnersCompanion::insert({.name = "o"})));
    await(db.insert(db.items, ItemsCompanion::insert({.name = "Pasir", .ownerId = owner})));
    await(db.insert(db.items, ItemsCompanion::insert({.name = "Semen Gresik", .ownerId = owner, .weight = 2.0})));
    await(db.insert(db.items, ItemsCompanion::insert({.name = "semen", .ownerId = 99})));
    const auto& it = db.items;
    QList<Item> rows;
    switch (which) {
        case 0:
            rows = await(db.select(it, {.where = it.name.equals("Pasir")}));
            break;
        case 1:
            // Ids 1 and 3 are Pasir and semen.
            rows = await(db.select(it, {.where = it.id.isIn({1, 3})}));
            break;
        case 2:
            // The upper-case pattern matches both lower- and mixed-case rows. Descending id puts
            // semen (3) before Semen Gresik (2).
            rows = await(db.select(it, {.where = it.name.like("%SEMEN%"), .orderBy = {it.id.desc()}}));
            break;
        case 3:
            // Semen Gresik has weight 2.0, so only semen, with the default 1.5, passes both parts.
            rows = await(db.select(it, {.where = it.name.like("%semen%") && it.weight.equals(1.5)}));
            break;
        case 4: {
            // The inner join drops semen, whose owner 99 does not exist. In joined rows, the items
            // columns carry the "items" prefix.
            const auto joined = await(
                db.selectJoined(it, {{orm::Join::Inner, &OwnersTable::info(), db.owners.id.equalsColumn(it.ownerId)}}));
            for (const auto& r : joined) rows << it.map(r, "items");
            break;
        }
        default:
            rows = await(db.select(it, {.where = it.id.isIn({})}));
    }
    QStringList got;
    for (const auto& r : rows) got << r.name;
    if (which == 2) QCOMPARE(rows.size(), 2);
    QCOMPARE(got, names);
}

void TestOrm::singleRowReads() {
    TestDb db([&] { return dir_.filePath("single.db"); });
    await(db.insert(db.items, ItemsCompanion::insert({.name = "a"})));
    await(db.insert(db.items, ItemsCompanion::insert({.name = "b"})));
    const auto& it = db.items;
    // The second insert got id 2.
    QCOMPARE(await(db.getSingle(it, {.where = it.name.equals("b")})).id, 2);
    QVERIFY_THROWS_EXCEPTION(orm::RowCountError, await(db.getSingle(it, {.where = it.name.equals("z")})));
    // Two matching rows are as much a RowCountError for getSingle as none.
    QVERIFY_THROWS_EXCEPTION(orm::RowCountError, await(db.getSingle(it, {})));
    QVERIFY(!await(db.getSingleOrNull(it, {.where = it.name.equals("z")})).has_value());
    // getSingleOrNull answers none only for zero rows; two rows still throw.
    QVERIFY_THROWS_EXCEPTION(orm::RowCountError, await(db.getSingleOrNull(it, {})));
    QCOMPARE(await(db.select(it, {.limit = 1})).size(), 1);
}

void TestOrm::valuesAreBoundNotPasted() {
    TestDb db([&] { return dir_.filePath("bound.db"); });
    // Holds a quote and a comment marker, which would change the statement if pasted into SQL.
    // Bound as a value, it is stored and matched as plain text.
    const QString hostile = "x'); DROP TABLE items; --";
    await(db.insert(db.items, ItemsCompanion::insert({.name = hostile})));
    // The value also works inside a LIKE pattern and finds exactly the one row.
    QCOMPARE(await(db.select(db.items, {.where = db.items.name.like("%" + hostile + "%")})).size(), 1);
    QCOMPARE(await(db.select(db.items)).first().name, hostile);
}

void TestOrm::messagesUseTheTextsInForce() {
    TestDb db([&] { return dir_.filePath("texts.db"); });
    await(db.insert(db.items, ItemsCompanion::insert({.name = "a"})));
    await(db.insert(db.items, ItemsCompanion::insert({.name = "b"})));
    const auto& it = db.items;
    // Collects the two RowCountError messages and a ClosedError message at each call, so they
    // follow the Texts in force at that moment.
    auto messages = [&] {
        QStringList out;
        for (auto read : {std::function<void()>([&] { await(db.getSingle(it, {.where = it.name.equals("z")})); }),
                          std::function<void()>([&] { await(db.getSingle(it, {})); })}) {
            try {
                read();
                // An empty entry marks a read that unexpectedly did not throw.
                out << QString();
            } catch (const orm::RowCountError& e) {
                out << QString::fromUtf8(e.what());
            }
        }
        out << QString::fromUtf8(orm::ClosedError().what());
        return out;
    };
    QCOMPARE(messages(),
             (QStringList{"No row found in table items", "Found 2 rows in table items where one was expected",
                          "The database connection is closed"}));
    orm::Texts own;
    own.noRow = "nothing in %1";
    // %1 takes the row count and %2 the table, so two rows in items give "2 in items".
    own.severalRows = "%1 in %2";
    own.closed = "shut";
    orm::setTexts(own);
    const QStringList overridden = messages();
    // Defaults are restored before comparing, so a failed comparison does not leave the override
    // in force for later tests.
    orm::setTexts(orm::Texts{});
    QCOMPARE(overridden, (QStringList{"nothing in items", "2 in items", "shut"}));
}

void TestOrm::openStatementsRunAtEveryOpening() {
    const QString path = dir_.filePath("open.db");
    std::atomic<int> creations = 0, openings = 0;
    auto make = [&] {
        return std::make_unique<orm::Database>(
            [&] { return path; }, 3,
            orm::Migration{[&](orm::Session& s) {
                               ++creations;
                               s.createTable(ItemsTable::info());
                           },
                           {},
                           [&](orm::Session& s) {
                               ++openings;
                               // IF NOT EXISTS lets this run on files that already have the index.
                               s.execute("CREATE INDEX IF NOT EXISTS \"idx_items_owner\" ON \"items\" (\"owner_id\")");
                           }});
    };
    auto indexes = [&](orm::Database& db) {
        return await(db.run([](orm::Session& s) {
            QStringList out;
            // sql IS NOT NULL leaves out the indexes SQLite makes itself for UNIQUE constraints,
            // such as the one on name.
            for (const auto& r : s.query("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"))
                out << std::get<QString>(r.values().first());
            return out;
        }));
    };
    {
        auto db = make();
        QCOMPARE(indexes(*db), QStringList{"idx_items_owner"});
        await(db->close());
    }
    // A file made without the index (an older build) gets it at its next opening; the version stays.
    {
        auto db = make();
        // Drops the index, so the next opening must recreate it.
        await(db->customStatement("DROP INDEX \"idx_items_owner\""));
        await(db->close());
    }
    auto db = make();
    QCOMPARE(indexes(*db), QStringList{"idx_items_owner"});
    QCOMPARE(await(db->run([](orm::Session& s) { return s.userVersion(); })), 3);
    // Three databases opened the one file: creation ran once and the opening step each time.
    QCOMPARE(creations.load(), 1);
    QCOMPARE(openings.load(), 3);
    await(db->close());

    // A file that cannot be written still opens and reads without them.
    {
        auto writable = make();
        await(writable->customStatement("DROP INDEX \"idx_items_owner\""));
        const ItemsTable items;
        await(writable->insert(items, ItemsCompanion::insert({.name = "a"})));
        await(writable->close());
    }
    // Only read permission is left, so the opening step's CREATE INDEX cannot write. The read is
    // still expected to succeed without a failure.
    QFile::setPermissions(path, QFile::ReadOwner);
    auto readOnly = make();
    const ItemsTable items;
    qsizetype rows = 0;
    const QString failure = failureOf([&] { rows = await(readOnly->select(items)).size(); });
    // Write permission is restored before the comparisons, so a failed comparison still leaves the
    // file writable.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(failure, QString());
    QCOMPARE(rows, 1);
}

// Rows of different results (other column orders, joined prefixes) map each by its own columns,
// also when they alternate.
void TestOrm::rowsMapByTheirOwnResult() {
    TestDb db([&] { return dir_.filePath("mapping.db"); });
    const qint64 owner = await(db.insert(db.owners, OwnersCompanion::insert({.name = "pemilik"})));
    await(db.insert(db.items, ItemsCompanion::insert({.name = "Pasir", .ownerId = owner, .weight = 2.5})));
    const auto& it = db.items;
    const auto joined = await(db.selectJoined(
        db.owners, {{orm::Join::LeftOuter, &ItemsTable::info(), it.ownerId.equalsColumn(db.owners.id)}}));
    const auto reversed = await(db.run(
        [](orm::Session& s) { return s.query("SELECT \"weight\", \"owner_id\", \"name\", \"id\" FROM \"items\""); }));
    const auto plain = await(db.run([](orm::Session& s) { return s.selectRows(ItemsTable::info(), {}); }));
    QCOMPARE(joined.size(), 1);
    // Two rounds alternate the three results, refilling fieldPositions' one-entry cache at each
    // switch. A result must never be mapped with another result's positions.
    for (int round = 0; round < 2; ++round) {
        for (const orm::Row* row : {&joined.first(), &reversed.first(), &plain.first()}) {
            // Only the joined rows carry prefixed keys.
            const Item item = row == &joined.first() ? it.map(*row, "items") : it.map(*row);
            QCOMPARE(item.name, QString("Pasir"));
            QCOMPARE(item.weight, 2.5);
            QCOMPARE(item.ownerId, std::optional<qint64>(owner));
        }
        QCOMPARE(db.owners.map(joined.first(), "owners").name, QString("pemilik"));
        QVERIFY(db.owners.mapOrNull(joined.first(), "owners").has_value());
    }
    // A row without the table's columns maps to none, and a required field missing throws.
    const auto onlyOwners = await(db.run([](orm::Session& s) { return s.selectRows(OwnersTable::info(), {}); }));
    // The owners-only rows have no items columns, so every position is -1. mapOrNull gives none,
    // and map throws at the first required field.
    QVERIFY(!it.mapOrNull(onlyOwners.first(), "items").has_value());
    QVERIFY_THROWS_EXCEPTION(orm::MappingError, it.map(onlyOwners.first(), "items"));
}

void TestOrm::recordsReadEveryStorageClass_data() {
    // The values stored, as SQL literals in the column order of the table, and the record's
    // fields they read as: "label flag amount made_at note day", made_at and note "-" for none,
    // date-times in seconds since 1970; or the failure.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("failure");
    // Each value is stored in its field's own class, so every fast path of readField applies.
    QTest::newRow("each in its own class") << "'Pasir', 1, 2.5, 1741183629, 'catatan', 1741183629"
                                           << "Pasir true 2.5 1741183629 catatan 1741183629"
                                           << "";
    // 'yes' is text in a bool column, so it misses the Integer fast path and fromSql reads it as
    // false. A day of 1741183629.9 stored as real gives the whole seconds.
    QTest::newRow("numbers as text, text as numbers") << "42, 'yes', '3.25', '1741183629', 7, 1741183629.9"
                                                      << "42 false 3.25 1741183629 7 1741183629"
                                                      << "";
    // A real label reads as the text "2.5", 0.5 as flag reads true, 4 as amount reads 4, and -1.5
    // as day reads -1.
    QTest::newRow("reals where integers go, integers where reals go") << "2.5, 0.5, 4, NULL, NULL, -1.5"
                                                                      << "2.5 true 4 - - -1"
                                                                      << "";
    // An empty note is an empty text, not none, while the NULL made_at is none.
    QTest::newRow("empty texts") << "'', 0, 0.0, NULL, '', 0"
                                 << " false 0 -  0"
                                 << "";
    QTest::newRow("a required text without a value") << "NULL, 1, 1.0, NULL, NULL, 0"
                                                     << ""
                                                     << "Null check failed: no value for label";
    // flag has a SQL default but a non-optional bool type, so a stored NULL fails on reading.
    QTest::newRow("a field with a default without a value") << "'a', NULL, 1.0, NULL, NULL, 0"
                                                            << ""
                                                            << "Null check failed: no value for flag";
}

// A table read straight from its statement (select) and through result rows (map) gives the
// same records: each stored value converted to its field's type, a NULL as none or a failure.
void TestOrm::recordsReadEveryStorageClass() {
    QFETCH(QString, stored);
    QFETCH(QString, fields);
    QFETCH(QString, failure);
    // Columns without a declared type keep every value in the class it was written in.
    TestDb db([&] { return dir_.filePath(QString("classes_%1.db").arg(QTest::currentDataTag()).replace(' ', '_')); },
              [](orm::Session& s) {
                  s.executeScript(
                      "CREATE TABLE samples (id INTEGER PRIMARY KEY AUTOINCREMENT, label, flag, amount, "
                      "made_at, note, day)");
              });
    await(db.customStatement("INSERT INTO samples (label, flag, amount, made_at, note, day) VALUES (" + stored + ")"));
    // A second row with known values, read after the row under test in both paths.
    await(
        db.customStatement("INSERT INTO samples (label, flag, amount, made_at, note, day) VALUES ('b', 0, 1.0, "
                           "NULL, NULL, 60)"));
    auto text = [](const Sample& r) {
        return QStringList{r.label,
                           r.flag ? "true" : "false",
                           QString::number(r.amount),
                           r.madeAt ? QString::number(r.madeAt->toSecsSinceEpoch()) : "-",
                           r.note ? *r.note : "-",
                           QString::number(r.day.toSecsSinceEpoch())}
            .join(' ');
    };
    const auto& samples = db.samples;
    // Path 0 reads straight from the statement, and path 1 maps result rows. Both must give the
    // same records or the same failure.
    for (int path = 0; path < 2; ++path) {
        QList<Sample> read;
        const QString failed = failureOf([&] {
            if (path == 0) {
                read = await(db.select(samples, {.orderBy = {samples.id.asc()}}));
            } else {
                for (const orm::Row& row : await(db.run([](orm::Session& s) {
                         return s.selectRows(SamplesTable::info(), {.orderBy = {SamplesTable().id.asc()}});
                     })))
                    read << samples.map(row);
            }
        });
        QCOMPARE(failed, failure);
        // A failing data row has nothing more to compare.
        if (!failure.isEmpty()) continue;
        QCOMPARE(read.size(), 2);
        QCOMPARE(text(read[0]), fields);
        QCOMPARE(read[0].id, 1);
        QCOMPARE(text(read[1]), QString("b false 1 - - 60"));
        // Date-times read back in local time.
        QCOMPARE(read[0].day.timeSpec(), Qt::LocalTime);
    }
}

// Inserts into one table with other column sets (same count, other names, other order) each
// write their own columns, also when a set comes back; a name the table lacks is refused even
// beside names already used.
// A joined read straight from the statement gives each table's record from its own columns,
// the same records as the joined result rows, in the query's order and with its bound values;
// the part of a left outer join without a match reads as NULL.
void TestOrm::joinedRowsReadEachTableFromItsColumns() {
    TestDb db([&] { return dir_.filePath("joined_each.db"); });
    const auto& it = db.items;
    const qint64 owner = await(db.insert(db.owners, OwnersCompanion::insert({.name = "Toko Maju"})));
    await(db.insert(db.owners, OwnersCompanion::insert({.name = "tanpa barang"})));
    await(db.insert(it, ItemsCompanion::insert({.name = "Pasir", .ownerId = owner, .weight = 2.5})));
    await(db.insert(it, ItemsCompanion::insert({.name = "Batu"})));
    await(db.insert(it, ItemsCompanion::insert({.name = "Semen Ø", .ownerId = owner})));
    // A left outer join of owners on the item's owner id, so items without an owner still appear.
    const QList<orm::Join> joins{{orm::Join::LeftOuter, &OwnersTable::info(), db.owners.id.equalsColumn(it.ownerId)}};
    auto text = [](const Item& i, const std::optional<Owner>& o) {
        return QString("%1 %2 %3").arg(i.name).arg(i.weight).arg(o ? o->name + "#" + QString::number(o->id) : "-");
    };
    // Runs once without a condition and once with an IN on two names, so the bound value reaches
    // the joined statement.
    for (const std::optional<orm::Condition>& where :
         {std::optional<orm::Condition>(), std::optional(it.name.isIn(QList<QString>{"Semen Ø", "Batu"}))}) {
        const orm::Query q{.where = where, .orderBy = {it.id.desc()}};
        const QStringList streamed = await(db.run([&](orm::Session& s) {
            QStringList out;
            // The item's columns come first in the joined statement. row.from(itemColumns) gives a
            // cursor that starts at the owner's columns, so owners.read reads them as its own in
            // declared order.
            const int itemColumns = int(ItemsTable::info().columns().size());
            s.selectJoinedEach(ItemsTable::info(), joins, q, [&](const orm::Cursor& row) {
                const orm::Cursor part = row.from(itemColumns);
                // A NULL first owner column means the join found no owner for this item.
                out << text(it.read(row), part.isNull(0) ? std::nullopt : std::optional(db.owners.read(part)));
                // Owners has exactly two columns; any other count adds a line that fails the
                // comparison.
                if (part.columnCount() != 2) out << "owner columns: " + QString::number(part.columnCount());
            });
            return out;
        }));
        QStringList mapped;
        for (const orm::Row& row :
             await(db.run([&](orm::Session& s) { return s.selectJoined(ItemsTable::info(), joins, q); })))
            mapped << text(it.map(row, "items"), db.owners.mapOrNull(row, "owners"));
        const QStringList expected =
            where ? QStringList{"Semen Ø 1.5 Toko Maju#1", "Batu 1.5 -"}
                  : QStringList{"Semen Ø 1.5 Toko Maju#1", "Batu 1.5 -", "Pasir 2.5 Toko Maju#1"};
        QCOMPARE(streamed, expected);
        QCOMPARE(mapped, expected);
    }
}

// A read learns, before its first row, how many rows the same statement gave when it last ran to
// its end; the records read are those of this time, however many that was.
void TestOrm::readsLearnWhatTheSameReadGaveLastTime() {
    TestDb db([&] { return dir_.filePath("expected_rows.db"); });
    const auto& it = db.items;
    // "expected:rows" for one read, "-" where nothing was expected.
    auto read = [&] {
        return await(db.run([&](orm::Session& s) {
            QString expected = "-";
            QStringList names;
            // The fourth argument is called before the first row with the count that the same
            // statement gave at its last full run; it is not called when nothing is known.
            s.selectEach(
                ItemsTable::info(), {.orderBy = {it.id.asc()}},
                [&](const orm::Cursor& row) { names << it.read(row).name; },
                [&](qsizetype rows) { expected = QString::number(rows); });
            return expected + ":" + names.join(',');
        }));
    };
    auto names = [&] {
        QStringList out;
        for (const Item& i : await(db.select(it, {.orderBy = {it.id.asc()}}))) out << i.name;
        return out.join(',');
    };
    // An empty table: nothing is expected and nothing is read.
    QCOMPARE(read(), QString("-:"));
    for (const char* name : {"Pasir", "Semen", "Batu"}) await(db.insert(it, ItemsCompanion::insert({.name = name})));
    // The earlier run gave no rows, and no count is reported for it, so again nothing is expected.
    QCOMPARE(read(), QString("-:Pasir,Semen,Batu"));
    // The previous run's 3 is learned before reading.
    QCOMPARE(read(), QString("3:Pasir,Semen,Batu"));
    await(db.deleteWhere(it, it.name.equals("Semen")));
    // The 3 learned before the delete is still reported, though only 2 rows are read.
    QCOMPARE(read(), QString("3:Pasir,Batu"));
    // Now the count of the previous run, 2.
    QCOMPARE(read(), QString("2:Pasir,Batu"));
    // The typed read makes its list from the same count and still gives this time's records.
    QCOMPARE(names(), QString("Pasir,Batu"));
    await(db.insert(it, ItemsCompanion::insert({.name = "Kerikil"})));
    // The list made from the last count of 2 still takes all three rows of this time.
    QCOMPARE(names(), QString("Pasir,Batu,Kerikil"));
    await(db.deleteWhere(it));
    QCOMPARE(names(), QString());
}

void TestOrm::insertsWriteTheirOwnColumns() {
    TestDb db([&] { return dir_.filePath("insert_sets.db"); });
    const QString refused = failureOf([&] {
        await(db.run([&](orm::Session& s) {
            const orm::TableInfo& items = ItemsTable::info();
            // Each column set differs in names or order, although the first two sets both have two
            // columns.
            s.insertColumns(items, {{"name", QString("a")}, {"weight", 2.0}});
            s.insertColumns(items, {{"name", QString("b")}, {"owner_id", qint64(7)}});
            s.insertColumns(items, {{"owner_id", qint64(8)}, {"name", QString("c")}});
            // A typed insert in between the column sets.
            s.insert(db.items, ItemsCompanion::insert({.name = "d"}));
            // The first set again, after the others.
            s.insertColumns(items, {{"name", QString("e")}, {"weight", 3.0}});
            s.insertColumns(items, {{"weight", 4.0}, {"owner_id", qint64(9)}, {"name", QString("f")}});
            // wieght is not a column of items, so it is refused with "unknown column wieght". The
            // run ends there, yet the six inserts before it stay, as the rows read below show.
            s.insertColumns(items, {{"name", QString("g")}, {"wieght", 5.0}});
        }));
    });
    QCOMPARE(refused, QString("unknown column wieght"));
    QStringList got;
    for (const Item& i : await(db.select(db.items, {.orderBy = {db.items.id.asc()}})))
        got << QString("%1 %2 %3").arg(i.name, i.ownerId ? QString::number(*i.ownerId) : "-").arg(i.weight);
    // A set without weight gets the default 1.5, and arg prints 2.0 as "2".
    QCOMPARE(got, (QStringList{"a - 2", "b 7 1.5", "c 8 1.5", "d - 1.5", "e - 3", "f 9 4"}));
}

void TestOrm::sqliteFailuresUseTheTextsInForce_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("own");
    QTest::newRow("not a database") << "junk"
                                    << "file is not a database"
                                    << "bukan database";
    QTest::newRow("cannot open") << "no-folder"
                                 << "unable to open database file"
                                 << "tidak dapat dibuka";
}

// A failure the user meets reads in the application's words once it gives
// them, and in SQLite's own until then.
void TestOrm::sqliteFailuresUseTheTextsInForce() {
    QFETCH(QString, kind);
    QFETCH(QString, sqlite);
    QFETCH(QString, own);
    const QString path = dir_.filePath(kind + "/x.db");
    if (kind == "junk") {
        QDir().mkpath(dir_.filePath(kind));
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' make a file that is not a valid SQLite database, so the failure comes
        // at the first read.
        junk.write(QByteArray(4096, 'x'));
    }
    auto failure = [&] {
        TestDb db([&] { return path; });
        return failureOf([&] { await(db.select(db.items)); });
    };
    // A file that cannot be opened is named; one that is no database fails at its first read.
    const QString named = kind == "no-folder" ? " (" + path + ")" : QString();
    QCOMPARE(failure(), sqlite + named);
    orm::Texts texts;
    texts.notADatabase = "bukan database";
    texts.cantOpen = "tidak dapat dibuka";
    orm::setTexts(texts);
    const QString mapped = failure();
    orm::setTexts(orm::Texts{});
    QCOMPARE(mapped, own + named);
    // The table by result code, extended codes included; others keep SQLite's text.
    texts.busy = "dipakai";
    texts.full = "penuh";
    orm::setTexts(texts);
    // The low byte of a code carries its primary code, so 5 | (1 << 8) gets the same text as 5. 19
    // has no text in Texts and keeps SQLite's message.
    const QStringList byCode{orm::sqliteMessage(5, "database is locked"), orm::sqliteMessage(6, "table is locked"),
                             orm::sqliteMessage(13, "database or disk is full"),
                             orm::sqliteMessage(5 | (1 << 8), "database is locked"),
                             orm::sqliteMessage(19, "UNIQUE constraint failed: items.name")};
    orm::setTexts(orm::Texts{});
    QCOMPARE(byCode, (QStringList{"dipakai", "dipakai", "penuh", "dipakai", "UNIQUE constraint failed: items.name"}));
    // A file moved under the connection has its own text, by its extended code; without one it
    // is told as read-only.
    texts.readOnly = "hanya baca";
    orm::setTexts(texts);
    // The extended code of a moved file, read before moved has a text, falls back to the readOnly
    // text.
    const QString movedWithoutText = orm::sqliteMessage(8 | (4 << 8), "attempt to write a readonly database");
    texts.moved = "dipindahkan";
    orm::setTexts(texts);
    const QStringList readOnly{orm::sqliteMessage(8 | (4 << 8), "attempt to write a readonly database"),
                               orm::sqliteMessage(8, "attempt to write a readonly database")};
    orm::setTexts(orm::Texts{});
    QCOMPARE(movedWithoutText, QStringLiteral("hanya baca"));
    QCOMPARE(readOnly, (QStringList{"dipindahkan", "hanya baca"}));
}

// An insert that finds no free id (SQLite says "database or disk is full") is told as such,
// naming the table; a later table with ids left inserts as usual.
void TestOrm::exhaustedIdsAreNotAFullDisk() {
    TestDb db([&] { return dir_.filePath("ids.db"); });
    await(db.insert(db.items, ItemsCompanion::insert({.name = "a"})));
    // Sets the items sequence to the largest qint64, so AUTOINCREMENT has no next id to give.
    await(db.customStatement("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'items'"));
    QCOMPARE(failureOf([&] { await(db.insert(db.items, ItemsCompanion::insert({.name = "b"}))); }),
             QStringLiteral("No free id is left in table items"));
    // The owners sequence is untouched, so its first row still gets id 1.
    QCOMPARE(await(db.insert(db.owners, OwnersCompanion::insert({.name = "c"}))), 1);
    // The refused insert left nothing behind; only "a" remains.
    QCOMPARE(await(db.select(db.items)).size(), 1);
}

void TestOrm::idleOnlyWhenEveryRequestIsDone() {
    TestDb db([&] { return dir_.filePath("idle.db"); });
    QVERIFY(db.isIdle());
    std::atomic<bool> release = false;
    std::atomic<bool> started = false;
    // Blocks the worker until release is set, so the select queued behind it cannot start.
    auto running = db.run([&](orm::Session&) {
        started = true;
        while (!release) std::this_thread::yield();
    });
    auto queued = db.select(db.items);
    while (!started) std::this_thread::yield();
    // Checked only after started, so the first job is running for certain.
    QVERIFY(!db.isIdle());  // one job running, one queued
    release = true;
    await(running);
    await(queued);
    WAIT_VERIFY(db.isIdle());  // the worker marks itself free just after settling the last future
}

QTEST_GUILESS_MAIN(TestOrm)
#include "test_orm.moc"
