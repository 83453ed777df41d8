#pragma once
// Key-value preference store: one JSON object in one file, by default
// "preferences.json" in the per-user application-data folder
// (QStandardPaths::AppDataLocation).
//
// - The whole file is read when the store is opened. Every change takes a
//   lock file beside it (preferences.json.lock; a write waits for it no longer
//   than a moment, and takes over a lock whose process died, or one of another
//   host older than a few seconds, whose process cannot be checked from here),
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
// - Use on one thread (the UI thread); a mutex only guards the cache of open().
// - The failure texts are those of prefs/texts.h.

#include "os/safe_file.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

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
    // Applies `change` to the file's current contents under the lock and writes them.
    bool write(const std::function<void(QJsonObject&)>& change, const QString& changedKey);
    bool writeFile(const QJsonObject& values);

    QString path_;
    FileOps ops_;
    QJsonObject values_;
    QString error_;
    QString readError_;
};

}  // namespace prefs
