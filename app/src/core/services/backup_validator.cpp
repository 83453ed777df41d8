#include "core/services/backup_validator.h"

#include "core/database/app_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace venkora {

namespace {

constexpr int kHeaderSize = 100;
constexpr qint64 kChunk = qint64(1) << 20;
const char kMagic[] = "SQLite format 3";  // followed by a NUL: 16 bytes

[[noreturn]] void invalid() { throw AppException(kInvalidBackupMessage); }

std::runtime_error candidateFileError(const QString& what, const QString& path, const QString& why) {
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), why).toStdString());
}

quint32 bigEndian(const char* b, int offset, int width) {
    quint32 v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | quint8(b[offset + i]);
    return v;
}

// The header alone: magic, page size, and a length of whole pages that, when
// the header's page count is valid, is exactly that many pages (a cut file
// fails here, before anything is copied).
void checkHeader(const char* h, qint64 size) {
    if (size < kHeaderSize || std::memcmp(h, kMagic, sizeof kMagic) != 0) invalid();
    quint32 pageSize = bigEndian(h, 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) invalid();
    if (size % pageSize != 0) invalid();
    const quint32 pages = bigEndian(h, 28, 4);
    const bool pagesValid = pages != 0 && bigEndian(h, 92, 4) == bigEndian(h, 24, 4);
    if (pagesValid && qint64(pages) * pageSize != size) invalid();
}

// The chosen file, opened only when it is a regular file; reads in chunks.
class Source {
public:
    explicit Source(const QString& path) : path_(path) {
#ifndef _WIN32
        // O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from blocking the
        // open; fstat then sees what was really opened.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            if (errno == ELOOP) throw AppException(kNotRegularFileMessage);
            throw candidateFileError(QStringLiteral("Tidak dapat membaca"), path,
                                     QString::fromLocal8Bit(std::strerror(errno)));
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) throw AppException(kNotRegularFileMessage);
        size_ = st.st_size;
#else
        const QFileInfo info(path);
        if (info.isSymLink() || info.isShortcut() || info.isJunction() || !info.exists() || !info.isFile())
            throw info.exists() || info.isSymLink()
                ? AppException(kNotRegularFileMessage)
                : AppException(QStringLiteral("Tidak dapat membaca ") + QDir::toNativeSeparators(path));
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw candidateFileError(QStringLiteral("Tidak dapat membaca"), path, file_.errorString());
        size_ = file_.size();
#endif
    }
    ~Source() {
#ifndef _WIN32
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    qint64 size() const { return size_; }

    // Up to `max` bytes; 0 at the end.
    qint64 read(char* into, qint64 max) {
#ifndef _WIN32
        for (;;) {
            const ssize_t n = ::read(fd_, into, size_t(max));
            if (n >= 0) return n;
            if (errno != EINTR)
                throw candidateFileError(QStringLiteral("Tidak dapat membaca"), path_,
                                         QString::fromLocal8Bit(std::strerror(errno)));
        }
#else
        const qint64 n = file_.read(into, max);
        if (n < 0) throw candidateFileError(QStringLiteral("Tidak dapat membaca"), path_, file_.errorString());
        return n;
#endif
    }

private:
    QString path_;
    qint64 size_ = 0;
#ifndef _WIN32
    int fd_ = -1;
#else
    QFile file_;
#endif
};

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// Every row of `sql` as texts (NULL as "<null>"). Throws on any error.
QList<QStringList> rows(sqlite3* db, const QString& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK) invalid();
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt(raw);
    QList<QStringList> out;
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) return out;
        if (rc != SQLITE_ROW) invalid();
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
            row << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        out << row;
    }
}

QString value(sqlite3* db, const QString& sql) {
    const auto r = rows(db, sql);
    if (r.size() != 1 || r.first().isEmpty()) invalid();
    return r.first().first();
}

QString literal(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Whitespace and case do not make two definitions differ.
QString normalised(const QString& sql) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return sql.simplified().replace(blanks, QStringLiteral(" ")).toLower();
}

