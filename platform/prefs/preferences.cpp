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
#include <QThreadPool>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>

namespace prefs {

namespace {
// A writer holds the lock across its write and the syncs to the disk: a few milliseconds,
// though on a loaded machine it can take seconds. A write waits for a live writer of this
// host this long before it calls the file locked: no single write takes that long, so a
// holder still there is not finishing. A lock whose owner died is taken over at once
// (QLockFile checks its process on this host).
constexpr int kLiveWriterWaitMs = 10000;
constexpr int kLockStaleMs = 0;
// A writer writes its process into the lock file in the same call that makes it: a
// lock file that says no process this long after it was made is no live writer's.
constexpr int kUnreadableLockMs = 250;
// A lock made on another host (a home folder shared by two computers, a renamed
// computer) names a process that cannot be checked from here: once it is this old,
// no writer holds it any more.
constexpr int kForeignLockStaleMs = 3000;
// A lock of another host younger than that is waited for no longer than this.
constexpr int kForeignLockWaitMs = 500;

// Numbers the commits of this process in the order they reached their files.
std::atomic<quint64> commitCounter{0};

qint64 ageMs(const QString& path) {
    const QFileInfo made(path);
    if (!made.exists()) return 0;
    return std::abs(made.lastModified().msecsTo(QDateTime::currentDateTime()));
}

// Takes the lock, waiting for a live writer of this host up to kLiveWriterWaitMs. A writer
// killed between making the lock file and writing its process into it leaves a file
// QLockFile cannot judge, which would lock every later writer out for good; such a file is
// removed once it is old enough, and so is an old one of another host.
bool takeLock(QLockFile& lock, const QString& lockPath) {
    QDeadlineTimer live(kLiveWriterWaitMs);
    QDeadlineTimer foreign(kForeignLockWaitMs);
    for (;;) {
        if (lock.tryLock(20)) return true;
        if (lock.error() != QLockFile::LockFailedError) return false;
        qint64 pid = 0;
        QString host, app;
        const bool known = lock.getLockInfo(&pid, &host, &app);
        if (!known && ageMs(lockPath) > kUnreadableLockMs) QFile::remove(lockPath);
        const bool ofAnotherHost = known && !host.isEmpty() && host != QSysInfo::machineHostName();
        if (ofAnotherHost && ageMs(lockPath) > kForeignLockStaleMs) {
            qWarning().noquote() << "preferences: taking over the lock of" << app << "on" << host << "(process" << pid
                                 << ")";
            lock.removeStaleLockFile();
        }
        if (live.hasExpired() || (ofAnotherHost && foreign.hasExpired())) return false;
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
    // What is read now holds every commit made so far.
    appliedSequence_ = commitCounter.load();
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
    const QJsonValue v = valueOf(key);
    if (!v.isBool()) return std::nullopt;
    return v.toBool();
}

std::optional<qint64> Preferences::getInt(const QString& key) const {
    const QJsonValue v = valueOf(key);
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0) return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<double> Preferences::getDouble(const QString& key) const {
    const QJsonValue v = valueOf(key);
    if (!v.isDouble()) return std::nullopt;
    return v.toDouble();
}

std::optional<QString> Preferences::getString(const QString& key) const {
    const QJsonValue v = valueOf(key);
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

QJsonValue Preferences::valueOf(const QString& key) const {
    const auto waiting = pending_.find(key);
    return waiting != pending_.end() ? waiting->second.value : values_.value(key);
}

bool Preferences::contains(const QString& key) const { return !valueOf(key).isUndefined(); }

QStringList Preferences::keys() const {
    QJsonObject shown = values_;
    for (const auto& [key, waiting] : pending_) {
        if (waiting.value.isUndefined())
            shown.remove(key);
        else
            shown.insert(key, waiting.value);
    }
    return shown.keys();
}

bool Preferences::remove(const QString& key) {
    return write([&](QJsonObject& v) { v.remove(key); }, key);
}

bool Preferences::clear() {
    return write([](QJsonObject& v) { v = QJsonObject(); }, QString());
}

namespace {

// Writes `values` whole beside the file and renames it over: "" on success, else why not.
QString writeValues(const QString& path, const FileOps& ops, const QJsonObject& values) {
    const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Indented);
    os::FileWriteStep failed = os::FileWriteStep::None;
    const QString why = os::replaceFile(path, bytes, ops, &failed);
    if (failed == os::FileWriteStep::None) return QString();
    // The part file is removed; the old file is untouched.
    const QString file = QDir::toNativeSeparators(path);
    switch (failed) {
        case os::FileWriteStep::Create:
            return texts().notCreatedBeside.arg(file, why);
        case os::FileWriteStep::Sync:
            return texts().notWritten.arg(file, texts().notSynced);
        case os::FileWriteStep::Replace:
            return texts().notReplaced.arg(file, why);
        default:
            return texts().notWritten.arg(file, why.isEmpty() ? texts().writeFailed : why);
    }
}

// The writers of the stores' asynchronous changes: one thread, so that the changes of a
// store reach its file in the order they were asked for.
QThreadPool& writerPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(2000);
        return p;
    }();
    return *pool;
}

}  // namespace

// Applies `change` to the file's current contents under the lock and writes them. Touches
// no member: it runs on the calling thread or on the writer thread.
Preferences::Commit Preferences::commit(const QString& path, const FileOps& ops, const Change& change,
                                        const QString& changedKey) {
    Commit result;
    const QFileInfo info(path);
    if (!QFileInfo(info.absolutePath()).isDir()) {
        // No folder, so no file: removing a key that nobody stored is done.
        QJsonObject next;
        change(next);
        if (next.isEmpty() && !changedKey.isEmpty()) {
            result.ok = true;
            result.sequence = ++commitCounter;
            return result;
        }
    }
    if (!QDir().mkpath(info.absolutePath())) {
        result.error = texts().folderNotCreated.arg(QDir::toNativeSeparators(info.absolutePath()));
        return result;
    }
    // Every writer of this file, in any process, takes the same lock, reads
    // what the others wrote and changes only its own keys.
    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    lock.setStaleLockTime(kLockStaleMs);
    if (!takeLock(lock, lockPath)) {
        result.error = texts().locked.arg(QDir::toNativeSeparators(path));
        return result;
    }
    QString reason;
    if (!readFile(path, result.current, reason)) {
        result.error = unreadable(path, reason) + texts().keptAsIs;
        return result;
    }
    result.next = result.current;
    change(result.next);
    // A change that changes nothing is not written; clear() always writes the empty store.
    if (result.next != result.current || changedKey.isEmpty()) {
        result.error = writeValues(path, ops, result.next);
        if (!result.error.isEmpty()) return result;
    }
    result.ok = true;
    result.sequence = ++commitCounter;
    return result;
}

bool Preferences::apply(const Commit& done, const QString& changedKey) {
    if (!done.ok) {
        error_ = done.error;
        return false;
    }
    error_.clear();
    // A commit older than one already taken in is part of that one's contents.
    if (done.sequence < appliedSequence_) {
        emit valueChanged(changedKey);
        return true;
    }
    const bool othersChanged = [&] {
        QJsonObject mine = values_, theirs = done.current;
        if (!changedKey.isEmpty()) {
            mine.remove(changedKey);
            theirs.remove(changedKey);
        }
        return mine != theirs;
    }();
    values_ = done.next;
    appliedSequence_ = done.sequence;
    if (othersChanged) emit valueChanged(QString());
    emit valueChanged(changedKey);
    return true;
}

bool Preferences::write(const Change& change, const QString& changedKey) {
    if (!readError_.isEmpty()) {
        error_ = readError_ + texts().keptAsIs;
        return false;
    }
    // The changes asked before this one reach the file first.
    waitForFlights();
    const Commit done = commit(path_, ops_, change, changedKey);
    if (done.ok) {
        if (changedKey.isEmpty())
            pending_.clear();
        else
            pending_.erase(changedKey);
    }
    return apply(done, changedKey);
}

void Preferences::waitForFlights() {
    std::unique_lock lock(flightsMutex_);
    landed_.wait(lock, [this] {
        return std::all_of(flights_.begin(), flights_.end(), [](const auto& f) { return f->done.has_value(); });
    });
}

QFuture<bool> Preferences::writeAsync(Change change, const QString& changedKey, const QJsonValue& shownValue) {
    if (!readError_.isEmpty()) {
        error_ = readError_ + texts().keptAsIs;
        return QtFuture::makeReadyFuture(false);
    }
    // Readers of this store see the change while it is on its way; it goes when it fails.
    const quint64 ticket = ++lastTicket_;
    if (!changedKey.isEmpty()) pending_[changedKey] = Pending{ticket, shownValue};
    auto flight = std::make_shared<Flight>();
    flight->promise.start();  // on this thread, so that an early reader never sees an empty store
    QFuture<bool> answer = flight->promise.future();
    {
        std::lock_guard lock(flightsMutex_);
        flights_.push_back(flight);
    }
    writerPool().start([this, flight, path = path_, ops = ops_, change = std::move(change), changedKey, ticket] {
        Commit done = commit(path, ops, change, changedKey);
        std::lock_guard lock(flightsMutex_);
        flight->done = done;
        // Posted while the store is certainly alive: its destructor waits for this.
        QMetaObject::invokeMethod(
            this,
            [this, flight, changedKey, ticket] {
                const auto waiting = pending_.find(changedKey);
                if (waiting != pending_.end() && waiting->second.ticket == ticket) pending_.erase(waiting);
                settle(*flight, apply(*flight->done, changedKey));
            },
            Qt::QueuedConnection);
        landed_.notify_all();
    });
    return answer;
}

void Preferences::settle(Flight& flight, bool answer) {
    flight.promise.addResult(answer);
    flight.promise.finish();
    std::lock_guard lock(flightsMutex_);
    std::erase_if(flights_, [&flight](const std::shared_ptr<Flight>& f) { return f.get() == &flight; });
}

Preferences::~Preferences() {
    // A change on its way is never dropped: the store waits until it reached the file, and
    // answers whoever waits for it, since the answer can no longer arrive through the store.
    waitForFlights();
    std::vector<std::shared_ptr<Flight>> left;
    {
        std::lock_guard lock(flightsMutex_);
        left.swap(flights_);
    }
    for (const auto& flight : left) {
        flight->promise.addResult(flight->done->ok);
        flight->promise.finish();
    }
}

QFuture<bool> Preferences::setAsync(const QString& key, const QJsonValue& value) {
    if (value.isDouble() && !std::isfinite(value.toDouble()) && readError_.isEmpty()) {
        error_ = texts().notFinite;
        return QtFuture::makeReadyFuture(false);
    }
    return writeAsync([key, value](QJsonObject& v) { v.insert(key, value); }, key, value);
}

QFuture<bool> Preferences::removeAsync(const QString& key) {
    return writeAsync([key](QJsonObject& v) { v.remove(key); }, key, QJsonValue(QJsonValue::Undefined));
}

QFuture<bool> Preferences::clearAsync() {
    return writeAsync([](QJsonObject& v) { v = QJsonObject(); }, QString(), QJsonValue(QJsonValue::Undefined));
}

}  // namespace prefs
