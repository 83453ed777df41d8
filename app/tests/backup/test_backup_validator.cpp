// What a restore takes and what it refuses: every refused file leaves the
// live database byte for byte as it was, open and answering, with nothing
// left beside it.

#include "backup_fixture.h"
#include "core/services/backup_validator.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace backup_test;
using venkora::testing::waitTask;

namespace {

// Runs `sql` on the file `path` with SQLite itself, making the file when missing; false on error.
bool sqliteExec(const QString& path, const QByteArray& sql) {
    return RawDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).exec(QString::fromUtf8(sql));
}

// A version-5 file of the application as an older release wrote it.
const QByteArray kVersion5 = R"(
CREATE TABLE "units" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL UNIQUE, "description" TEXT NULL);
CREATE TABLE "categories" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL UNIQUE, "description" TEXT NULL);
CREATE TABLE "materials" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "price" REAL NOT NULL, "unit_id" INTEGER NOT NULL REFERENCES units (id), "category_id" INTEGER NOT NULL REFERENCES categories (id));
CREATE TABLE "analyses" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "code" TEXT NOT NULL UNIQUE, "name" TEXT NOT NULL);
CREATE TABLE "analysis_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "analysis_id" INTEGER NOT NULL REFERENCES analyses (id), "material_id" INTEGER NOT NULL REFERENCES materials (id), "coefficient" REAL NOT NULL, "material_price_snapshot" REAL NOT NULL DEFAULT 0.0);
CREATE TABLE "clients" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "phone" TEXT NULL, "address" TEXT NULL);
CREATE TABLE "projects" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "client_id" INTEGER NOT NULL REFERENCES clients (id), "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)));
CREATE TABLE "project_tasks" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "project_id" INTEGER NOT NULL REFERENCES projects (id), "analysis_id" INTEGER NOT NULL REFERENCES analyses (id), "volume" REAL NOT NULL, "unit_price_snapshot" REAL NOT NULL DEFAULT 0.0);
CREATE TABLE "companies" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "address" TEXT NULL, "phone" TEXT NULL, "email" TEXT NULL);
INSERT INTO "analyses" ("code", "name") VALUES ('A.1', 'Galian Tanah Biasa');
PRAGMA user_version = 5;)";

// A version-1 file: projects of the first form (no client), tasks pointing at them; no clients
// or companies yet.
const QByteArray kVersion1 = R"(
CREATE TABLE "units" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL UNIQUE, "description" TEXT NULL);
CREATE TABLE "categories" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL UNIQUE, "description" TEXT NULL);
CREATE TABLE "materials" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "price" REAL NOT NULL, "unit_id" INTEGER NOT NULL REFERENCES units (id), "category_id" INTEGER NOT NULL REFERENCES categories (id));
CREATE TABLE "analyses" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "code" TEXT NOT NULL UNIQUE, "name" TEXT NOT NULL);
CREATE TABLE "analysis_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "analysis_id" INTEGER NOT NULL REFERENCES analyses (id), "material_id" INTEGER NOT NULL REFERENCES materials (id), "coefficient" REAL NOT NULL);
CREATE TABLE "projects" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL);
CREATE TABLE "project_tasks" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "project_id" INTEGER NOT NULL REFERENCES projects (id), "analysis_id" INTEGER NOT NULL REFERENCES analyses (id), "volume" REAL NOT NULL);
INSERT INTO "analyses" ("code", "name") VALUES ('A.1', 'Galian Tanah Biasa');
PRAGMA user_version = 1;)";

}  // namespace