// CHECK constraints are not reported by any pragma: they are counted.
int checkCount(const QString& sql) {
    static const QRegularExpression check(QStringLiteral("\\bcheck\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    int n = 0;
    for (auto it = check.globalMatch(sql); it.hasNext(); it.next()) ++n;
    return n;
}

}  // namespace

void copyCandidate(const QString& source, const QString& target) {
    Source in(source);
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    // The header first, with a bounded read: a huge file that is no database
    // is refused before its first megabyte is copied.
    qint64 got = 0;
    while (got < kHeaderSize) {
        const qint64 n = in.read(buffer.data() + got, kHeaderSize - got);
        if (n == 0) break;
        got += n;
    }
    if (got < kHeaderSize) invalid();
    checkHeader(buffer.constData(), in.size());
    // Bytes 18 and 19 are the file format's write and read versions: 1 for the rollback
    // journal, 2 for a file left in WAL mode. A backup is one file, so whatever a log
    // beside the original held is not part of it; the copy is turned into a
    // rollback-journal file, which the restored database then stays.
    for (int at : {18, 19}) {
        const quint8 version = quint8(buffer[at]);
        if (version != 1 && version != 2) invalid();
        buffer[at] = char(1);
    }

    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw candidateFileError(QStringLiteral("Tidak dapat menulis"), target, out.errorString());
    auto put = [&](const char* data, qint64 n) {
        if (out.write(data, n) != n)
            throw candidateFileError(QStringLiteral("Tidak dapat menulis"), target, out.errorString());
    };
    put(buffer.constData(), got);
    qint64 total = got;
    for (;;) {
        const qint64 n = in.read(buffer.data(), kChunk);
        if (n == 0) break;
        total += n;
        // A file that grows while it is read is not the file that was checked.
        if (total > in.size()) invalid();
        put(buffer.constData(), n);
    }
    if (total != in.size()) invalid();
    if (!out.flush()) throw candidateFileError(QStringLiteral("Tidak dapat menulis"), target, out.errorString());
#ifdef _WIN32
    const bool synced = ::_commit(out.handle()) == 0;
#else
    const bool synced = ::fsync(out.handle()) == 0;
#endif
    if (!synced) throw candidateFileError(QStringLiteral("Tidak dapat menulis"), target, QStringLiteral("fsync"));
    out.close();
}

namespace {

// A read-only connection that trusts nothing of the file's schema: no
// functions or virtual tables from it, no writes to the schema, nothing else
// attached.
std::unique_ptr<sqlite3, Closer> openUntrusted(const QString& path) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (opened != SQLITE_OK) invalid();
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(raw, SQLITE_LIMIT_ATTACHED, 0);
    return db;
}

QString identifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Columns whose values the schedule keeps within its weeks, and those bounds.
struct WeekColumn {
    const char* table;
    const char* column;
};
constexpr WeekColumn kWeekColumns[] = {
    {"projects", "duration_weeks"},
    {"project_tasks", "start_week"},
    {"project_tasks", "end_week"},
    {"project_progress", "week"},
};

// The condition under which a value of `column` cannot be used, "" when any value can.
QString unusable(const QString& table, const QString& column, const QString& type, bool notNull) {
    const QString c = identifier(column);
    const QString orNull = notNull ? QString() : QStringLiteral(", 'null'");
    QStringList bad;
    if (type == QLatin1String("INTEGER")) {
        bad << QStringLiteral("typeof(%1) NOT IN ('integer'%2)").arg(c, orNull);
    } else if (type == QLatin1String("REAL")) {
        // A NaN reads as NULL; an infinity is larger than any bound.
        bad << QStringLiteral("typeof(%1) NOT IN ('integer', 'real'%2)").arg(c, orNull)
            << QStringLiteral("%1 > %2 OR %1 < -%2").arg(c, QString::number(kMaxStoredNumber, 'g', 17));
    } else if (type == QLatin1String("TEXT")) {
        if (notNull) bad << QStringLiteral("%1 IS NULL").arg(c);
        bad << QStringLiteral("length(%1) > %2").arg(c).arg(kMaxStoredTextLength);
    }
    for (const WeekColumn& w : kWeekColumns)
        if (table == QLatin1String(w.table) && column == QLatin1String(w.column))
            bad << QStringLiteral("%1 NOT BETWEEN 1 AND %2").arg(c).arg(kMaxStoredWeeks);
    return bad.isEmpty() ? QString() : QLatin1Char('(') + bad.join(QLatin1String(" OR ")) + QLatin1Char(')');
}

}  // namespace

