/*
 * Claims a user profile for one running program. The lock decides which program is primary: a
 * QLockFile on POSIX, a named mutex on Windows. The primary then listens on a local socket or pipe
 * whose name comes from the same hash. claim() takes the lock and listens, or else falls back to
 * askPrimary(), which sends one activate line and waits for the ok line. Between attempts
 * askPrimary() retries the lock, so it also handles a primary that has just ended or is not
 * listening yet. The primary answers from its own event loop and then emits activationRequested().
 */
#include "os/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace os {

namespace {

constexpr char kActivate[] = "activate\n";
constexpr char kAnswer[] = "ok\n";

// Both names come from the cleaned profile path, so "/home/a/x/" and "/home/a/./x" map to one
// program. Keeping only the first 20 hex digits of the SHA-256 keeps the socket path short.
QString baseName(const QString& profile) {
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(profile).toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    return QCoreApplication::applicationName() + QLatin1Char('-') + QString::fromLatin1(hash);
}

}  // namespace

SingleInstance::SingleInstance(const QString& profile, const QString& folder, QObject* parent) : QObject(parent) {
    const QString name = baseName(profile);
#ifdef _WIN32
    Q_UNUSED(folder);
    channel_ = name;  // a pipe of the session
#else
    // The runtime folder is the user's own (0700); QStandardPaths checks it.
    QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    // Used when the platform reports no runtime location.
    if (dir.isEmpty()) dir = QDir::tempPath();
    channel_ = QDir(dir).filePath(name + QStringLiteral(".sock"));
    lockPath_ = QDir(dir).filePath(name + QStringLiteral(".lock"));
#endif
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
#ifdef _WIN32
    if (mutex_) {
        ::ReleaseMutex(static_cast<HANDLE>(mutex_));
        ::CloseHandle(static_cast<HANDLE>(mutex_));
    }
#endif
}

bool SingleInstance::tryLock() {
#ifdef _WIN32
    // A repeated call while the mutex is held succeeds, since askPrimary() may call this again.
    if (mutex_) return true;
    const std::wstring name = (QStringLiteral("Local\\") + channel_).toStdWString();
    HANDLE h = ::CreateMutexW(nullptr, TRUE, name.c_str());
    if (!h) return false;
    // CreateMutexW also returns a handle when the mutex already exists, without granting
    // ownership; only a newly made mutex means this program owns the profile.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(h);
        return false;
    }
    mutex_ = h;
    return true;
#else
    if (!lock_) {
        lock_ = std::make_unique<QLockFile>(lockPath_);
        // Held for the program's whole life: never taken over by age, only
        // when its owner process is gone.
        lock_->setStaleLockTime(0);
    }
    // isLocked() lets repeated calls succeed once the lock is ours, and tryLock(0) never waits.
    return lock_->isLocked() || lock_->tryLock(0);
#endif
}

void SingleInstance::listen() {
    server_ = std::make_unique<QLocalServer>();
    // Restricts connections to the same user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a program that crashed: the lock is ours, so it is stale.
    QLocalServer::removeServer(channel_);
    // On failure there is only a warning and claim() still returns Primary; a later start then
    // never connects, keeps failing the lock, and ends with NoAnswer.
    if (!server_->listen(channel_)) {
        qWarning("single instance: cannot listen on %s: %s", qPrintable(channel_), qPrintable(server_->errorString()));
        return;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // A request is a single line. A peer that sends more than 64 bytes without a
                // newline is dropped rather than buffered.
                if (!s->canReadLine()) {
                    if (s->bytesAvailable() > 64) s->abort();
                    return;
                }
                const bool activate = s->readLine(64) == kActivate;
                if (activate) {
                    s->write(kAnswer);
                    s->flush();
                }
                s->disconnectFromServer();
                // Emitted only after the reply is written and the socket closed, so a slow slot
                // never delays the later start's answer.
                if (activate) emit activationRequested();
            });
        }
    });
}

SingleInstance::Outcome SingleInstance::askPrimary(std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(channel_);
        // Each attempt waits at most 250 ms or the time left, whichever is less, so the loop
        // returns to the lock retry.
        if (socket.waitForConnected(int(qMin<qint64>(250, deadline.remainingTime())))) {
            socket.write(kActivate);
            socket.flush();
            while (!socket.canReadLine() && !deadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState)
                socket.waitForReadyRead(int(qMin<qint64>(100, deadline.remainingTime())));
            // Only the ok line means HandedOver. A connection still open at the deadline without
            // it is a live but silent primary, reported at once; a dropped connection falls
            // through to the lock retry.
            if (socket.canReadLine() && socket.readLine(64) == kAnswer) return Outcome::HandedOver;
            if (socket.state() == QLocalSocket::ConnectedState) return Outcome::NoAnswer;
        }
        // The other program may be starting (locked, not listening yet) or
        // may just have ended (its lock is then free).
        if (tryLock()) {
            listen();
            return Outcome::Primary;
        }
        QThread::msleep(50);
    }
    return Outcome::NoAnswer;
}

SingleInstance::Outcome SingleInstance::claim(std::chrono::milliseconds timeout) {
    // A repeated claim() by the primary keeps its running server and lock.
    if (server_) return Outcome::Primary;
    if (tryLock()) {
        listen();
        return Outcome::Primary;
    }
    return askPrimary(timeout);
}

}  // namespace os
