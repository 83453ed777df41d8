#pragma once
// Key-value preference store: one JSON object in one file, by default
// "preferences.json" in the per-user application-data folder
// (QStandardPaths::AppDataLocation).
//
// - The whole file is read once when the store is opened and written whole,
//   atomically (QSaveFile: a temporary beside it, then renamed over it), on
//   every change, so a crash never leaves a half-written file.
// - Setters return true once the file is on disk. When the write fails the
//   store keeps its previous contents in memory too, so memory and disk never
//   disagree, and errorString() says why.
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

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace prefs {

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
    explicit Preferences(const QString& filePath);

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
    bool write(const QJsonObject& next, const QString& changedKey);

    QString path_;
    QJsonObject values_;
    QString error_;
    QString readError_;
};

}  // namespace prefs
