#include "prefs/preferences.h"

#include "prefs/texts.h"

#include <QDateTime>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMutex>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <cmath>
#include <cstdlib>
#include <map>

namespace prefs {

namespace {
// A writer holds the lock for a few milliseconds; a lock whose owner died is
// taken over at once (QLockFile checks its process on this host). A write
// waits no longer than a moment for a live writer: it runs on the window's thread.
constexpr int kLockWaitMs = 500;
constexpr int kLockStaleMs = 0;
// A writer writes its process into the lock file in the same call that makes it: a
// lock file that says no process this long after it was made is no live writer's.
constexpr int kUnreadableLockMs = 250;
// A lock made on another host (a home folder shared by two computers, a renamed
// computer) names a process that cannot be checked from here: once it is this old,
// no writer of a few milliseconds holds it any more.
constexpr int kForeignLockStaleMs = 3000;

qint64 ageMs(const QString& path) {
    const QFileInfo made(path);
    if (!made.exists()) return 0;
    return std::abs(made.lastModified().msecsTo(QDateTime::currentDateTime()));
}

// Takes the lock within kLockWaitMs. A writer killed between making the lock file and
// writing its process into it leaves a file QLockFile cannot judge, which would lock
// every later writer out for good; such a file is removed once it is old enough, and so
// is an old one of another host.
bool takeLock(QLockFile& lock, const QString& lockPath) {
    QDeadlineTimer deadline(kLockWaitMs);
    for (;;) {
        if (lock.tryLock(20)) return true;
        if (lock.error() != QLockFile::LockFailedError) return false;
        qint64 pid = 0;
        QString host, app;
        const bool known = lock.getLockInfo(&pid, &host, &app);
        if (!known && ageMs(lockPath) > kUnreadableLockMs) QFile::remove(lockPath);
        if (known && !host.isEmpty() && host != QSysInfo::machineHostName() && ageMs(lockPath) > kForeignLockStaleMs) {
            qWarning().noquote() << "preferences: taking over the lock of" << app << "on" << host << "(process" << pid
                                 << ")";
            lock.removeStaleLockFile();
        }
        if (deadline.hasExpired()) return false;
    }
}
}  // namespace

QString Preferences::defaultFilePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QString::fromLatin1(kFileName));
}

std::shared_ptr<Preferences> Preferences::open(const QString& filePath) {
    static QMutex mutex;
    static std::map<QString, std::weak_ptr<Preferences>> cache;
    const QString path = QFileInfo(filePath.isEmpty() ? defaultFilePath() : filePath).absoluteFilePath();
    QMutexLocker lock(&mutex);
    if (auto existing = cache[path].lock()) return existing;
    auto store = std::make_shared<Preferences>(path);
    cache[path] = store;
    return store;
}

Preferences::Preferences(const QString& filePath, FileOps ops) : path_(filePath), ops_(std::move(ops)) { reload(); }

