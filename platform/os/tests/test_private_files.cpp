// Where the application's temporary files go, and that nobody else can read or replace them:
// the user's runtime folder when it is private, else the user's cache folder; a folder made
// private (0700), never one that is a link or another user's.
#include "os/app_temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The POSIX mode bits of a path.
int modeOf(const QString& path) {
#ifndef _WIN32
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv {
    QByteArray name, old;
    bool had;
    ScopedEnv(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n)) {
        if (value.isNull())
            qunsetenv(n);
        else
            qputenv(n, value);
    }
    ~ScopedEnv() {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

}  // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT

private slots:
    void temporaryFolderIsTheUsersOwn_data() {
        QTest::addColumn<QString>("runtime");  // what XDG_RUNTIME_DIR is
        QTest::addColumn<bool>("usesRuntime");
        QTest::newRow("private runtime folder") << "private" << true;
        QTest::newRow("no runtime folder") << "unset" << false;
        QTest::newRow("runtime folder open to others") << "open" << false;
        QTest::newRow("runtime folder is a link") << "link" << false;
        QTest::newRow("relative runtime folder") << "relative" << false;
    }
    void temporaryFolderIsTheUsersOwn() {
#ifdef _WIN32
        QSKIP("POSIX folders");
#else
        QFETCH(QString, runtime);
        QFETCH(bool, usesRuntime);
        QTemporaryDir dir;
        const QString run = dir.filePath("run");
        QVERIFY(QDir().mkpath(run));
        QVERIFY(::chmod(QFile::encodeName(run).constData(), runtime == "open" ? 0755 : 0700) == 0);
        QByteArray value = QFile::encodeName(run);
        if (runtime == "unset") value = QByteArray();
        if (runtime == "relative") value = "run";
        if (runtime == "link") {
            value = QFile::encodeName(dir.filePath("run-link"));
            QVERIFY(QFile::link(run, dir.filePath("run-link")));
        }
        const ScopedEnv env("XDG_RUNTIME_DIR", value);
        const QString folder = os::applicationTempFolder("rab-app");
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        QCOMPARE(folder, usesRuntime ? QDir(run).filePath("rab-app") : QDir(cache).filePath("rab-app/tmp"));
        QString why;
        QVERIFY2(os::makePrivateFolder(folder, &why), qPrintable(why));
        QCOMPARE(modeOf(folder), 0700);
        if (!usesRuntime) QDir(QDir(cache).filePath("rab-app")).removeRecursively();
#endif
    }

    // A folder that is there already: made private when it is the user's own, refused when it
    // is a link (to somebody's folder) or not a folder.
    void existingFolderIsTakenOnlyWhenItIsTheUsers() {
#ifdef _WIN32
        QSKIP("POSIX modes");
#else
        QTemporaryDir dir;
        const QString open = dir.filePath("open");
        QVERIFY(QDir().mkpath(open));
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0777) == 0);
        QVERIFY(os::makePrivateFolder(open));
        QCOMPARE(modeOf(open), 0700);

        const QString elsewhere = dir.filePath("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0755) == 0);
        QVERIFY(QFile::link(elsewhere, dir.filePath("link")));
        QString why;
        QVERIFY(!os::makePrivateFolder(dir.filePath("link"), &why));
        QVERIFY(why.contains(dir.filePath("link")));
        QCOMPARE(modeOf(elsewhere), 0755);

        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!os::makePrivateFolder(dir.filePath("file"), &why));

        if (::geteuid() == 0) {
            // Made first by another user: never used.
            const QString theirs = dir.filePath("theirs");
            QVERIFY(QDir().mkpath(theirs));
            QVERIFY(::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
            QVERIFY(!os::makePrivateFolder(theirs, &why));
        }
#endif
    }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "test_private_files.moc"
