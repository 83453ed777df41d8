// A test executable started directly works in folders of its own: the
// documents folder (the database file), the preference store and the
// application's temporary folder all lie in one fresh directory, never in the
// user's home.
#include "core/database/app_database.h"
#include "core/services/app_paths.h"
#include "prefs/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using namespace venkora;

class TestIsolation : public QObject {
    Q_OBJECT
private slots:
    void perUserFoldersAreTheTestsOwn() {
        const passwd* user = getpwuid(getuid());
        QVERIFY(user);
        const QString realHome = QFileInfo(QString::fromLocal8Bit(user->pw_dir)).canonicalFilePath();
        const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
        QVERIFY2(home != realHome, qPrintable(home));
        const QString root = QFileInfo(home).absolutePath();
        QVERIFY2(QFileInfo(root).fileName().startsWith(QLatin1String("venkora-test-")), qPrintable(root));
        const QStringList paths{AppDatabase::defaultPath(), prefs::Preferences::defaultFilePath(),
                                AppPaths::temporaryFolder(), QDir::tempPath()};
        for (const QString& p : paths) {
            QVERIFY2(QFileInfo(p).absoluteFilePath().startsWith(root + QLatin1Char('/')), qPrintable(p));
            if (!realHome.isEmpty() && realHome != QLatin1String("/"))
                QVERIFY2(!p.startsWith(realHome + QLatin1Char('/')), qPrintable(p));
        }
    }
};

QTEST_GUILESS_MAIN(TestIsolation)
#include "test_isolation.moc"
