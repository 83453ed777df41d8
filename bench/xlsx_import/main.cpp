// The analysis workbook import against raw SQLite doing the same writes in the same
// transactions, in one run.
//
// A workbook of N analyses x 6 lines (300 materials shared between them) is imported through
// ExcelImportService into a fresh database file; the raw side writes the same analyses through
// the SQLite C API with the same look-ups (whole tables read once into hashes) and the same
// transaction boundaries (whole analyses, closed at ExcelImportService::kBatchRows rows). The
// two alternate several times; the best of each is compared, and both files must end with the
// same number of rows in every table. Each size runs on a disk folder (commits cost fsyncs)
// and again on a RAM folder (/dev/shm), where only the code's own cost is left.
// Without a size, it also decodes a hostile workbook (16 sheets of 500,000 empty rows up to row
// 1,048,576) in a child process and prints its time and peak memory.
//   bench_xlsx_import [size] [folder]
//     size    analyses; without it 1,000 and 5,000, with the per-analysis costs compared
//     folder  the disk folder (default: the current one)
// Exit status: 0, or 1 when the import fails, 2 when the raw baseline fails, 3 when the two
// files differ.
#include "core/database/app_database.h"
#include "core/services/excel_import_service.h"
#include "xlsx_package.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace venkora;

namespace {

constexpr int kRounds = 3;
constexpr int kLines = 6;
const char* const kKinds[kLines] = {"Bahan", "Bahan", "Bahan", "Tenaga Kerja", "Tenaga Kerja", "Peralatan"};
const char* const kCategories[kLines] = {"Material", "Material", "Material", "Upah", "Upah", "Alat"};
const char* const kUnits[kLines] = {"kg", "m3", "bh", "OH", "OH", "hari"};

QString codeOf(int a) { return QStringLiteral("A.%1").arg(a); }
QString nameOf(int a) { return QStringLiteral("Pekerjaan ke-%1, per 1 m2").arg(a); }
QString materialOf(int a, int l) { return QStringLiteral("Material %1").arg((a * 7 + l * 31) % 300); }
double priceOf(int a, int l) { return 1000.0 * (l + 1) + a; }
double coefficientOf(int l) { return (100 + l) / 1000.0; }  // "0,100" ... "0,105"

QByteArray inlineCell(const QByteArray& ref, const QString& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8() + "</t></is></c>";
}
QByteArray numberCell(const QByteArray& ref, double v) {
    return "<c r=\"" + ref + "\"><v>" + QByteArray::number(v, 'g', 15) + "</v></c>";
}

// A package of sixteen sheets, each `sheetRows` (the content of <sheetData>).
QByteArray package16(const QByteArray& sheetRows) {
    QList<xlsx_fixtures::SheetXml> sheets;
    for (int i = 1; i <= 16; ++i) sheets.append({"S" + QByteArray::number(i), sheetRows, {}});
    return xlsx_fixtures::package(sheets);
}

// A field of /proc/self/status in kB (VmHWM: this process's peak resident memory).
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLong();
    return 0;
}

QByteArray workbook(int analyses) {
    QByteArray rows;
    int r = 0;
    const char* cols = "ABCDEFG";
    for (int a = 1; a <= analyses; ++a) {
        QByteArray n = QByteArray::number(++r);
        rows += "<row r=\"" + n + "\">" + inlineCell("A" + n, codeOf(a)) + inlineCell("B" + n, nameOf(a)) + "</row>";
        for (int l = 0; l < kLines; ++l) {
            n = QByteArray::number(++r);
            auto at = [&](int c) { return QByteArray(1, cols[c]) + n; };
            rows += "<row r=\"" + n + "\">" + inlineCell(at(0), codeOf(a)) +
                    inlineCell(at(1), QString::fromLatin1(kKinds[l])) + inlineCell(at(2), materialOf(a, l)) +
                    inlineCell(at(3), QString::fromLatin1(kUnits[l])) +
                    inlineCell(at(4), QStringLiteral("0,%1").arg(100 + l)) + numberCell(at(5), priceOf(a, l)) +
                    numberCell(at(6), 0) + "</row>";
        }
    }
    return xlsx_fixtures::package({{"Analisa", rows, {}}});
}

void createEmpty(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-journal");
    AppDatabase db(path);
    db.customStatement("SELECT 1").waitForFinished();
    db.close().waitForFinished();
}

QCoro::Task<QString> importCatching(ExcelImportService* importer, QString file) {
    try {
        co_await importer->importExcel(file);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

// ms of the import through the service, or < 0 after printing its failure.
double measured(const QString& dbPath, const QString& book) {
    createEmpty(dbPath);
    AppDatabase db(dbPath);
    db.customStatement("SELECT 1").waitForFinished();  // opening is not timed
    ExcelImportService importer(db);
    QElapsedTimer t;
    t.start();
    const QString error = QCoro::waitFor(importCatching(&importer, book));
    const double ms = t.nsecsElapsed() / 1e6;
    db.close().waitForFinished();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(error));
        return -1;
    }
    return ms;
}