UnusableValueError::UnusableValueError(QString table_, qint64 rowId_, QString column_)
    : AppException(kUnusableValueMessage.arg(table_, column_)),
      table(std::move(table_)),
      rowId(rowId_),
      column(std::move(column_)) {}

void checkValues(const QString& path) {
    const auto db = openUntrusted(path);
    const auto tables = rows(db.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                                      "NOT LIKE 'sqlite%' ORDER BY name"));
    for (const QStringList& t : tables) {
        const QString& table = t.first();
        QStringList whens, any;
        for (const auto& col : rows(db.get(), QStringLiteral("SELECT name, upper(type), \"notnull\" FROM "
                                                             "pragma_table_info(%1)")
                                                  .arg(literal(table)))) {
            const QString condition = unusable(table, col[0], col[1], col[2] == QLatin1String("1"));
            if (condition.isEmpty()) continue;
            whens << QStringLiteral("WHEN %1 THEN %2").arg(condition, literal(col[0]));
            any << condition;
        }
        if (any.isEmpty()) continue;
        // One pass over the table; the first unusable column of the first such row is named.
        const auto found =
            rows(db.get(), QStringLiteral("SELECT \"id\", CASE %1 END FROM %2 WHERE %3 ORDER BY "
                                          "\"id\" LIMIT 1")
                               .arg(whens.join(QLatin1Char(' ')), identifier(table), any.join(QLatin1String(" OR "))));
        if (!found.isEmpty())
            throw UnusableValueError(table, found.first().value(0).toLongLong(), found.first().value(1));
    }
}