namespace {

// Reads the store's file: true with its object (empty when there is no
// file), or false with the reason it cannot be read.
bool readFile(const QString& path, QJsonObject& values, QString& reason) {
    values = QJsonObject();
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        reason = texts().parseError.arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    if (!doc.isObject()) {
        reason = texts().notJsonObject;
        return false;
    }
    values = doc.object();
    return true;
}

QString unreadable(const QString& path, const QString& reason) {
    return texts().notRead.arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

bool Preferences::reload() {
    error_.clear();
    readError_.clear();
    QString reason;
    if (!readFile(path_, values_, reason)) {
        // The file may hold settings that cannot be rebuilt (a PIN, tokens):
        // it is never replaced by what this run would write over it.
        readError_ = unreadable(path_, reason);
        error_ = readError_;
        emit valueChanged(QString());
        return false;
    }
    emit valueChanged(QString());
    return true;
}

std::optional<bool> Preferences::getBool(const QString& key) const {
    const QJsonValue v = values_.value(key);
    if (!v.isBool()) return std::nullopt;
    return v.toBool();
}

std::optional<qint64> Preferences::getInt(const QString& key) const {
    const QJsonValue v = values_.value(key);
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0) return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<double> Preferences::getDouble(const QString& key) const {
    const QJsonValue v = values_.value(key);
    if (!v.isDouble()) return std::nullopt;
    return v.toDouble();
}

std::optional<QString> Preferences::getString(const QString& key) const {
    const QJsonValue v = values_.value(key);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

bool Preferences::setBool(const QString& key, bool value) {
    return write([&](QJsonObject& v) { v.insert(key, value); }, key);
}

bool Preferences::setInt(const QString& key, qint64 value) {
    return write([&](QJsonObject& v) { v.insert(key, value); }, key);
}

bool Preferences::setDouble(const QString& key, double value) {
    if (!std::isfinite(value) && readError_.isEmpty()) {
        error_ = texts().notFinite;
        return false;
    }
    return write([&](QJsonObject& v) { v.insert(key, value); }, key);
}

bool Preferences::setString(const QString& key, const QString& value) {
    return write([&](QJsonObject& v) { v.insert(key, value); }, key);
}

bool Preferences::contains(const QString& key) const { return values_.contains(key); }

QStringList Preferences::keys() const { return values_.keys(); }

bool Preferences::remove(const QString& key) {
    return write([&](QJsonObject& v) { v.remove(key); }, key);
}

bool Preferences::clear() {
    return write([](QJsonObject& v) { v = QJsonObject(); }, QString());
}

bool Preferences::write(const std::function<void(QJsonObject&)>& change, const QString& changedKey) {
    if (!readError_.isEmpty()) {
        error_ = readError_ + texts().keptAsIs;
        return false;
    }
    const QFileInfo info(path_);
    if (!QFileInfo(info.absolutePath()).isDir()) {
        // No folder, so no file: removing a key that nobody stored is done.
        QJsonObject next;
        change(next);
        if (next.isEmpty() && !changedKey.isEmpty()) {
            values_ = next;
            error_.clear();
            return true;
        }
    }
    if (!QDir().mkpath(info.absolutePath())) {
        error_ = texts().folderNotCreated.arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // Every writer of this file, in any process, takes the same lock, reads
    // what the others wrote and changes only its own keys.
    const QString lockPath = path_ + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    lock.setStaleLockTime(kLockStaleMs);
    if (!takeLock(lock, lockPath)) {
        error_ = texts().locked.arg(QDir::toNativeSeparators(path_));
        return false;
    }
    QJsonObject current;
    QString reason;
    if (!readFile(path_, current, reason)) {
        error_ = unreadable(path_, reason) + texts().keptAsIs;
        return false;
    }
    QJsonObject next = current;
    change(next);
    // A change that changes nothing is not written; clear() always writes the empty store.
    if ((next != current || changedKey.isEmpty()) && !writeFile(next)) return false;
    const bool othersChanged = [&] {
        QJsonObject mine = values_, theirs = current;
        if (!changedKey.isEmpty()) {
            mine.remove(changedKey);
            theirs.remove(changedKey);
        }
        return mine != theirs;
    }();
    values_ = next;
    error_.clear();
    if (othersChanged) emit valueChanged(QString());
    emit valueChanged(changedKey);
    return true;
}

bool Preferences::writeFile(const QJsonObject& values) {
    const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Indented);
    os::FileWriteStep failed = os::FileWriteStep::None;
    const QString why = os::replaceFile(path_, bytes, ops_, &failed);
    if (failed == os::FileWriteStep::None) return true;
    // The part file is removed; the old file is untouched.
    const QString file = QDir::toNativeSeparators(path_);
    switch (failed) {
        case os::FileWriteStep::Create:
            error_ = texts().notCreatedBeside.arg(file, why);
            break;
        case os::FileWriteStep::Sync:
            error_ = texts().notWritten.arg(file, texts().notSynced);
            break;
        case os::FileWriteStep::Replace:
            error_ = texts().notReplaced.arg(file, why);
            break;
        default:
            error_ = texts().notWritten.arg(file, why.isEmpty() ? texts().writeFailed : why);
            break;
    }
    return false;
}

}  // namespace prefs
