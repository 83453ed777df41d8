#include "core/services/backup_validator.h"

#include "core/utils/app_exception.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <vector>

namespace venkora {

namespace {

constexpr int kHeaderSize = 100;
const char kMagic[] = "SQLite format 3";  // followed by a NUL: 16 bytes

quint32 bigEndian(const QByteArray& b, int offset, int width) {
    quint32 v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | quint8(b[offset + i]);
    return v;
}

// The header alone: magic, page size, and, when the header's page count is
// valid, a length of exactly that many pages (a cut file fails here).
bool headerLooksWhole(const QByteArray& b) {
    if (b.size() < kHeaderSize || std::memcmp(b.constData(), kMagic, sizeof kMagic) != 0) return false;
    quint32 pageSize = bigEndian(b, 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
    if (b.size() % pageSize != 0) return false;
    const quint32 pages = bigEndian(b, 28, 4);
    const bool pagesValid = pages != 0 && bigEndian(b, 92, 4) == bigEndian(b, 24, 4);
    if (pagesValid && qint64(pages) * pageSize != b.size()) return false;
    return true;
}

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// The rows of one statement's first column as text; false on any error.
bool column(sqlite3* db, const char* sql, std::vector<QByteArray>& out) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return false;
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt(raw);
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) return true;
        if (rc != SQLITE_ROW) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        out.emplace_back(text ? QByteArray(text) : QByteArray());
    }
}

bool databaseLooksRight(const QByteArray& bytes) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (opened != SQLITE_OK) return false;
    // The candidate's schema is not trusted: no functions from it, no
    // writes to the schema, nothing else attached.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(raw, SQLITE_LIMIT_ATTACHED, 0);

    // SQLite reads this copy in place (read-only); it must outlive the connection.
    const sqlite3_int64 size = bytes.size();
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(size));
    if (!buffer) return false;
    std::memcpy(buffer, bytes.constData(), size_t(size));
    if (sqlite3_deserialize(raw, "main", buffer, size, size,
                            SQLITE_DESERIALIZE_READONLY | SQLITE_DESERIALIZE_FREEONCLOSE) != SQLITE_OK)
        return false;  // SQLite freed the buffer

    std::vector<QByteArray> check;
    if (!column(raw, "PRAGMA quick_check", check) || check.size() != 1 || check[0] != "ok") return false;
    std::vector<QByteArray> version;
    if (!column(raw, "PRAGMA user_version", version) || version.size() != 1 || version[0].toLongLong() < 1)
        return false;
    std::vector<QByteArray> tables;
    if (!column(raw,
                "SELECT name FROM sqlite_master WHERE type = 'table' "
                "AND name IN ('units', 'materials', 'analyses', 'projects')",
                tables))
        return false;
    return tables.size() == 4;
}

}  // namespace

void validateBackupBytes(const QByteArray& bytes) {
    bool ok = false;
    try {
        ok = headerLooksWhole(bytes) && databaseLooksRight(bytes);
    } catch (...) {
        ok = false;
    }
    if (!ok) throw AppException(kInvalidBackupMessage);
}

}  // namespace venkora