// Each test builds a candidate file in the fixture's temporary folder and points the fake
// desktop's open dialog at it through openAnswer. It then runs restoreFromLocal and judges the
// result by the live database's hash, whether it is still open, its unit count and what its folder
// holds.
class TestBackupValidator : public QObject {
    Q_OBJECT

private slots:
    // One row per refused file. The kind picks which branch of the test body builds the candidate.
    // The message is the exact failure text: the fixed "Exception: " prefix followed by one of the
    // validator's messages.
    void refusedFileLeavesTheLiveDatabase_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("Exception: ") + kInvalidBackupMessage;
        const QString foreign = QStringLiteral("Exception: ") + kForeignObjectsMessage;
        const QString notRegular = QStringLiteral("Exception: ") + kNotRegularFileMessage;
        // Not a whole SQLite file: refused from the header or the page check.
        QTest::newRow("empty") << "empty" << invalid;
        QTest::newRow("text named .db") << "text" << invalid;
        // The first 100 bytes are exactly the SQLite header, so this file has a valid header and
        // no pages at all.
        QTest::newRow("header only") << "header" << invalid;
        // Half the file plus 123 bytes ends inside a page, so the length is not a whole number of
        // pages.
        QTest::newRow("cut in the middle of a page") << "cut-mid" << invalid;
        // Dropping exactly 4096 bytes keeps the length a whole number of pages at the 4096-byte
        // page size the body assumes, so only the header's page count shows that the file was cut.
        QTest::newRow("cut at a page boundary") << "cut-page" << invalid;
        // The same cut, but the header's page count cannot be used either, so the cut has to be
        // caught some other way.
        QTest::newRow("cut, page count not in the header") << "cut-uncounted" << invalid;
        QTest::newRow("scrambled pages") << "scrambled" << invalid;
        // The page size field is set to 768, which lies inside SQLite's 512 to 65536 range but is
        // not a power of two.
        QTest::newRow("page size not a power of two") << "page-size" << invalid;
        QTest::newRow("2 GiB of zeros") << "huge" << invalid;
        // A SQLite file that is not this application's.
        QTest::newRow("four tables of one column at version 11") << "four-tables" << invalid;
        QTest::newRow("foreign table only") << "foreign" << invalid;
        QTest::newRow("tables at version 0") << "version-0" << invalid;
        // One above the current version gets the newer-backup message, not the generic invalid
        // one.
        QTest::newRow("version 12") << "version-12" << QStringLiteral("Exception: ") + kNewerBackupMessage;
        // Triggers and views get their own message, while other schema differences below fall
        // under the invalid one.
        QTest::newRow("AFTER INSERT trigger") << "trigger" << foreign;
        QTest::newRow("view beside the tables") << "view" << foreign;
        // Each schema row starts from a copy of the good backup, so exactly one difference from
        // the expected schema is tested.
        QTest::newRow("extra table") << "extra-table" << invalid;
        QTest::newRow("extra index") << "extra-index" << invalid;
        QTest::newRow("extra column") << "extra-column" << invalid;
        QTest::newRow("one table missing") << "missing-table" << invalid;
        QTest::newRow("column of another type") << "retyped" << invalid;
        QTest::newRow("column with another default") << "redefaulted" << invalid;
        QTest::newRow("CHECK constraint") << "check" << invalid;
        QTest::newRow("foreign key removed") << "no-foreign-key" << invalid;
        // Not a regular file.
        QTest::newRow("link to a good backup") << "link" << notRegular;
        QTest::newRow("link to /dev/zero") << "dev-zero-link" << notRegular;
        QTest::newRow("device") << "device" << notRegular;
        QTest::newRow("FIFO") << "fifo" << notRegular;
        QTest::newRow("folder") << "folder" << notRegular;
    }
    // Builds the candidate for this row and runs the restore. Every refusal must carry this row's
    // message and leave the live file with the same hash, the connection open with its 3 units,
    // and the live folder holding only tarsimo.db.
    void refusedFileLeavesTheLiveDatabase() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Fixture f;
        // The good backup every derived candidate starts from; goodBytes keeps its bytes for the
        // byte-level cuts below.
        const QString good = f.otherDatabase(QStringLiteral("good.db"), 300);
        const QByteArray goodBytes = readFile(good);
        // Not const because the device row swaps it for /dev/zero.
        QString chosen = f.dir.filePath(QStringLiteral("candidate.db"));
        // Copies the good backup to chosen, then runs sql on that copy. QFile::copy does not
        // overwrite, so this relies on chosen not existing yet; each row builds it only once.
        auto tampered = [&](const QByteArray& sql) {
            QVERIFY(QFile::copy(good, chosen));
            QVERIFY2(sqliteExec(chosen, sql), sql.constData());
        };
        // At most one branch matches a given kind, so each row builds exactly one candidate.
        if (kind == "empty") writeFile(chosen, {});
        if (kind == "text") writeFile(chosen, QByteArray("Ini bukan database, hanya catatan.\n").repeated(200));
        if (kind == "header") writeFile(chosen, goodBytes.left(100));
        if (kind == "cut-mid") writeFile(chosen, goodBytes.left(goodBytes.size() / 2 + 123));
        if (kind == "cut-page") writeFile(chosen, goodBytes.left(goodBytes.size() - 4096));
        if (kind == "cut-uncounted") {
            QByteArray b = goodBytes.left(goodBytes.size() - 4096);
            // SQLite trusts the page count at offset 28 only while the number at offset 92 matches
            // the change counter at offset 24. Overwriting offset 92 therefore makes the count
            // unusable.
            b.replace(92, 4, QByteArray(4, '\x7f'));  // the header's page count no longer valid
            writeFile(chosen, b);
        }
        if (kind == "scrambled") {
            QByteArray b = goodBytes;
            // Overwrites the second and third pages, bytes 4096 to 12287, with a pattern while the
            // header page stays intact. For example, i = 4097 gives 151589, whose low byte is
            // 0x25.
            for (int i = 4096; i < 3 * 4096; ++i) b[i] = char(i * 37);
            writeFile(chosen, b);
        }
        if (kind == "page-size") {
            QByteArray b = goodBytes;
            // The page size is stored big-endian at offsets 16 and 17.
            b[16] = 0x03;
            b[17] = 0x00;  // 768
            writeFile(chosen, b);
        }
        if (kind == "huge") {
            QFile big(chosen);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // 2 << 30 is 2,147,483,648 bytes. The file is closed when big goes out of scope at the
            // end of the branch.
            QVERIFY(big.resize(qint64(2) << 30));  // sparse: no disk used
        }
        // Built from nothing: sqliteExec creates the missing file, so no good backup is involved.
        if (kind == "four-tables")
            QVERIFY(sqliteExec(chosen,
                               "PRAGMA user_version = 11; CREATE TABLE units (id); CREATE TABLE materials "
                               "(id); CREATE TABLE analyses (id); CREATE TABLE projects (id);"));
        if (kind == "foreign")
            QVERIFY(sqliteExec(chosen, "PRAGMA user_version = 11; CREATE TABLE catatan (isi TEXT);"));
        if (kind == "version-0") tampered("PRAGMA user_version = 0;");
        if (kind == "version-12") tampered("PRAGMA user_version = 12;");
        if (kind == "trigger")
            tampered(
                "CREATE TRIGGER wipe AFTER INSERT ON projects BEGIN DELETE FROM analyses; DELETE FROM clients; END;");
        if (kind == "view") tampered("CREATE VIEW everything AS SELECT * FROM units;");
        if (kind == "extra-table") tampered("CREATE TABLE catatan (isi TEXT);");
        if (kind == "extra-index") tampered("CREATE INDEX units_by_description ON units (description);");
        if (kind == "extra-column") tampered("ALTER TABLE units ADD COLUMN extra TEXT;");
        // The current schema has a project_progress table; only the copy loses it.
        if (kind == "missing-table") tampered("DROP TABLE project_progress;");
        // Edits the stored CREATE text of one table in sqlite_master without touching any data.
        // replace() changes every match in that text. The byte comparison afterwards catches a
        // pattern that matched nothing and so left the copy identical to the good backup.
        auto rewritten = [&](const char* table, const char* from, const char* to) {
            tampered(QByteArray("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, '") + from +
                     "', '" + to + "') WHERE name = '" + table + "'; PRAGMA writable_schema = OFF;");
            QVERIFY2(readFile(chosen) != goodBytes, "the schema text was not changed");
        };
        if (kind == "retyped") rewritten("materials", "\"price\" REAL", "\"price\" TEXT");
        if (kind == "redefaulted")
            rewritten("materials", "\"price\" REAL NOT NULL", "\"price\" REAL NOT NULL DEFAULT 7");
        if (kind == "check") rewritten("units", "\"name\" TEXT NOT NULL", "\"name\" TEXT NOT NULL CHECK (0)");
        if (kind == "no-foreign-key") rewritten("materials", "REFERENCES", "");
        if (kind == "link") QVERIFY(QFile::link(good, chosen));
        if (kind == "dev-zero-link") QVERIFY(QFile::link(QStringLiteral("/dev/zero"), chosen));
        // Pointing straight at the device means nothing is created in the fixture's folder for
        // this row.
        if (kind == "device") chosen = QStringLiteral("/dev/zero");
        // mkfifo returns 0 on success.
        if (kind == "fifo") QCOMPARE(::mkfifo(chosen.toUtf8().constData(), 0600), 0);
        if (kind == "folder") QVERIFY(QDir().mkpath(chosen));
        // The hash is taken only for regular files under 1 << 24 bytes (16 MiB). That skips the 2
        // GiB file, the FIFO, the folder and /dev/zero, which could not be read to an end or not
        // at all. isFile follows links, so the link to the good backup is hashed.
        const QFileInfo chosenInfo(chosen);
        const QByteArray chosenSha =
            chosenInfo.isFile() && chosenInfo.size() < (qint64(1) << 24) ? sha256(chosen) : QByteArray();

        // Taken before the restore, so any write to the live file, even one restoring the same
        // content, changes nothing here only if the bytes really stay the same.
        const QByteArray liveSha = sha256(f.livePath);
        f.desktop.openAnswer = chosen;
        const QString error = failureOfTask(f.service()->restoreFromLocal());
        QCOMPARE(error, message);
        QCOMPARE(sha256(f.livePath), liveSha);
        QVERIFY(!f.db->isClosed());
        QCOMPARE(f.unitCount(), 3);
        // Hidden and system entries are listed too, so a leftover journal, dot-file or temporary
        // copy beside the live file would fail the check.
        QCOMPARE(QDir(f.dir.filePath(QStringLiteral("live")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{"tarsimo.db"});
        if (!chosenSha.isEmpty()) QCOMPARE(sha256(chosen), chosenSha);  // the chosen file is only read
    }

    // A file of the right schema whose values the program cannot use: refused
    // with the table and column named, the live database untouched.
    void unusableValuesAreRefused_data() {
        // table and column fill the two arguments of kUnusableValueMessage, so each row checks
        // that the refusal names where the bad value sits.
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("text as a price")
            << QByteArray("INSERT INTO materials (name, price, unit_id, category_id) VALUES ('Semen', 'sepuluh', 1, 1)")
            << "materials"
            << "price";
        // SQLite does not read 'nan' as a number, so it is stored as text in the REAL column.
        QTest::newRow("'nan' as a volume")
            << QByteArray("INSERT INTO project_tasks (project_id, analysis_id, volume) VALUES (1, 1, 'nan')")
            << "project_tasks"
            << "volume";
        // 1e308 is finite, so this refusal rests on a size bound rather than on infinity; the
        // bounds test below takes plus and minus 1e15.
        QTest::newRow("1e308 as a coefficient")
            << QByteArray("INSERT INTO analysis_items (analysis_id, material_id, coefficient) VALUES (1, 1, 1e308)")
            << "analysis_items"
            << "coefficient";
        // 9e999 overflows when SQLite parses it and is stored as positive infinity.
        QTest::newRow("infinite PPN rate")
            << QByteArray("INSERT INTO companies (name, ppn_rate) VALUES ('CV', 9e999)") << "companies"
            << "ppn_rate";
        QTest::newRow("minus infinite price snapshot")
            << QByteArray(
                   "INSERT INTO project_tasks (project_id, analysis_id, volume, unit_price_snapshot) "
                   "VALUES (1, 1, 2, -9e999)")
            << "project_tasks"
            << "unit_price_snapshot";
        QTest::newRow("text as a unit reference")
            << QByteArray("INSERT INTO materials (name, price, unit_id, category_id) VALUES ('Pasir', 1, 'satu', 1)")
            << "materials"
            << "unit_id";
        // 2.5 cannot become an integer without loss, so it stays a REAL value in the week column.
        QTest::newRow("fraction as a week")
            << QByteArray("INSERT INTO project_progress (task_id, week, progress_percent) VALUES (1, 2.5, 10)")
            << "project_progress"
            << "week";
        // The largest and smallest 64-bit integers are stored as they are, so only a range check
        // in the validator can refuse them.
        QTest::newRow("start week 2^63 - 1")
            << QByteArray(
                   "INSERT INTO project_tasks (project_id, analysis_id, volume, start_week) "
                   "VALUES (1, 1, 2, 9223372036854775807)")
            << "project_tasks"
            << "start_week";
        QTest::newRow("end week -2^63") << QByteArray(
                                               "INSERT INTO project_tasks (project_id, analysis_id, volume, end_week) "
                                               "VALUES (1, 1, 2, -9223372036854775808)")
                                        << "project_tasks"
                                        << "end_week";
        QTest::newRow("duration of 1e300 weeks")
            << QByteArray("INSERT INTO projects (name, client_id, duration_weeks) VALUES ('P', 1, 1e300)") << "projects"
            << "duration_weeks";
        // Zero is refused while 1 is taken in the bounds test.
        QTest::newRow("duration of 0 weeks")
            << QByteArray("INSERT INTO projects (name, client_id, duration_weeks) VALUES ('P', 1, 0)") << "projects"
            << "duration_weeks";
        // One past week 520, the last week the bounds test accepts.
        QTest::newRow("progress in week 521")
            << QByteArray("INSERT INTO project_progress (task_id, week, progress_percent) VALUES (1, 521, 10)")
            << "project_progress"
            << "week";
        // hex() writes two characters per byte, so 524288 zero bytes become a 1,048,576-character
        // name.
        QTest::newRow("project name of 1 MB")
            << QByteArray("INSERT INTO projects (name, client_id) VALUES (hex(zeroblob(524288)), 1)") << "projects"
            << "name";
        // 16384 bytes become 32768 characters, one more than the 32767 the bounds test accepts.
        QTest::newRow("client name of 32768 characters")
            << QByteArray("INSERT INTO clients (name) VALUES (hex(zeroblob(16384)))") << "clients"
            << "name";
    }
    // The values go in through SQLite itself, so the column affinities let them in and the refusal
    // has to come from the restore's own value checks.
    void unusableValuesAreRefused() {
        QFETCH(QByteArray, sql);
        QFETCH(QString, table);
        QFETCH(QString, column);
        Fixture f;
        const QString chosen = f.otherDatabase(QStringLiteral("hostile.db"), 20);
        QVERIFY2(sqliteExec(chosen, sql), sql.constData());
        const QByteArray liveSha = sha256(f.livePath);
        f.desktop.openAnswer = chosen;
        QCOMPARE(failureOfTask(f.service()->restoreFromLocal()),
                 QStringLiteral("Exception: ") + kUnusableValueMessage.arg(table, column));
        QCOMPARE(sha256(f.livePath), liveSha);
        QVERIFY(!f.db->isClosed());
        QCOMPARE(f.unitCount(), 3);
        // Only regular and hidden files are listed here, which is enough to catch a temporary copy
        // or journal left beside the live file.
        QCOMPARE(QDir(f.dir.filePath(QStringLiteral("live"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"tarsimo.db"});
    }

    // The largest values the program stores itself are taken.
    void valuesAtTheirBoundsAreTaken() {
        // Every value below sits exactly at a limit that the rows above go one step past.
        Fixture f;
        const QString chosen = f.otherDatabase(QStringLiteral("bounds.db"), 2);
        QVERIFY(sqliteExec(chosen, R"(
            INSERT INTO clients (name, phone) VALUES (substr(hex(zeroblob(16384)), 2), NULL);
            INSERT INTO materials (name, price, unit_id, category_id) VALUES ('Besi', 1e15, 1, 1), ('Diskon', -1e15, 1, 1);
            INSERT INTO projects (name, client_id, duration_weeks) VALUES ('Gedung', 1, 520), ('Pos', 1, 1);
            INSERT INTO project_tasks (project_id, analysis_id, volume, start_week, end_week, group_id)
                VALUES (1, 1, 12, 1, 520, NULL);
            INSERT INTO project_progress (task_id, week, progress_percent) VALUES (1, 520, 100);)"));
        QCOMPARE(sqliteValue(chosen, "SELECT length(name) FROM clients"), QStringLiteral("32767"));
        f.desktop.openAnswer = chosen;
        // The file is at the current version, so the restore takes it and the live file ends byte
        // for byte equal to the chosen one.
        QCOMPARE(waitTask(f.service()->restoreFromLocal()), true);
        QCOMPARE(sha256(f.livePath), sha256(chosen));
    }

    // A file of this version, and one of an older version that the restore
    // upgrades on its copy (the chosen file itself stays as it was).
    void takesTheApplicationsOwnFiles() {
        Fixture f;
        // A file at the current version is taken as it is, with the same bytes.
        const QString current = f.otherDatabase(QStringLiteral("current.db"), 40);
        f.desktop.openAnswer = current;
        QCOMPARE(waitTask(f.service()->restoreFromLocal()), true);
        QCOMPARE(sha256(f.livePath), sha256(current));

        Fixture g;
        const QString old = g.dir.filePath(QStringLiteral("version5.db"));
        // Built from the version-5 script. The hash taken next proves that the upgrade ran on a
        // copy, not on the chosen file.
        QVERIFY(sqliteExec(old, kVersion5));
        const QByteArray oldSha = sha256(old);
        g.desktop.openAnswer = old;
        QCOMPARE(waitTask(g.service()->restoreFromLocal()), true);
        QCOMPARE(sha256(old), oldSha);
        QCOMPARE(sqliteValue(g.livePath, "PRAGMA user_version"), QStringLiteral("11"));
        // The upgrade brings the analysis across with sni_code carrying the value "A.1".
        QCOMPARE(sqliteValue(g.livePath, "SELECT sni_code || '|' || name FROM analyses"),
                 QStringLiteral("A.1|Galian Tanah Biasa"));
        // No temporary copy or journal of the upgrade is left beside the live file.
        QCOMPARE(QDir(g.dir.filePath(QStringLiteral("live"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"tarsimo.db"});
    }

    // A version-1 backup: its upgrade drops the projects of that version. With projects in it
    // the restore is refused, saying what would be lost, and the live database stays; without
    // any, it is taken and upgraded.
    void oldBackupWhoseUpgradeDropsProjects() {
        Fixture f;
        const QString old = f.dir.filePath(QStringLiteral("version1.db"));
        // Three version-1 projects, each with one task, so the refusal message counts 3.
        QVERIFY(sqliteExec(old, kVersion1 + R"(
            INSERT INTO projects (name) VALUES ('Rumah Tinggal'), ('Gudang'), ('Pagar');
            INSERT INTO project_tasks (project_id, analysis_id, volume) VALUES (1, 1, 10), (2, 1, 5), (3, 1, 2);)"));
        const QByteArray liveSha = sha256(f.livePath);
        f.desktop.openAnswer = old;
        QCOMPARE(failureOfTask(f.service()->restoreFromLocal()),
                 QStringLiteral("Exception: Backup ini dibuat oleh versi aplikasi yang sangat lama. Memulihkannya akan "
                                "menghapus 3 proyek, karena data itu tidak dapat dipindahkan ke versi ini. Restore "
                                "dibatalkan; database Anda tidak berubah."));
        QCOMPARE(sha256(f.livePath), liveSha);
        QVERIFY(!f.db->isClosed());
        QCOMPARE(f.unitCount(), 3);
        // The refused backup itself still holds its 3 projects.
        QCOMPARE(sqliteValue(old, "SELECT count(*) FROM projects"), QStringLiteral("3"));

        Fixture g;
        const QString empty = g.dir.filePath(QStringLiteral("version1_no_projects.db"));
        QVERIFY(sqliteExec(empty, kVersion1));
        g.desktop.openAnswer = empty;
        QCOMPARE(waitTask(g.service()->restoreFromLocal()), true);
        QCOMPARE(sqliteValue(g.livePath, "PRAGMA user_version"), QStringLiteral("11"));
        // With no projects to lose, the upgrade runs; the version-1 code "A.1" is copied into
        // sni_code.
        QCOMPARE(sqliteValue(g.livePath, "SELECT code || '|' || sni_code FROM analyses"), QStringLiteral("A.1|A.1"));
    }

    // What a restore killed mid-copy leaves is removed at the next start, and
    // nothing else is.
    void leftoversOfAKilledRestoreAreRemoved() {
        QTemporaryDir dir;
        // Leftovers of this database: its name followed by ".restore-" and a suffix, plus that
        // copy's journal.
        const QStringList ours{"tarsimo.db.restore-a1B2c3", "tarsimo.db.restore-a1B2c3-journal"};
        // These must survive: the live file and its journal, the leftover of a restore of another
        // database, and an unrelated file.
        const QStringList others{"tarsimo.db", "tarsimo.db-journal", "other.db.restore-a1B2c3", "catatan.txt"};
        for (const QString& name : ours + others) writeFile(dir.filePath(name), "x");
        // Given the live path, only names derived from it are treated as leftovers.
        BackupService::removeRestoreLeftovers(dir.filePath(QStringLiteral("tarsimo.db")));
        // Sorted because entryList is asked to return names in name order.
        QStringList left = others;
        left.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
    }
};

// Runs without a GUI application, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestBackupValidator)
#include "test_backup_validator.moc"
