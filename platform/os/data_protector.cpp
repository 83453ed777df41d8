/*
 * Seals and opens small secrets for the current user as text values: kPrefix followed by base64.
 * On Windows, protect and unprotect hand the bytes to DPAPI. Elsewhere they use libsodium
 * secretbox with a key that loadOrCreateKey reads, or creates once, in keyFolder_ and caches in
 * key_ for the object's life; the destructor wipes the cached key. protect reports key problems by
 * throwing DataProtectionError, while unprotect turns those errors and any value that does not
 * open into an empty optional.
 */
#include "os/data_protector.h"

#include "os/texts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef _WIN32
#include <windows.h>
#include <dpapi.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace os {

namespace {

QByteArray withPrefix(const QByteArray& raw) { return QByteArray(DataProtector::kPrefix) + raw.toBase64(); }

std::optional<QByteArray> withoutPrefix(const QByteArray& value) {
    if (!DataProtector::looksProtected(value)) return std::nullopt;
    // The prefix is skipped by its length. With AbortOnBase64DecodingErrors, any non-base64
    // character makes the whole value unreadable instead of decoding part of it.
    auto decoded = QByteArray::fromBase64Encoding(value.mid(int(qstrlen(DataProtector::kPrefix))),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

}  // namespace

DataProtector::DataProtector(QString keyFolder) : keyFolder_(std::move(keyFolder)) {}

DataProtector::~DataProtector() {
#ifndef _WIN32
    if (!key_.isEmpty()) sodium_memzero(key_.data(), size_t(key_.size()));
#endif
}

QString DataProtector::defaultKeyFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

bool DataProtector::looksProtected(const QByteArray& value) { return value.startsWith(kPrefix); }

#ifdef _WIN32

QByteArray DataProtector::protect(const QByteArray& plain) const {
    // The const_cast only satisfies the DATA_BLOB field type; the blob is passed as input.
    DATA_BLOB in{DWORD(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.constData()))};
    DATA_BLOB out{0, nullptr};
    const QString description = texts().protectedDataDescription;
    if (!CryptProtectData(&in, reinterpret_cast<LPCWSTR>(description.utf16()), nullptr, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw DataProtectionError(texts().protectFailed.arg(GetLastError()).toStdString());
    const QByteArray blob(reinterpret_cast<const char*>(out.pbData), int(out.cbData));
    // The system allocates the output buffer, so it is released with LocalFree once it has been
    // copied.
    LocalFree(out.pbData);
    return withPrefix(blob);
}

std::optional<QByteArray> DataProtector::unprotect(const QByteArray& value) const {
    const auto blob = withoutPrefix(value);
    if (!blob) return std::nullopt;
    DATA_BLOB in{DWORD(blob->size()), reinterpret_cast<BYTE*>(const_cast<char*>(blob->constData()))};
    DATA_BLOB out{0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    QByteArray plain(reinterpret_cast<const char*>(out.pbData), int(out.cbData));
    // The decrypted bytes left in the system buffer are zeroed before it is freed, so only the
    // QByteArray copy remains.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return plain;
}

#else

namespace {

[[noreturn]] void fail(const QString& what) { throw DataProtectionError(what.toStdString()); }

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Reads the key from an open descriptor after checking that the file is a
// regular file of this user that nobody else can read.
QByteArray readKey(int fd, const QString& path) {
    struct stat st {};
    if (fstat(fd, &st) != 0) fail(texts().keyUnreadable + errnoText());
    if (!S_ISREG(st.st_mode) || st.st_uid != getuid()) fail(texts().keyNotOwned.arg(path));
    // A key readable by group or others is not refused: it is narrowed to 0600 and used, with a
    // warning.
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        qWarning().noquote() << "data protection: key file was open to other users; restricted to its owner:" << path;
        if (fchmod(fd, S_IRUSR | S_IWUSR) != 0) fail(texts().keyNotRestricted + errnoText());
    }
    QByteArray key(int(crypto_secretbox_KEYBYTES), Qt::Uninitialized);
    const ssize_t n = ::read(fd, key.data(), size_t(key.size()));
    // A short read is reported as a damaged key; for example, a 10-byte file where
    // crypto_secretbox_KEYBYTES (32) are needed. Bytes beyond the key length are not read.
    if (n != key.size()) fail(texts().keyDamaged.arg(path));
    return key;
}

}  // namespace

QByteArray DataProtector::loadOrCreateKey() const {
    // Once loaded, the key comes from the cache, so the file is read at most once per object after
    // a successful load.
    if (!key_.isEmpty()) return key_;
    // sodium_init must succeed before keygen and randombytes are used; calling it again is
    // harmless.
    if (sodium_init() < 0) fail(texts().cryptoUnavailable);
    if (keyFolder_.isEmpty() || !QDir().mkpath(keyFolder_)) fail(texts().keyFolderNotCreated.arg(keyFolder_));
    const QString path = QDir(keyFolder_).filePath(QString::fromLatin1(kKeyFileName));
    const QByteArray native = QFile::encodeName(path);

    // O_NOFOLLOW makes the open fail when the key path is a symbolic link, so a link placed there
    // is never read.
    int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // Create it beside, complete and 0600 from the start, then link it
        // into place; link() refuses when another process was first, and
        // then that process's key is the one read below.
        const QByteArray tmp = native + ".tmp" + QByteArray::number(qint64(getpid()));
        ::unlink(tmp.constData());
        const int wfd =
            ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (wfd < 0) fail(texts().keyNotCreated + errnoText());
        unsigned char fresh[crypto_secretbox_KEYBYTES];
        crypto_secretbox_keygen(fresh);
        const bool written = ::write(wfd, fresh, sizeof fresh) == ssize_t(sizeof fresh) && ::fsync(wfd) == 0;
        sodium_memzero(fresh, sizeof fresh);
        ::close(wfd);
        // EEXIST counts as success: another process linked its key first, and the reopen below
        // reads that key instead of this fresh one.
        const bool linked = written && (::link(tmp.constData(), native.constData()) == 0 || errno == EEXIST);
        ::unlink(tmp.constData());
        if (!linked) fail(texts().keyNotSaved + errnoText());
        // The key is read back through the same checks as an existing one instead of using fresh,
        // so every process ends up with the file's key.
        fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) fail(texts().keyNotOpened + errnoText());
    // readKey throws when any check fails; the descriptor is closed before the exception goes on.
    try {
        key_ = readKey(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return key_;
}

QByteArray DataProtector::protect(const QByteArray& plain) const {
    const QByteArray key = loadOrCreateKey();
    // The sealed bytes are laid out as nonce, then MAC, then ciphertext. For example, a 10-byte
    // secret gives 24 + 16 + 10 = 50 raw bytes before base64.
    QByteArray raw(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(raw.data());
    // A new random nonce on each call means the same secret sealed twice gives different values.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return withPrefix(raw);
}

std::optional<QByteArray> DataProtector::unprotect(const QByteArray& value) const {
    const auto raw = withoutPrefix(value);
    // Anything shorter than nonce plus MAC cannot hold even an empty secret, so it is refused
    // before the key is loaded.
    if (!raw || raw->size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return std::nullopt;
    QByteArray key;
    try {
        key = loadOrCreateKey();
    } catch (const DataProtectionError& e) {
        qWarning("data protection: %s", e.what());
        return std::nullopt;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw->constData());
    const auto* box = nonce + crypto_secretbox_NONCEBYTES;
    const size_t boxSize = size_t(raw->size()) - crypto_secretbox_NONCEBYTES;
    // Continuing the example, 50 raw bytes give a boxSize of 26 and a 10-byte plaintext.
    QByteArray plain(int(boxSize - crypto_secretbox_MACBYTES), Qt::Uninitialized);
    // A nonzero result means the MAC did not verify (another key or a changed byte), and no
    // plaintext is returned.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box, boxSize, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    return plain;
}

#endif

}  // namespace os
