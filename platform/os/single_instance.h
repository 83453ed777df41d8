#pragma once
// One running program per user profile. The first start claims the profile
// and listens; a later start hands over (asks the first to bring its window
// to the front) and then ends, so two programs never hold, and rewrite, the
// same preference file from two different copies.
//
//   os::SingleInstance instance(profileFolder);
//   switch (instance.claim()) { ... }
//   connect(&instance, &os::SingleInstance::activationRequested, window, ...);
//
// Linux and other POSIX systems: a lock file (QLockFile, owner process
// checked, so a crashed program never blocks the next start) and a local
// socket in the user's runtime folder. Windows: a named mutex in the
// session's namespace and a named pipe. Both names derive from the profile.

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLockFile;

namespace os {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Primary,     // this program runs; activationRequested() tells of later starts
        HandedOver,  // another program of the profile answered and comes to the front: end with 0
        NoAnswer,    // another program holds the profile but did not answer in time
    };

    // `profile` names the user profile (its data folder). `folder` is where
    // the lock and socket live (default: the user's runtime folder; tests
    // give their own, short enough for a socket path; unused on Windows).
    explicit SingleInstance(const QString& profile, const QString& folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Blocks up to `timeout` while it waits for the other program's answer.
    Outcome claim(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // The channel name (a socket path, or a pipe name on Windows).
    QString channelName() const { return channel_; }

signals:
    // In the primary: a later start asked for the window.
    void activationRequested();

private:
    bool tryLock();
    void listen();
    Outcome askPrimary(std::chrono::milliseconds timeout);

    QString channel_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    void* mutex_ = nullptr;  // Windows: the named mutex's handle
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace os