// The raw side: the same analyses, look-ups and transactions straight on the C API.
class Raw {
public:
    explicit Raw(const QString& path) {
        ok_ = sqlite3_open(path.toUtf8().constData(), &db_) == SQLITE_OK;
        if (ok_) sqlite3_busy_timeout(db_, 5000);
    }
    ~Raw() {
        for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    bool ok() const { return ok_; }
    const char* error() const { return sqlite3_errmsg(db_); }

    void exec(const char* sql) {
        if (ok_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) ok_ = false;
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) ok_ = false;
        statements_ << st;
        return st;
    }
    // Binds the values (qint64, double, QString or null) and steps once; the new row's id.
    qint64 insert(sqlite3_stmt* st, const QList<QVariant>& values) {
        if (!ok_) return 0;
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            if (v.isNull()) {
                sqlite3_bind_null(st, i + 1);
            } else if (v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(st, i + 1, v.toDouble());
            } else {
                const QByteArray s = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(st) != SQLITE_DONE) ok_ = false;
        sqlite3_reset(st);
        return sqlite3_last_insert_rowid(db_);
    }
    // id and the first text column of every row of a two-column query.
    QHash<QString, qint64> read(const char* sql, bool lower) {
        QHash<QString, qint64> out;
        sqlite3_stmt* st = prepare(sql);
        while (ok_ && sqlite3_step(st) == SQLITE_ROW) {
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            out.insert(lower ? text.toLower() : text, sqlite3_column_int64(st, 0));
        }
        sqlite3_reset(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
    QList<sqlite3_stmt*> statements_;
};

// ms of the raw side, or < 0 after printing its failure.
double raw(const QString& dbPath, int analyses) {
    createEmpty(dbPath);
    Raw db(dbPath);
    QElapsedTimer t;
    t.start();
    db.exec("BEGIN IMMEDIATE");
    QHash<QString, qint64> units = db.read("SELECT id, name FROM units ORDER BY id", true);
    QHash<QString, qint64> categories = db.read("SELECT id, name FROM categories ORDER BY id", true);
    QHash<QString, qint64> materials = db.read("SELECT id, name FROM materials ORDER BY id", true);
    QHash<QString, qint64> codes = db.read("SELECT id, code FROM analyses", false);
    QSet<QPair<qint64, qint64>> items;
    {
        sqlite3_stmt* st = db.prepare("SELECT analysis_id, material_id FROM analysis_items");
        while (sqlite3_step(st) == SQLITE_ROW) items.insert({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1)});
        sqlite3_reset(st);
    }
    sqlite3_stmt* unit = db.prepare("INSERT INTO units (name) VALUES (?)");
    sqlite3_stmt* category = db.prepare("INSERT INTO categories (name) VALUES (?)");
    sqlite3_stmt* material =
        db.prepare("INSERT INTO materials (name, price, unit_id, category_id) VALUES (?, ?, ?, ?)");
    sqlite3_stmt* analysis = db.prepare("INSERT INTO analyses (code, sni_code, name, unit_id) VALUES (?, ?, ?, ?)");
    sqlite3_stmt* item = db.prepare(
        "INSERT INTO analysis_items (analysis_id, material_id, coefficient, material_price_snapshot) VALUES (?, ?, ?, "
        "?)");
    auto idOf = [&](QHash<QString, qint64>& map, sqlite3_stmt* st, const QString& name) {
        const QString key = name.toLower();
        if (auto it = map.constFind(key); it != map.constEnd()) return it.value();
        const qint64 id = db.insert(st, {name});
        map.insert(key, id);
        return id;
    };
    if (!units.contains("ls")) idOf(units, unit, QStringLiteral("Ls"));
    db.exec("COMMIT");

    int a = 1;
    while (a <= analyses && db.ok()) {
        db.exec("BEGIN IMMEDIATE");
        for (int rows = 0; a <= analyses && rows < ExcelImportService::kBatchRows; ++a, rows += 1 + kLines) {
            const qint64 unitId = idOf(units, unit, QStringLiteral("m2"));
            const qint64 id = db.insert(analysis, {codeOf(a), codeOf(a), nameOf(a), unitId});
            codes.insert(codeOf(a), id);
            for (int l = 0; l < kLines; ++l) {
                const qint64 categoryId = idOf(categories, category, QString::fromLatin1(kCategories[l]));
                const qint64 lineUnit = idOf(units, unit, QString::fromLatin1(kUnits[l]));
                const QString name = materialOf(a, l);
                qint64 materialId = materials.value(name.toLower());
                if (!materialId) {
                    materialId = db.insert(material, {name, priceOf(a, l), lineUnit, categoryId});
                    materials.insert(name.toLower(), materialId);
                }
                if (items.contains({id, materialId})) continue;
                db.insert(item, {id, materialId, coefficientOf(l), priceOf(a, l)});
                items.insert({id, materialId});
            }
        }
        db.exec("COMMIT");
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (!db.ok()) {
        std::fprintf(stderr, "raw baseline failed: %s\n", db.error());
        return -1;
    }
    return ms;
}

QString counts(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QStringList out;
    for (const char* table : {"units", "categories", "materials", "analyses", "analysis_items"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, QByteArray("SELECT COUNT(*) FROM ") + table, -1, &st, nullptr);
        sqlite3_step(st);
        out << QString::number(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out.join(' ');
}

struct Result {
    double measured = 0;
    double raw = 0;
};

// The best of kRounds alternating runs of each side; exit status in *status on failure.
Result runSize(const QString& folder, int analyses, int* status) {
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("xlsx-bench-XXXXXX")));
    const QString book = dir.filePath(QStringLiteral("analyses.xlsx"));
    {
        QFile f(book);
        f.open(QIODevice::WriteOnly);
        f.write(workbook(analyses));
    }
    Result best{1e300, 1e300};
    for (int round = 0; round < kRounds; ++round) {
        const double r = raw(dir.filePath(QStringLiteral("raw.db")), analyses);
        if (r < 0) {
            *status = 2;
            return {};
        }
        const double m = measured(dir.filePath(QStringLiteral("imported.db")), book);
        if (m < 0) {
            *status = 1;
            return {};
        }
        std::printf("  round %d: raw %9.1f ms   import %9.1f ms\n", round + 1, r, m);
        best.raw = std::min(best.raw, r);
        best.measured = std::min(best.measured, m);
    }
    // The decoding alone (no database), for the split of the import's time.
    double decodeMs = 1e300;
    {
        QFile f(book);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer t;
            t.start();
            ExcelImportService::decode(bytes);
            decodeMs = std::min(decodeMs, t.nsecsElapsed() / 1e6);
        }
    }
    std::printf("  decoding alone: %.1f ms\n", decodeMs);
    const QString a = counts(dir.filePath(QStringLiteral("imported.db")));
    const QString b = counts(dir.filePath(QStringLiteral("raw.db")));
    if (a != b) {
        std::fprintf(stderr, "the two files differ: import %s, raw %s\n", qPrintable(a), qPrintable(b));
        *status = 3;
        return {};
    }
    std::printf(
        "%s, %d analyses x %d lines (%s rows): raw %.1f ms, import %.1f ms, ratio %.2fx (goal <= 1.5x), "
        "%.3f ms per analysis\n",
        qPrintable(folder), analyses, kLines, qPrintable(a), best.raw, best.measured, best.measured / best.raw,
        best.measured / analyses);
    return best;
}

}  // namespace

