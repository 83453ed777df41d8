#include "core/services/leftovers.h"

#include "os/safe_file.h"
#include "prefs/preferences.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

namespace venkora::Leftovers {

namespace {

constexpr int kFoldersKept = 8;

QStringList remembered(const prefs::Preferences& store) {
    return store.getString(QString::fromLatin1(kFoldersKey))
        .value_or(QString())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The snapshot copies of a local backup, with the journals SQLite may have left beside them.
int removeStaleSnapshots(const QString& folder) {
    QDir dir(folder);
    int removed = 0;
    const QStringList patterns{QStringLiteral("snapshot-*.db"), QStringLiteral("snapshot-*.db-journal"),
                               QStringLiteral("snapshot-*.db-wal"), QStringLiteral("snapshot-*.db-shm")};
    for (const QFileInfo& f : dir.entryInfoList(patterns, QDir::Files | QDir::Hidden)) {
        if (f.isSymLink() || f.lastModified() >= os::processStartTime()) continue;
        if (QFile::remove(f.absoluteFilePath())) ++removed;
    }
    return removed;
}

}  // namespace

void rememberWriteFolders(std::shared_ptr<prefs::Preferences> store) {
    const QString own = QDir::cleanPath(QFileInfo(store->filePath()).absolutePath());
    os::setPartFolderRecorder([store, own](const QString& folder) {
        const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (path == own) return;  // swept at every start anyway
        auto remember = [store, path] {
            QStringList folders = remembered(*store);
            if (!folders.isEmpty() && folders.first() == path) return;
            folders.removeAll(path);
            folders.prepend(path);
            while (folders.size() > kFoldersKept) folders.removeLast();
            // A store that cannot be written only forgets where to sweep.
            if (!store->setString(QString::fromLatin1(kFoldersKey), folders.join(QLatin1Char('\n'))))
                qDebug().noquote() << "leftovers: folder not remembered:" << store->errorString();
        };
        // The store is written on its own thread; a write off it is remembered there.
        if (QThread::currentThread() == store->thread())
            remember();
        else
            QMetaObject::invokeMethod(store.get(), remember, Qt::QueuedConnection);
    });
}

int sweep(const std::shared_ptr<prefs::Preferences>& store, const QString& temporaryFolder) {
    int removed = 0;
    try {
        if (!temporaryFolder.isEmpty())
            removed += removeStaleSnapshots(temporaryFolder) + os::removeStaleParts(temporaryFolder);
        if (store) {
            // The preference file's own part files, then those of the folders written last.
            removed += os::removeStaleParts(QFileInfo(store->filePath()).absolutePath());
            for (const QString& folder : remembered(*store)) removed += os::removeStaleParts(folder);
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "leftovers: sweep stopped:" << e.what();
    }
    if (removed > 0) qDebug().noquote() << "leftovers: removed" << removed << "stale files";
    return removed;
}

}  // namespace venkora::Leftovers
