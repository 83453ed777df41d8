// What stopped writes leave behind is swept at the next start: the snapshot copies of a local
// backup in the program's temporary folder and the hidden part files beside the backups and
// reports it wrote last. Files of the running process, newer ones and other names are kept.

#include "core/services/leftovers.h"
#include "os/safe_file.h"
#include "prefs/preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace venkora;

namespace {

// A file with `age` seconds before this process started as its last change (negative: after).
void plant(const QString& path, qint64 age) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    QVERIFY(f.flush());
    QVERIFY(f.setFileTime(os::processStartTime().addSecs(-age), QFileDevice::FileModificationTime));
}

QStringList namesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

}  // namespace

class TestLeftovers : public QObject {
    Q_OBJECT

private slots:
    void stalePartsAndSnapshotsAreSwept() {
        QTemporaryDir dir;
        const QString temp = dir.filePath(QStringLiteral("run/venkora"));
        const QString reports = dir.filePath(QStringLiteral("Laporan"));
        const QString backups = dir.filePath(QStringLiteral("Backup"));
        auto store = std::make_shared<prefs::Preferences>(dir.filePath(QStringLiteral("preferences.json")));
        QVERIFY(store->setString(QString::fromLatin1(Leftovers::kFoldersKey), reports + QLatin1Char('\n') + backups));

        plant(temp + QStringLiteral("/snapshot-a1B2c3.db"), 3600);          // killed backup
        plant(temp + QStringLiteral("/snapshot-a1B2c3.db-journal"), 3600);  // and its journal
        plant(temp + QStringLiteral("/snapshot-Zz9Yy8.db"), -1);            // this process's
        plant(temp + QStringLiteral("/.rab.pdf.Q1w2E3.part"), 60);          // killed hand-off
        plant(temp + QStringLiteral("/RAB_Rumah.pdf"), 3600);               // a report copy: kept
        plant(reports + QStringLiteral("/.RAB_Rumah.pdf.aB3dE5.part"), 60);
        plant(reports + QStringLiteral("/.RAB_Rumah.pdf.fG6hI7.part"), -1);  // under way now
        plant(reports + QStringLiteral("/RAB_Rumah.pdf"), 3600);
        plant(reports + QStringLiteral("/catatan.part"), 3600);  // not the program's name
        plant(backups + QStringLiteral("/.venkora_backup_20250305_140709.db.J8k9L0.part"), 86400);
        plant(dir.filePath(QStringLiteral(".preferences.json.R4t5Y6.part")), 60);  // beside the store

        QCOMPARE(Leftovers::sweep(store, temp), 6);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral(".preferences.json.R4t5Y6.part"))));
        QCOMPARE(namesIn(temp), (QStringList{"RAB_Rumah.pdf", "snapshot-Zz9Yy8.db"}));
        QCOMPARE(namesIn(reports), (QStringList{".RAB_Rumah.pdf.fG6hI7.part", "RAB_Rumah.pdf", "catatan.part"}));
        QCOMPARE(namesIn(backups), QStringList());
    }

    // A safe write remembers its folder for the next start, and a failed one clears that
    // folder of older part files at once.
    void writesRememberTheirFolderAndAFailedOneSweepsIt() {
        QTemporaryDir dir;
        auto store = std::make_shared<prefs::Preferences>(dir.filePath(QStringLiteral("preferences.json")));
        Leftovers::rememberWriteFolders(store);
        const QString first = dir.filePath(QStringLiteral("satu"));
        const QString second = dir.filePath(QStringLiteral("dua"));
        QDir().mkpath(first);
        QDir().mkpath(second);
        QCOMPARE(os::replaceFile(first + QStringLiteral("/a.pdf"), "a"), QString());
        plant(second + QStringLiteral("/.b.pdf.mN4oP5.part"), 60);
        os::FileWriteOps refusing = os::FileWriteOps::system();
        refusing.replace = [](const QString&, const QString&, QString* why) {
            *why = QStringLiteral("refused");
            return false;
        };
        QCOMPARE(os::replaceFile(second + QStringLiteral("/b.pdf"), "b", refusing), QStringLiteral("refused"));
        QCOMPARE(namesIn(second), QStringList());
        os::setPartFolderRecorder({});
        QCOMPARE(store->getString(QString::fromLatin1(Leftovers::kFoldersKey)).value_or(QString()),
                 QDir::cleanPath(second) + QLatin1Char('\n') + QDir::cleanPath(first));
    }
};

QTEST_MAIN(TestLeftovers)
#include "test_leftovers.moc"