// Child mode: decodes FILE as the importer does and prints the time and the peak memory.
int decodeOnly(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const long before = statusKb("VmHWM");
    QElapsedTimer t;
    t.start();
    QString outcome = QStringLiteral("read");
    qsizetype headers = 0;
    try {
        headers = ExcelImportService::decode(bytes).size();
    } catch (const std::exception& e) {
        outcome = QString::fromUtf8(e.what());
    }
    std::printf(
        "hostile workbook (%lld kB, 16 sheets x 500,000 empty rows): %s, %lld headers, %.0f ms, peak memory "
        "+%ld kB (goal < 5 s, < 150 MB)\n",
        static_cast<long long>(bytes.size() / 1024), qPrintable(outcome), static_cast<long long>(headers),
        t.nsecsElapsed() / 1e6, statusKb("VmHWM") - before);
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--decode") return decodeOnly(QString::fromLocal8Bit(argv[2]));
    QList<int> sizes = {1000, 5000};
    if (argc > 1) sizes = {std::max(1, std::atoi(argv[1]))};
    const QString disk = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
    QStringList folders = {disk};
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) folders << QStringLiteral("/dev/shm");
    for (const QString& folder : folders) {
        QList<Result> results;
        for (int size : sizes) {
            int status = 0;
            results << runSize(folder, size, &status);
            if (status) return status;
        }
        if (results.size() == 2)
            std::printf("%s: per-analysis cost at %d is %.2fx that at %d (goal <= 1.3x)\n", qPrintable(folder),
                        sizes[1], (results[1].measured / sizes[1]) / (results[0].measured / sizes[0]), sizes[0]);
    }
    if (argc > 1) return 0;
    // The reader on a hostile workbook, in a fresh process of this program so that its peak
    // memory is its own.
    QTemporaryDir dir(QDir(disk).filePath(QStringLiteral("xlsx-hostile-XXXXXX")));
    const QString file = dir.filePath(QStringLiteral("empty_rows.xlsx"));
    {
        QByteArray rows;
        char element[32];
        for (int r = 2; r <= 1048576; r += 2)
            rows.append(element, std::snprintf(element, sizeof element, "<row r=\"%d\"/>", r));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(package16(rows));
    }
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--decode"), file});
    child.waitForFinished(-1);
    std::printf("%s", child.readAllStandardOutput().constData());
    return 0;
}