void checkNothingLost(const QString& path, int version) {
    const QStringList dropped = AppDatabase::tablesDroppedByUpgrade(version);
    if (dropped.isEmpty()) return;
    const auto db = openUntrusted(path);
    QStringList lost;
    for (const QString& table : dropped) {
        if (value(db.get(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = %1")
                                .arg(literal(table))) == QLatin1String("0"))
            continue;
        const qint64 n = value(db.get(), QStringLiteral("SELECT count(*) FROM %1").arg(identifier(table))).toLongLong();
        if (n == 0) continue;
        lost << (table == QLatin1String("projects") ? QStringLiteral("%1 proyek").arg(groupedCount(n))
                                                    : QStringLiteral("%1 baris tabel %2").arg(groupedCount(n), table));
    }
    if (!lost.isEmpty()) throw AppException(kLosingUpgradeMessage.arg(lost.join(QStringLiteral(", "))));
}

namespace {

// Where a value of a table is mended in the program.
QString mendingOf(const QString& table) {
    struct Place {
        const char* table;
        const char* how;
    };
    static const Place places[] = {
        {"units", "Ubah atau hapus satuan itu di Menu → Satuan"},
        {"categories", "Ubah atau hapus kategori itu di Menu → Kategori"},
        {"materials", "Ubah atau hapus material itu di Menu → Material"},
        {"analyses", "Ubah atau hapus analisa itu di Menu → Analisa SNI"},
        {"analysis_items", "Ubah koefisien baris itu, atau hapus barisnya, di analisanya (Menu → Analisa SNI)"},
        {"clients", "Hapus klien itu di Menu → Klien lalu tambahkan lagi dengan data yang benar"},
        {"projects", "Ubah atau hapus proyek itu di Menu → Proyek"},
        {"project_groups", "Ubah atau hapus section itu di halaman proyeknya (Menu → Proyek)"},
        {"project_tasks", "Ubah volume pekerjaan itu, atau hapus pekerjaannya, di halaman proyeknya (Menu → Proyek)"},
        {"project_progress", "Perbaiki progres pekerjaan itu di Jadwal & Kurva S proyeknya (Menu → Proyek)"},
        {"companies", "Perbaiki profil itu di Perusahaan (tarif PPN dan overhead di Menu → Pengaturan)"},
    };
    for (const Place& p : places)
        if (table == QLatin1String(p.table)) return QString::fromUtf8(p.how);
    return QStringLiteral("Perbaiki data itu di aplikasi");
}

constexpr int kShownNameLength = 60;

}  // namespace

QString unrestorableBackupMessage(const QString& path, const UnusableValueError& bad) {
    // The row's name, when its table has one: that is how the user finds it in the program.
    QString name;
    try {
        const auto db = openUntrusted(path);
        const auto columns = rows(db.get(), QStringLiteral("SELECT count(*) FROM pragma_table_info(%1) WHERE name = "
                                                           "'name'")
                                                .arg(literal(bad.table)));
        if (!columns.isEmpty() && columns.first().value(0) == QLatin1String("1")) {
            const auto found = rows(db.get(), QStringLiteral("SELECT substr(\"name\", 1, %1), length(\"name\") FROM "
                                                             "%2 WHERE \"id\" = %3")
                                                  .arg(kShownNameLength + 1)
                                                  .arg(identifier(bad.table))
                                                  .arg(bad.rowId));
            if (!found.isEmpty() && found.first().value(0) != QLatin1String("<null>")) {
                name = found.first().value(0).simplified();
                if (found.first().value(1).toLongLong() > kShownNameLength || name.size() > kShownNameLength)
                    name = name.left(kShownNameLength) + QStringLiteral("...");
            }
        }
    } catch (const std::exception&) {
        // The message stands without the name.
    }
    const QString row = name.isEmpty() ? QStringLiteral("baris id %1").arg(bad.rowId)
                                       : QStringLiteral("baris id %1 (\"%2\")").arg(bad.rowId).arg(name);
    return QStringLiteral(
               "Backup disimpan, tetapi belum dapat dipulihkan: tabel %1, %2, kolom %3 berisi nilai yang ditolak "
               "saat restore (angka lebih dari %4, teks lebih dari %5 karakter, atau nilai yang bukan angka). %6, "
               "lalu buat backup lagi.")
        .arg(bad.table, row, bad.column, storedNumberLimitText(), storedTextLimitText(), mendingOf(bad.table));
}

QString unrestorableBackupMessage(const QString& reason) {
    return QStringLiteral("Backup disimpan, tetapi belum dapat dipulihkan: %1").arg(reason);
}

int checkCandidate(const QString& path, int maxVersion) {
    const auto db = openUntrusted(path);
    sqlite3* raw = db.get();

    if (value(raw, QStringLiteral("PRAGMA quick_check")) != QLatin1String("ok")) invalid();
    // A trigger runs on the application's own writes, a view can stand in for
    // a table: neither is ever taken, whatever the rest looks like.
    if (value(raw, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')")) !=
        QLatin1String("0"))
        throw AppException(kForeignObjectsMessage);
    if (value(raw, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                  "upper(ltrim(sql)) LIKE 'CREATE VIRTUAL%'")) != QLatin1String("0"))
        invalid();
    bool ok = false;
    const qint64 version = value(raw, QStringLiteral("PRAGMA user_version")).toLongLong(&ok);
    if (!ok || version < 1) invalid();
    if (version > maxVersion) throw AppException(kNewerBackupMessage);
    return int(version);
}

QStringList describeSchema(sqlite3* db) {
    QStringList facts;
    const auto objects =
        rows(db, QStringLiteral("SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_master ORDER BY name"));
    for (const QStringList& o : objects) {
        const QString& type = o[0];
        const QString& name = o[1];
        facts << QStringLiteral("object|%1|%2|%3").arg(type, name, o[2]);
        if (type == QLatin1String("table")) {
            const QString n = literal(name);
            facts << QStringLiteral("checks|%1|%2").arg(name).arg(checkCount(o[3]));
            for (const auto& r : rows(db, QStringLiteral("SELECT type, ncol, wr, strict FROM pragma_table_list(%1) "
                                                         "WHERE schema = 'main'")
                                              .arg(n)))
                facts << QStringLiteral("shape|%1|").arg(name) + r.join(QLatin1Char('|'));
            // By name, not position: an upgrade appends the columns it adds.
            // The default comes last (see compareSchemas).
            for (const auto& r : rows(db, QStringLiteral("SELECT name, type, \"notnull\", pk, hidden, dflt_value "
                                                         "FROM pragma_table_xinfo(%1)")
                                              .arg(n)))
                facts << QStringLiteral("column|%1|").arg(name) + r.join(QLatin1Char('|'));
            for (const auto& r : rows(db, QStringLiteral("SELECT id, seq, \"table\", \"from\", \"to\", on_update, "
                                                         "on_delete, match FROM pragma_foreign_key_list(%1)")
                                              .arg(n)))
                facts << QStringLiteral("foreign|%1|").arg(name) + r.join(QLatin1Char('|'));
        } else if (type == QLatin1String("index")) {
            const QString n = literal(name);
            const auto cols = rows(db, QStringLiteral("SELECT seqno, cid = -2, name, \"desc\", coll, key FROM "
                                                      "pragma_index_xinfo(%1)")
                                           .arg(n));
            bool expression = false;
            for (const auto& r : cols) {
                facts << QStringLiteral("indexcolumn|%1|").arg(name) + r.join(QLatin1Char('|'));
                expression = expression || r[1] == QLatin1String("1");
            }
            for (const auto& r : rows(db, QStringLiteral("SELECT \"unique\", origin, partial FROM "
                                                         "pragma_index_list(%1) WHERE name = %2")
                                              .arg(literal(o[2]), n))) {
                facts << QStringLiteral("indexkind|%1|").arg(name) + r.join(QLatin1Char('|'));
                // The condition of a partial index and an expression key are
                // only in its text.
                if (r[2] == QLatin1String("1") || expression)
                    facts << QStringLiteral("indexsql|%1|%2").arg(name, normalised(o[3]));
            }
        }
    }
    facts.sort();
    return facts;
}

void compareSchemas(const QStringList& candidate, const QStringList& reference, bool upgraded) {
    if (candidate == reference) return;
    if (!upgraded) invalid();
    // SQLite adds a NOT NULL column to a table with rows only with a constant
    // default, so a column an upgrade added may carry one that a new file's
    // column does not have. Nothing else may differ.
    static const QRegularExpression constant(QStringLiteral("^(NULL|-?[0-9]+(\\.[0-9]+)?|'([^']|'')*')$"),
                                             QRegularExpression::CaseInsensitiveOption);
    struct Split {
        QStringList other;
        QMap<QString, QString> defaults;  // column line without its default -> the default
    };
    auto split = [](const QStringList& facts) {
        Split out;
        for (const QString& line : facts) {
            if (!line.startsWith(QLatin1String("column|"))) {
                out.other << line;
                continue;
            }
            const qsizetype bar = line.lastIndexOf(QLatin1Char('|'));
            out.defaults.insert(line.left(bar), line.mid(bar + 1));
        }
        return out;
    };
    const Split a = split(candidate), b = split(reference);
    if (a.other != b.other || a.defaults.keys() != b.defaults.keys()) invalid();
    for (auto it = a.defaults.cbegin(); it != a.defaults.cend(); ++it) {
        const QString& mine = it.value();
        const QString& theirs = b.defaults.value(it.key());
        if (mine == theirs) continue;
        if (theirs == QLatin1String("<null>") && constant.match(mine).hasMatch()) continue;
        invalid();
    }
}

}  // namespace venkora
