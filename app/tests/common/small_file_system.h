// A real small file system for tests of a full disk: a tmpfs of a few KiB mounted on a fresh
// temporary folder (root only; elsewhere, or where mounting is refused, it is not available and
// the test says why), filled to its last block on request. Unmounted when it goes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>
#endif

class SmallFileSystem {
public:
    explicit SmallFileSystem(const char* size = "64k") {
#ifndef _WIN32
        if (::geteuid() != 0) {
            why_ = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        const QByteArray at = QFile::encodeName(dir_.path());
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        if (::mount("tmpfs", at.constData(), "tmpfs", 0, options.constData()) != 0) {
            why_ = QStringLiteral("this machine does not allow mounting a tmpfs");
            return;
        }
        mounted_ = at;
#else
        Q_UNUSED(size);
        why_ = QStringLiteral("needs a Linux tmpfs");
#endif
    }
    ~SmallFileSystem() {
#ifndef _WIN32
        if (!mounted_.isEmpty()) ::umount2(mounted_.constData(), MNT_DETACH);
#endif
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool available() const { return !mounted_.isEmpty(); }
    // Why it is not available.
    QString why() const { return why_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Takes every free block with the file "filler".
    void fill() const {
        QFile filler(dir_.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }

private:
    QTemporaryDir dir_;
    QByteArray mounted_;
    QString why_;
};
