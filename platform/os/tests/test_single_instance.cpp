// One program per user profile: later starts hand over to the first, a
// silent first start is reported, and a crashed one never blocks the next.

#include "os/single_instance.h"
#include "common/wait.h"

#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <thread>

using os::SingleInstance;
using namespace std::chrono_literals;

namespace {
// A socket path must stay short (sun_path holds 108 bytes): a folder right under /tmp.
struct ShortDir : QTemporaryDir {
    ShortDir() : QTemporaryDir(QStringLiteral("/tmp/vk-si-XXXXXX")) {}
};
}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    // A later start in a thread of its own, as another process would run it.
    static QFuture<SingleInstance::Outcome> laterStart(const QString& profile, const QString& folder,
                                                       std::chrono::milliseconds timeout) {
        return QtConcurrent::run([=] { return SingleInstance(profile, folder).claim(timeout); });
    }

private slots:
    void laterStartHandsOverToTheFirst() {
        ShortDir dir;
        SingleInstance first(QStringLiteral("/home/a/.local/share/venkora"), dir.path());
        QCOMPARE(first.claim(), SingleInstance::Outcome::Primary);
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        for (int start = 1; start <= 2; ++start) {
            auto later = laterStart(QStringLiteral("/home/a/.local/share/venkora"), dir.path(), 5s);
            WAIT_VERIFY(later.isFinished());  // the first answers from its event loop
            QCOMPARE(later.result(), SingleInstance::Outcome::HandedOver);
            QCOMPARE(asked.count(), start);
        }
        // Another profile is another program.
        SingleInstance other(QStringLiteral("/home/b/.local/share/venkora"), dir.path());
        QCOMPARE(other.claim(), SingleInstance::Outcome::Primary);
    }

    void silentFirstStartIsReported() {
        ShortDir dir;
        SingleInstance first(QStringLiteral("profile"), dir.path());
        QCOMPARE(first.claim(), SingleInstance::Outcome::Primary);
        // The first's event loop does not run while this waits: it never answers.
        SingleInstance::Outcome outcome{};
        std::thread later([&] { outcome = SingleInstance(QStringLiteral("profile"), dir.path()).claim(400ms); });
        later.join();
        QCOMPARE(outcome, SingleInstance::Outcome::NoAnswer);
    }

    void endedOrCrashedFirstStartFreesTheProfile() {
        ShortDir dir;
        {
            SingleInstance first(QStringLiteral("profile"), dir.path());
            QCOMPARE(first.claim(), SingleInstance::Outcome::Primary);
        }
        SingleInstance next(QStringLiteral("profile"), dir.path());
        QCOMPARE(next.claim(200ms), SingleInstance::Outcome::Primary);

        // A program that crashed left its lock (naming its dead process) and its socket behind.
        ShortDir crashed;
        const QString lockPath = SingleInstance(QStringLiteral("p"), crashed.path())
                                     .channelName()
                                     .replace(QStringLiteral(".sock"), QStringLiteral(".lock"));
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid) + "\ntest_single_instance\n" + QHostInfo::localHostName().toUtf8() +
                   "\n");
        lock.close();
        SingleInstance afterCrash(QStringLiteral("p"), crashed.path());
        QCOMPARE(afterCrash.claim(1s), SingleInstance::Outcome::Primary);
        auto later = laterStart(QStringLiteral("p"), crashed.path(), 5s);
        WAIT_VERIFY(later.isFinished());
        QCOMPARE(later.result(), SingleInstance::Outcome::HandedOver);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
