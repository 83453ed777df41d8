#include "prefs/preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>
#include <map>

namespace prefs {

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

Preferences::Preferences(const QString& filePath) : path_(filePath) { reload(); }

bool Preferences::reload() {
    values_ = QJsonObject();
    error_.clear();
    readError_.clear();
    QFile file(path_);
    if (!file.exists()) {
        emit valueChanged(QString());
        return true;
    }
    QString reason;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            reason = QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        else if (!doc.isObject())
            reason = QStringLiteral("not a JSON object");
        else
            values_ = doc.object();
    }
    if (!reason.isEmpty()) {
        // The file may hold settings that cannot be rebuilt (a PIN, tokens):
        // it is never replaced by what this run would write over it.
        readError_ = QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path_), reason);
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
    QJsonObject next = values_;
    next.insert(key, value);
    return write(next, key);
}

bool Preferences::setInt(const QString& key, qint64 value) {
    QJsonObject next = values_;
    next.insert(key, value);
    return write(next, key);
}

bool Preferences::setDouble(const QString& key, double value) {
    if (!std::isfinite(value) && readError_.isEmpty()) {
        error_ = QStringLiteral("a preference cannot hold a value that is not finite");
        return false;
    }
    QJsonObject next = values_;
    next.insert(key, value);
    return write(next, key);
}

bool Preferences::setString(const QString& key, const QString& value) {
    QJsonObject next = values_;
    next.insert(key, value);
    return write(next, key);
}

bool Preferences::contains(const QString& key) const { return values_.contains(key); }

QStringList Preferences::keys() const { return values_.keys(); }

bool Preferences::remove(const QString& key) {
    if (!values_.contains(key) && readError_.isEmpty()) return true;
    QJsonObject next = values_;
    next.remove(key);
    return write(next, key);
}

bool Preferences::clear() { return write(QJsonObject(), QString()); }

bool Preferences::write(const QJsonObject& next, const QString& changedKey) {
    if (!readError_.isEmpty()) {
        error_ = readError_ + QStringLiteral("; the file is kept as it is and no setting is saved");
        return false;
    }
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        error_ = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        return false;
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return false;
    }
    const QByteArray bytes = QJsonDocument(next).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error_ = file.errorString();
        file.cancelWriting();
        return false;
    }
    values_ = next;
    error_.clear();
    emit valueChanged(changedKey);
    return true;
}

}  // namespace prefs
