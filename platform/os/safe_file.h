#pragma once
// Writing a whole file so that the file already there survives any failure:
// the new content goes into a new file beside it, readable and writable by
// its owner only, is flushed and synced to the disk, and only then renamed
// over the old one (and the folder synced). A full disk, a read-only folder,
// a file locked by another program or a kill half-way leave the old file as
// it was and no new file behind (a kill may leave the hidden part file,
// ".<name>.XXXXXX.part", which nothing reads; removeStaleParts() sweeps it, and a failed
// write sweeps its folder of those left before this process started).

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class QFile;

namespace os {

// The steps that can fail, replaceable so that tests can make each fail
// without a real full disk.
struct FileWriteOps {
    // Writes all of `bytes` to the open file; false when any of it was not written.
    std::function<bool(QFile& file, const QByteArray& bytes)> writeAll;
    // Syncs the file to the disk; false on failure.
    std::function<bool(QFile& file)> sync;
    // Renames `from` over `to`; false and the reason on failure.
    std::function<bool(const QString& from, const QString& to, QString* why)> replace;

    static FileWriteOps system();
};

// The step of a write that failed, for callers that word each step in their own texts.
enum class FileWriteStep { None, Create, Write, Sync, Replace };

// Writes `bytes` as the whole file `path`. Returns the reason of a failure
// (the system's text), empty on success; `failed`, when given, tells which
// step it was (None on success).
QString replaceFile(const QString& path, const QByteArray& bytes, const FileWriteOps& ops = FileWriteOps::system(),
                    FileWriteStep* failed = nullptr);

// The same with the content of the finished file `source` (copied in chunks;
// `source` stays as it is).
QString replaceFileWithCopy(const QString& path, const QString& source,
                            const FileWriteOps& ops = FileWriteOps::system());

// Leftovers of writes that were stopped half-way (a kill, a power cut).
//
// The time this process started (when the library was loaded): files changed before it
// cannot belong to a write of this process.
QDateTime processStartTime();
// Removes the part files replaceFile() leaves in `folder` when killed (".<name>.XXXXXX.part",
// regular files only) that were last changed before `before`; a newer one may be a write of
// this process under way. Returns how many were removed.
int removeStaleParts(const QString& folder, const QDateTime& before = processStartTime());
// Called with the folder of every part file replaceFile() is about to create (the program
// remembers them, to sweep them at its next start); none by default.
void setPartFolderRecorder(std::function<void(const QString& folder)> recorder);

}  // namespace os
