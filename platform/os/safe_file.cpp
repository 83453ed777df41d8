/*
 * Replaces files atomically. The new content goes into a hidden part file in the same folder and
 * is flushed and synced. The part is then renamed over the target and the folder entry synced.
 * FileWriteOps holds the write, sync and rename steps so they can be swapped. replaceWith records
 * in a FileWriteStep how far it got, and on failure it sweeps stale part files from the folder; a
 * recorder set with setPartFolderRecorder is told each folder that receives one.
 */
#include "os/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace os {

namespace {

// Copies read the source in 1 MiB pieces (1 << 20 = 1048576 bytes), so a large file is never held
// whole in memory.
constexpr qint64 kChunk = qint64(1) << 20;

std::filesystem::path nativePath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    // On POSIX systems, encodeName gives the bytes the file system expects for the path; Windows
    // takes the wide string directly.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Makes a finished rename survive a power cut: the folder's entry is synced too.
void syncFolder(const QString& folder) {
#ifndef _WIN32
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(folder);  // a folder cannot be flushed on Windows; the rename is MoveFileEx
#endif
}

QString systemReason(const QFile& file, const QString& fallback) {
    const QString why = file.errorString();
    // Qt can leave an empty or no-error state after a failed call; the caller's errno-based text
    // is used then.
    return why.isEmpty() || file.error() == QFileDevice::NoError ? fallback : why;
}

// Set during static initialisation, so it approximates the process start; processStartTime returns
// it.
const QDateTime kProcessStart = QDateTime::currentDateTimeUtc();

std::mutex recorderMutex;
std::function<void(const QString&)>& recorder() {
    static std::function<void(const QString&)> r;
    return r;
}

void recordFolder(const QString& folder) {
    // The recorder may itself write safely (a preference store): that write is not recorded.
    thread_local bool recording = false;
    if (recording) return;
    std::function<void(const QString&)> r;
    {
        std::lock_guard lock(recorderMutex);
        // The recorder is copied under the lock and called outside it. A recorder that writes
        // files therefore does not wait on recorderMutex, and setPartFolderRecorder can replace it
        // in the meantime.
        r = recorder();
    }
    if (!r) return;
    recording = true;
    r(folder);
    recording = false;
}

// Fills a new file beside `path` with `fill` and renames it over `path`.
QString replaceWith(const QString& path, const FileWriteOps& ops,
                    const std::function<bool(QFile& out, QString* why)>& fill, FileWriteStep* failed) {
    FileWriteStep ignored;
    // Callers that pass no step pointer still get the sweep, through this local step.
    FileWriteStep& step = failed ? *failed : ignored;
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    recordFolder(folder);
    // A failed write also clears what earlier, stopped writes left in this folder.
    struct SweepOnFailure {
        const QString& folder;
        const FileWriteStep& step;
        // This runs on every return. step is set to None only after a successful rename, so every
        // earlier return triggers the sweep.
        ~SweepOnFailure() {
            if (step != FileWriteStep::None) removeStaleParts(folder);
        }
    } sweep{folder, step};
    // The part file is hidden and its name stays short enough for any file system.
    QTemporaryFile part(
        QDir(folder).filePath(QLatin1Char('.') + target.fileName().left(100) + QStringLiteral(".XXXXXX.part")));
    part.setAutoRemove(true);
    // QTemporaryFile makes the file readable and writable by its owner only.
    step = FileWriteStep::Create;
    if (!part.open()) return part.errorString();
    step = FileWriteStep::Write;
    QString why;
    if (!fill(part, &why))
        return why.isEmpty() ? systemReason(part, QString::fromLocal8Bit(std::strerror(ENOSPC))) : why;
    if (!part.flush()) return systemReason(part, QString::fromLocal8Bit(std::strerror(EIO)));
    step = FileWriteStep::Sync;
    if (!ops.sync(part)) return QString::fromLocal8Bit(std::strerror(EIO));
    part.close();
    if (part.error() != QFileDevice::NoError) return part.errorString();
    step = FileWriteStep::Replace;
    if (!ops.replace(part.fileName(), target.absoluteFilePath(), &why)) return why;
    // After the rename the part path no longer exists, so auto-removal is turned off.
    part.setAutoRemove(false);  // it is the file now
    syncFolder(folder);
    step = FileWriteStep::None;
    return {};
}

}  // namespace

QDateTime processStartTime() { return kProcessStart; }

int removeStaleParts(const QString& folder, const QDateTime& before) {
    // Only names of the part shape count: a leading dot, a name, six letters or digits, then
    // ".part". Other hidden files ending in ".part" are kept.
    static const QRegularExpression partName(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}\\.part$"));
    QDir dir(folder);
    int removed = 0;
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : entries) {
        // Links are skipped, so the sweep never removes anything through one.
        if (f.isSymLink() || !partName.match(f.fileName()).hasMatch()) continue;
        // Parts modified at or after `before` may belong to a write still in progress, so they are
        // kept.
        if (f.lastModified() >= before) continue;
        if (QFile::remove(f.absoluteFilePath())) ++removed;
    }
    return removed;
}

void setPartFolderRecorder(std::function<void(const QString& folder)> r) {
    std::lock_guard lock(recorderMutex);
    recorder() = std::move(r);
}

FileWriteOps FileWriteOps::system() {
    FileWriteOps ops;
    ops.writeAll = [](QFile& file, const QByteArray& bytes) {
        qint64 done = 0;
        while (done < bytes.size()) {
            const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
            // A write that returns zero or an error stops the loop; after a partial write the loop
            // continues from where it ended.
            if (n <= 0) return false;
            done += n;
        }
        return true;
    };
    ops.sync = [](QFile& file) {
        if (!file.flush()) return false;
#ifdef _WIN32
        return ::_commit(file.handle()) == 0;
#else
        return ::fsync(file.handle()) == 0;
#endif
    };
    ops.replace = [](const QString& from, const QString& to, QString* why) {
        std::error_code ec;
        std::filesystem::rename(nativePath(from), nativePath(to), ec);
        // std::filesystem::rename replaces an existing target, which keeps the swap to a single
        // step.
        if (ec && why) *why = QString::fromLocal8Bit(ec.message().c_str());
        return !ec;
    };
    return ops;
}

QString replaceFile(const QString& path, const QByteArray& bytes, const FileWriteOps& ops, FileWriteStep* failed) {
    return replaceWith(
        path, ops, [&](QFile& out, QString*) { return ops.writeAll(out, bytes); }, failed);
}

QString replaceFileWithCopy(const QString& path, const QString& source, const FileWriteOps& ops) {
    QFile in(source);
    // The source is opened before any part file exists, so a missing source leaves the folder
    // untouched.
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    return replaceWith(
        path, ops,
        [&](QFile& out, QString* why) {
            for (;;) {
                const QByteArray chunk = in.read(kChunk);
                // Read errors are checked before the empty-chunk test, since a failing read also
                // yields an empty chunk.
                if (in.error() != QFileDevice::NoError) {
                    *why = in.errorString();
                    return false;
                }
                if (chunk.isEmpty()) return true;
                if (!ops.writeAll(out, chunk)) return false;
            }
        },
        nullptr);
}

}  // namespace os
