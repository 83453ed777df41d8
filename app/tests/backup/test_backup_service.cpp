// Local backup and restore over real temporary databases.

#include "backup_fixture.h"
#include "core/services/app_paths.h"

#include <QFileInfo>
#include <QTest>

#include <unistd.h>

using namespace backup_test;
using venkora::testing::waitTask;

class TestBackupService : public QObject {
    Q_OBJECT

private slots:
    // The insert is issued first and the backup runs after it. The copy must hold the new fourth
    // unit, so the backup has to wait for writes queued before it.
    void backupCopiesTheDatabaseAfterEarlierWrites() {
        Fixture f;
        const QString target = f.dir.filePath(QStringLiteral("out/copy.db"));
        f.desktop.saveAnswer = target;
        // Issued and not awaited: the copy must still contain it.
        QFuture<void> pending = f.db->customStatement(QStringLiteral("INSERT INTO units (name) VALUES ('terakhir')"));
        QCOMPARE(waitTask(f.service()->backupToLocal()), QString());  // a restore takes it
        QVERIFY(pending.isFinished());

        QCOMPARE(f.desktop.saveTitle, QStringLiteral("Simpan Backup"));
        // The dialog's proposed name is venkora_backup_ followed by a date and time stamp and .db.
        QCOMPARE(f.desktop.proposedName, QStringLiteral("venkora_backup_20250305_140709.db"));
        QCOMPARE(sqliteValue(target, "PRAGMA integrity_check"), QStringLiteral("ok"));
        // Fixture databases start with three units, so four means the unawaited insert reached the
        // copy, and the live database holds it too.
        QCOMPARE(sqliteValue(target, "SELECT count(*) FROM units"), QStringLiteral("4"));
        QCOMPARE(sqliteValue(target, "SELECT name FROM units ORDER BY id DESC"), QStringLiteral("terakhir"));
        QCOMPARE(f.unitCount(), 4);
    }

