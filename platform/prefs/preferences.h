#pragma once
// Key-value preference store: one JSON object in one file, by default
// "preferences.json" in the per-user application-data folder
// (QStandardPaths::AppDataLocation).
//
// - The whole file is read when the store is opened. Every change takes a
//   lock file beside it (preferences.json.lock; a write waits for a live writer
//   of this host until it ends, up to ten seconds, takes over a lock whose
//   process died, or one of another host older than a few seconds, whose
//   process cannot be checked from here, and waits for a younger one of another
//   host no longer than a moment),
//   reads the file again, changes
//   only the keys it was asked to change and writes the result whole to a new
//   file beside it (mode 0600: it holds the PIN hash and sealed tokens),
//   checking every write, flushing and syncing it to the disk, and only then
//   renames it over the old one (and syncs the folder). Another writer of the
//   same file (a second program, the command-line tool) therefore keeps its
//   keys, and a crash or a full disk never leaves a half-written or empty file.
// - Setters return true once the file is on disk. When the write fails the
//   old file stays as it was, the store keeps its previous contents in memory
//   too, so memory and disk never disagree, and errorString() says why.
// - A typed getter answers std::nullopt when the key is absent or holds a
//   value of another type (an int getter accepts only whole numbers).
// - A file that exists but cannot be read (unreadable, truncated, binary,
//   not a JSON object) is never overwritten: the store answers as if empty,
//   readError() names the file and the reason, and every write of that run
//   is refused (false, errorString() says why). Only reload() reading the
//   file successfully lifts this.
// - open() hands out one shared store per file, so every reader in the
//   process sees every writer's change at once; valueChanged() tells them.
// - The setters wait on the calling thread. On the window's thread use the
//   asynchronous ones (setAsync(), removeAsync()): the lock wait and the file
//   work run on a writer thread of their own, one change after another in the
//   order asked, and the returned future gives the setter's answer once the
//   store has taken the change in, on the store's thread. While a change is on
//   its way the getters answer with it; a change that fails is dropped from
//   memory again (the future answers false, errorString() says why).
// - Use on one thread (the UI thread); a mutex only guards the cache of open().
// - The failure texts are those of prefs/texts.h.

#include "os/safe_file.h"

#include <QByteArray>
#include <QFuture>
#include <QPromise>
#include <QJsonValue>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace prefs {

// The file steps of a write, replaceable so that tests can make each of them
// fail (a full disk, a failing sync or rename) without a real full disk.
using FileOps = os::FileWriteOps;

class Preferences : public QObject {
    Q_OBJECT
public:
    // File name of the store inside the application-data folder.
    static constexpr const char* kFileName = "preferences.json";

    // <AppDataLocation>/preferences.json
    static QString defaultFilePath();

    // The shared store of `filePath` (the default path when empty); opened and
    // read on first use, kept while somebody holds it.
    static std::shared_ptr<Preferences> open(const QString& filePath = QString());

    // A private store of its own over `filePath` (tests; use open() in the app).
    explicit Preferences(const QString& filePath, FileOps ops = FileOps::system());
    ~Preferences() override;

    QString filePath() const { return path_; }

    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;

    bool setBool(const QString& key, bool value);
    bool setInt(const QString& key, qint64 value);
    bool setDouble(const QString& key, double value);
    bool setString(const QString& key, const QString& value);

    bool contains(const QString& key) const;
    QStringList keys() const;

    // Removes one key (true when nothing needed removing).
    bool remove(const QString& key);

    // The same changes without waiting on this thread; the future answers as the setters do.
    QFuture<bool> setAsync(const QString& key, const QJsonValue& value);
    QFuture<bool> removeAsync(const QString& key);
    QFuture<bool> clearAsync();
    // Removes every key and writes the empty store.
    bool clear();

    // Reads the file again, dropping what is in memory (another process wrote it).
    bool reload();

    // The last read or write failure; empty after a success.
    QString errorString() const { return error_; }
    // Why the existing file could not be read ("" when it was, or is absent).
    QString readError() const { return readError_; }
    bool isReadable() const { return readError_.isEmpty(); }

signals:
    // After a successful change of `key`; an empty key after clear() or reload().
    void valueChanged(const QString& key);

private:
    using Change = std::function<void(QJsonObject&)>;
    // What a change did to the file: its contents before and after, or why it failed.
    struct Commit {
        bool ok = false;
        QJsonObject current;
        QJsonObject next;
        QString error;
        quint64 sequence = 0;  // the order in which commits of this process reached their files
    };
    static Commit commit(const QString& path, const FileOps& ops, const Change& change, const QString& changedKey);
    // Takes a commit's result into memory and tells the readers.
    bool apply(const Commit& done, const QString& changedKey);
    bool write(const Change& change, const QString& changedKey);
    // `shownValue`: what readers see under `changedKey` until the change is in (undefined: absent).
    QFuture<bool> writeAsync(Change change, const QString& changedKey, const QJsonValue& shownValue);
    QJsonValue valueOf(const QString& key) const;

    QString path_;
    FileOps ops_;
    QJsonObject values_;
    QString error_;
    QString readError_;
    quint64 appliedSequence_ = 0;
    // The asynchronous changes on their way, by key: the newest one's value.
    struct Pending {
        quint64 ticket = 0;
        QJsonValue value;
    };
    std::map<QString, Pending> pending_;
    quint64 lastTicket_ = 0;
    // The asynchronous changes not yet answered; `done` is set on the writer thread.
    struct Flight {
        QPromise<bool> promise;
        std::optional<Commit> done;
    };
    void settle(Flight& flight, bool answer);
    // Until every change on its way has reached the file (or failed).
    void waitForFlights();
    std::mutex flightsMutex_;
    std::condition_variable landed_;
    std::vector<std::shared_ptr<Flight>> flights_;
};

}  // namespace prefs