    // A backup written by a tool that left it in WAL mode: the restored database
    // writes through the rollback journal, so a change made after the restore is
    // in the next backup.
    void aRestoredWalBackupKeepsLaterChanges() {
        Fixture f;
        // A separate database with five units is switched to WAL. journalVersions reports "2 2"
        // for it and "1 1" for the restored live file.
        const QString wal = f.otherDatabase(QStringLiteral("wal.db"), 5);
        QVERIFY(RawDb(wal).exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        QCOMPARE(journalVersions(wal), QStringLiteral("2 2"));
        f.desktop.openAnswer = wal;
        QCOMPARE(waitTask(f.service()->restoreFromLocal()), true);
        QCOMPARE(journalVersions(f.livePath), QStringLiteral("1 1"));

        // The program starts again on the restored file; a client is added.
        f.db = std::make_shared<AppDatabase>(f.livePath);
        await(f.db->customStatement(QStringLiteral("INSERT INTO clients (name) VALUES ('PT Sesudah Restore')")));
        // No -wal file after the insert shows that the restored file is not in WAL mode.
        QVERIFY(!QFile::exists(f.livePath + QStringLiteral("-wal")));
        const QString target = f.dir.filePath(QStringLiteral("out/after.db"));
        f.desktop.saveAnswer = target;
        waitTask(f.service()->backupToLocal());
        QCOMPARE(sqliteValue(target, "SELECT name FROM clients"), QStringLiteral("PT Sesudah Restore"));
        QCOMPARE(sqliteValue(target, "SELECT count(*) FROM units"), QStringLiteral("5"));
        QCOMPARE(journalVersions(target), QStringLiteral("1 1"));
    }

    // Another program holds the live file in WAL mode with a commit that is
    // still only in the log: the backup is taken through SQLite and holds it.
    void backupHoldsWhatOnlyTheLogHolds() {
        Fixture f;
        // other stays open until the test ends. While a WAL connection is open and auto-checkpoint
        // is off, the committed row lives only in the -wal file, so copying the main file alone
        // would miss it.
        RawDb other(f.livePath);
        QVERIFY(
            other.exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                      "INSERT INTO units (name) VALUES ('hanya di log')")));
        QVERIFY(QFileInfo(f.livePath + QStringLiteral("-wal")).size() > 0);
        const QString target = f.dir.filePath(QStringLiteral("out/copy.db"));
        f.desktop.saveAnswer = target;
        waitTask(f.service()->backupToLocal());
        QCOMPARE(sqliteValue(target, "PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(sqliteValue(target, "SELECT name FROM units ORDER BY id DESC"), QStringLiteral("hanya di log"));
        QCOMPARE(journalVersions(target), QStringLiteral("1 1"));
        // The copy has no -wal file and reports "1 1", so the logged row sits in the main file
        // itself.
        QVERIFY(!QFile::exists(target + QStringLiteral("-wal")));
    }

    // A backup replaces an older one of the same name whole and is its owner's alone; its
    // temporary copy is gone from the application's private temporary folder.
    void backupIsTheUsersAlone() {
        Fixture f;
        const QString target = f.dir.filePath(QStringLiteral("out/backup.db"));
        // An older file with mode 0644 is in place first, so the check below proves that the
        // backup does not keep its group and other read bits.
        writeFile(target, "an older backup");
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
        f.desktop.saveAnswer = target;
        waitTask(f.service()->backupToLocal());
        QCOMPARE(sqliteValue(target, "SELECT count(*) FROM units"), QStringLiteral("3"));
#ifndef _WIN32
        // The User flags are masked out so only the owner, group and other bits are compared. The
        // backup must be read-write for its owner only, and the temporary folder rwx for its owner
        // only.
        const auto mine = ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QCOMPARE(QFileInfo(target).permissions() & mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QFileInfo(AppPaths::temporaryFolder()).permissions() & mine,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
        // Hidden files are listed too, so a leftover dot-file from the temporary copy would also
        // fail this check.
        QCOMPARE(QDir(AppPaths::temporaryFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QDir(f.dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"backup.db"});
    }

    // A value a restore refuses, put in by SQL behind the program: the copy is still written
    // whole, but the backup says it would not be restored, naming the table, the row and the
    // column, and where the value is mended. Once mended, the next backup is good.
    void backupOfAnUnusableValueIsSavedButNotCalledGood_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // 1.25e16 is above the 1e15 limit, so the second material, id 2, is the one named in the
        // message.
        QTest::newRow("price with an extra group")
            << "INSERT INTO categories (name) VALUES ('Material'); INSERT INTO materials (name, price, unit_id, "
               "category_id) VALUES ('Semen', 1000, 1, 1), ('Uji Titik Lebih', 1.25e16, 1, 1)"
            << QString::fromUtf8(
                   "Backup disimpan, tetapi belum dapat dipulihkan: tabel materials, baris id 2 (\"Uji Titik Lebih\"), "
                   "kolom price berisi nilai yang ditolak saat restore (angka lebih dari 1.000.000.000.000.000, teks "
                   "lebih dari 32.767 karakter, atau nilai yang bukan angka). Ubah atau hapus material itu di Menu → "
                   "Material, lalu buat backup lagi.");
        // zeroblob(20006) gives 20006 bytes and hex doubles them to 40012 characters, well over
        // 32767, and substr keeps all 40012.
        QTest::newRow("client address of 40,012 characters")
            << "INSERT INTO clients (name, address) VALUES ('PT Alamat Panjang', substr(hex(zeroblob(20006)), 1, "
               "40012))"
            << QString::fromUtf8(
                   "Backup disimpan, tetapi belum dapat dipulihkan: tabel clients, baris id 1 (\"PT Alamat Panjang\"), "
                   "kolom address berisi nilai yang ditolak saat restore (angka lebih dari 1.000.000.000.000.000, "
                   "teks lebih dari 32.767 karakter, atau nilai yang bukan angka). Hapus klien itu di Menu → Klien "
                   "lalu tambahkan lagi dengan data yang benar, lalu buat backup lagi.");
        // 'nan' goes in as text where a number is wanted. project_tasks rows carry no name, so the
        // message gives only the id.
        QTest::newRow("volume of a task, a table without names")
            << "INSERT INTO project_tasks (project_id, analysis_id, volume) VALUES (1, 1, 2), (1, 1, 'nan')"
            << QString::fromUtf8(
                   "Backup disimpan, tetapi belum dapat dipulihkan: tabel project_tasks, baris id 2, kolom volume "
                   "berisi nilai yang ditolak saat restore (angka lebih dari 1.000.000.000.000.000, teks lebih dari "
                   "32.767 karakter, atau nilai yang bukan angka). Ubah volume pekerjaan itu, atau hapus "
                   "pekerjaannya, di halaman proyeknya (Menu → Proyek), lalu buat backup lagi.");
    }
    void backupOfAnUnusableValueIsSavedButNotCalledGood() {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(RawDb(f.livePath).exec(sql));
        const QString target = f.dir.filePath(QStringLiteral("out/copy.db"));
        f.desktop.saveAnswer = target;
        // The warning comes back as the task's result rather than as a failure, and the copy still
        // equals the live file.
        QCOMPARE(waitTask(f.service()->backupToLocal()), message);
        QCOMPARE(contentOf(target), contentOf(f.livePath));
        QCOMPARE(QDir(AppPaths::temporaryFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // Mended as the message says (here by deleting the row): the next backup restores.
        QVERIFY(RawDb(f.livePath)
                    .exec(QStringLiteral("DELETE FROM materials WHERE price > 1e15; DELETE FROM clients; "
                                         "DELETE FROM project_tasks WHERE typeof(volume) <> 'real'")));
        f.desktop.saveAnswer = target;
        QCOMPARE(waitTask(f.service()->backupToLocal()), QString());
    }

    void backupFailures() {
        Fixture f;
        const QString liveSha = sha256(f.livePath);

        // A cancelled save fails with a Backup dibatalkan exception and writes nothing into out.
        f.desktop.saveAnswer = std::nullopt;
        QCOMPARE(failureOfTask(f.service()->backupToLocal()), QStringLiteral("Exception: Backup dibatalkan"));
        QVERIFY(QDir(f.dir.filePath(QStringLiteral("out"))).isEmpty());

        // Choosing the live file itself as the target is refused, and its hash and unit count show
        // that it was not touched.
        f.desktop.saveAnswer = f.livePath;
        QVERIFY(failureOfTask(f.service()->backupToLocal()).startsWith(QStringLiteral("Exception: Lokasi backup")));
        QCOMPARE(sha256(f.livePath), liveSha);
        QCOMPARE(f.unitCount(), 3);

        // No database file at all.
        Fixture none;
        // The connection is closed before the file is removed. The failure names the missing path,
        // and the file is not created again.
        none.db->close().waitForFinished();
        QFile::remove(none.livePath);
        none.desktop.saveAnswer = none.dir.filePath(QStringLiteral("out/x.db"));
        QCOMPARE(failureOfTask(none.service()->backupToLocal()),
                 QStringLiteral("Exception: Database file not found at ") + none.livePath);
        QVERIFY(!QFile::exists(none.livePath));
    }

    void cancelledRestoreChangesNothing() {
        Fixture f;
        f.desktop.openAnswer = std::nullopt;
        // A cancelled restore returns false instead of failing, and the live connection stays
        // open.
        QCOMPARE(waitTask(f.service()->restoreFromLocal()), false);
        QCOMPARE(f.desktop.openFilter, QStringLiteral("Database (*.db)"));
        QVERIFY(!f.db->isClosed());
        QCOMPARE(f.unitCount(), 3);
    }

    void badRestoreLeavesTheLiveDatabase_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("Exception: File bukan backup database yang valid");
        QTest::newRow("text file named .db") << "text" << invalid;
        QTest::newRow("truncated SQLite file") << "truncated" << invalid;
        QTest::newRow("foreign SQLite file") << "foreign" << invalid;
        QTest::newRow("zero bytes") << "empty" << invalid;
        QTest::newRow("the live file itself") << "live"
                                              << "Exception: File yang dipilih adalah database yang sedang dipakai";
        // Only the start of each message is compared, as startsWith below does for every row.
        QTest::newRow("read-only database folder") << "readonly"
                                                   << "Tidak dapat menulis";
        // candidate.db is never written for this kind, so the chosen file does not exist.
        QTest::newRow("missing file") << "missing"
                                      << "Tidak dapat membaca";
    }
    void badRestoreLeavesTheLiveDatabase() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Fixture f;
        const QString good = f.otherDatabase(QStringLiteral("good.db"), 40);
        QString chosen = f.dir.filePath(QStringLiteral("candidate.db"));
        if (kind == "text") writeFile(chosen, "Bukan database.\n");
        // This is the first half of the bytes of a valid 40-unit database, cut mid-file.
        if (kind == "truncated") writeFile(chosen, readFile(good).left(readFile(good).size() / 2));
        if (kind == "empty") writeFile(chosen, {});
        if (kind == "foreign") {
            // This is a valid SQLite file, but with another user_version and only an unrelated
            // table.
            QVERIFY(RawDb(chosen, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                        .exec(QStringLiteral("PRAGMA user_version = 11; CREATE TABLE catatan (isi TEXT);")));
        }
        if (kind == "live") chosen = f.livePath;
        if (kind == "readonly") {
            // Root ignores the read-and-execute-only mode set on the live folder, so this row
            // could not fail there.
            if (geteuid() == 0) QSKIP("file permissions do not bind the root user");
            chosen = good;
            // The live folder loses its write bit, so nothing can be created or renamed in it
            // while a valid backup is restored.
            QFile::setPermissions(f.dir.filePath(QStringLiteral("live")),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        const QString liveSha = sha256(f.livePath);
        f.desktop.openAnswer = chosen;
        const QString error = failureOfTask(f.service()->restoreFromLocal());
        // Write access is given back before any check, so a failed check does not leave a folder
        // that the temporary directory cannot clean up.
        QFile::setPermissions(f.dir.filePath(QStringLiteral("live")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QCOMPARE(sha256(f.livePath), liveSha);
        QVERIFY(!f.db->isClosed());
        QCOMPARE(f.unitCount(), 3);
    }

    void swapFailingAfterTheCloseReopensTheOldFile() {
        Fixture f;
        const QString good = f.otherDatabase(QStringLiteral("good.db"), 40);
        const std::shared_ptr<AppDatabase> before = f.db;
        const QString liveSha = sha256(f.livePath);
        // A stale journal that cannot be removed (a folder): the swap must stop.
        const QString journal = f.livePath + QStringLiteral("-journal");
        QVERIFY(QDir().mkpath(journal + QStringLiteral("/x")));
        f.desktop.openAnswer = good;
        // Here the restore gets as far as closing the live connection, and then the swap fails on
        // the journal it cannot delete.
        const QString error = failureOfTask(f.service()->restoreFromLocal());
        QVERIFY2(error.startsWith(QStringLiteral("Tidak dapat menghapus")), qPrintable(error));
        QVERIFY(before->isClosed());
        QVERIFY(QDir(journal).removeRecursively());
        // The old file's hash is unchanged, and a new connection on it still sees three units.
        QCOMPARE(sha256(f.livePath), liveSha);
        QVERIFY(f.db != before);  // a fresh connection on the old file
        QCOMPARE(f.unitCount(), 3);
        // QDir::Files skips folders, so this also shows that the swap left no temporary file
        // beside the database.
        QCOMPARE(QDir(f.dir.filePath(QStringLiteral("live"))).entryList(QDir::Files), QStringList{"tarsimo.db"});
    }

    void restoreSwapsTheFileIn() {
        Fixture f;
        const QString good = f.otherDatabase(QStringLiteral("good.db"), 40);
        const QString journal = f.livePath + QStringLiteral("-journal");
        // The swap is also tested for removing a journal it did not create.
        writeFile(journal, QByteArray(512, 'j'));  // left behind by a crash
        f.desktop.openAnswer = good;
        QCOMPARE(waitTask(f.service()->restoreFromLocal()), true);
        // The old connection is left closed, and callers open a new one on the restored file, as
        // aRestoredWalBackupKeepsLaterChanges does.
        QVERIFY(f.db->isClosed());
        QVERIFY(!QFile::exists(journal));
        // The live file becomes a byte-for-byte copy of the chosen backup, with its forty units.
        QCOMPARE(sha256(f.livePath), sha256(good));
        QCOMPARE(sqliteValue(f.livePath, "SELECT count(*) FROM units"), QStringLiteral("40"));
        // No temporary file of the swap is left beside the database.
        QCOMPARE(QDir(f.dir.filePath(QStringLiteral("live"))).entryList(QDir::Files), QStringList{"tarsimo.db"});
    }
};

// This uses the GUI-less main, as these tests show no window.
QTEST_GUILESS_MAIN(TestBackupService)
#include "test_backup_service.moc"
