// Imports a generated workbook of 1,000 analyses with 6 lines each through ExcelImportService
// into a database file, then replays the same rows as INSERT statements one at a time through
// the raw SQLite C API into a fresh file of the same schema, in one run, and prints both times
// and their ratio. Then reads a 50,000-row sheet with the reader alone and prints its time and
// the growth of the peak memory.
//   bench_xlsx_import [analyses] [folder]   (folder on the disk to measure: commits cost fsyncs)
#include "core/database/app_database.h"
#include "core/services/excel_import_service.h"
#include "xlsx/workbook.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zip.h>

#include <cstdio>

using namespace venkora;

namespace {

QByteArray escaped(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

QByteArray inlineCell(const char* ref, const QString& text) {
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + escaped(text) + "</t></is></c>";
}
QByteArray numberCell(const char* ref, double v) {
    return QByteArray("<c r=\"") + ref + "\"><v>" + QByteArray::number(v, 'g', 15) + "</v></c>";
}

// A package of one sheet with the given rows of XML.
QByteArray package(const QByteArray& sheetRows, const QByteArray& shared = {}) {
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QList<QPair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             rns + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rns +
                                "\"><sheets><sheet name=\"Analisa\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             rns +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" +
             rns + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns + "\"><sheetData>" + sheetRows + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "\">" + shared + "</sst>"}};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : parts)
        zip_file_add(z, name.constData(), zip_source_buffer(z, data.constData(), data.size(), 0), 0);
    zip_close(z);
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out);
    zip_source_seek(out, 0, SEEK_SET);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    zip_source_read(out, bytes.data(), zip_uint64_t(size));
    zip_source_close(out);
    zip_source_free(out);
    return bytes;
}

QByteArray analysisWorkbook(int analyses) {
    static const char* kinds[] = {"Bahan", "Bahan", "Bahan", "Tenaga Kerja", "Tenaga Kerja", "Peralatan"};
    static const char* units[] = {"kg", "m3", "bh", "OH", "OH", "hari"};
    QByteArray rows;
    int r = 0;
    char ref[16];
    for (int a = 1; a <= analyses; ++a) {
        const QString code = QStringLiteral("A.%1").arg(a);
        rows += "<row r=\"" + QByteArray::number(++r) + "\">";
        std::snprintf(ref, sizeof ref, "A%d", r);
        rows += inlineCell(ref, code);
        std::snprintf(ref, sizeof ref, "B%d", r);
        rows += inlineCell(ref, QStringLiteral("Pekerjaan nomor %1 per 1 m2").arg(a)) + "</row>";
        for (int l = 0; l < 6; ++l) {
            rows += "<row r=\"" + QByteArray::number(++r) + "\">";
            const char* cols = "ABCDEFG";
            auto at = [&](int c) {
                std::snprintf(ref, sizeof ref, "%c%d", cols[c], r);
                return ref;
            };
            rows += inlineCell(at(0), code);
            rows += inlineCell(at(1), QString::fromLatin1(kinds[l]));
            // 300 materials shared across the analyses, as real tables reuse them.
            rows += inlineCell(at(2), QStringLiteral("Material %1").arg((a * 7 + l * 31) % 300));
            rows += inlineCell(at(3), QString::fromLatin1(units[l]));
            rows += inlineCell(at(4), QStringLiteral("0,%1").arg(100 + l));
            rows += numberCell(at(5), 1000.0 * (l + 1) + a);
            rows += numberCell(at(6), 0) + "</row>";
        }
    }
    return package(rows);
}

QByteArray bigSheet(int rowCount) {
    QByteArray rows;
    QByteArray shared;
    for (int i = 0; i < 1000; ++i) shared += "<si><t>Teks bersama " + QByteArray::number(i) + "</t></si>";
    for (int r = 1; r <= rowCount; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(r % 1000) + "</v></c>" +
                "<c r=\"B" + n + "\" t=\"inlineStr\"><is><t>Baris " + n + "</t></is></c>" + "<c r=\"C" + n +
                "\" t=\"s\"><v>" + QByteArray::number((r * 7) % 1000) + "</v></c>" + "<c r=\"D" + n +
                "\" t=\"s\"><v>1</v></c>" + "<c r=\"E" + n + "\"><v>" + QByteArray::number(r * 0.0001, 'g', 12) +
                "</v></c>" + "<c r=\"F" + n + "\"><v>" + n + "</v></c><c r=\"G" + n + "\"><f>E" + n + "*F" + n +
                "</f><v>1.5E-3</v></c>" + "<c r=\"H" + n + "\"><v>9</v></c></row>";
    }
    return package(rows, shared);
}

// A field of /proc/self/status in kB (VmHWM: the peak resident memory of this process image,
// which getrusage would report as the parent's when that was larger).
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLong();
    return 0;
}
long peakRssKb() { return statusKb("VmHWM"); }

QCoro::Task<QString> importCatching(ExcelImportService* importer, QString file) {
    try {
        co_await importer->importExcel(file);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

// Every row of the tables the import writes, as (INSERT statement, values) in table order.
struct Replay {
    QByteArray sql;
    QList<QList<QVariant>> rows;
};

QList<Replay> rowsOf(const QString& path) {
    QList<Replay> out;
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    for (const char* table : {"units", "categories", "materials", "analyses", "analysis_items"}) {
        Replay r;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, QByteArray("SELECT * FROM \"") + table + "\" ORDER BY id", -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        QByteArray cols, marks;
        for (int i = 0; i < n; ++i) {
            cols += QByteArray(i ? ", \"" : "\"") + sqlite3_column_name(st, i) + "\"";
            marks += i ? ", ?" : "?";
        }
        r.sql = QByteArray("INSERT INTO \"") + table + "\" (" + cols + ") VALUES (" + marks + ")";
        while (sqlite3_step(st) == SQLITE_ROW) {
            QList<QVariant> values;
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER:
                        values << QVariant(qint64(sqlite3_column_int64(st, i)));
                        break;
                    case SQLITE_FLOAT:
                        values << QVariant(sqlite3_column_double(st, i));
                        break;
                    case SQLITE_NULL:
                        values << QVariant();
                        break;
                    default:
                        values << QVariant(
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
                }
            }
            r.rows << values;
        }
        sqlite3_finalize(st);
        out << r;
    }
    sqlite3_close(db);
    return out;
}

double replay(const QString& path, const QList<Replay>& tables, qint64* statements) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    QElapsedTimer t;
    t.start();
    *statements = 0;
    for (const Replay& r : tables) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v3(db, r.sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        for (const auto& values : r.rows) {
            for (int i = 0; i < values.size(); ++i) {
                const QVariant& v = values[i];
                if (v.isNull())
                    sqlite3_bind_null(st, i + 1);
                else if (v.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(st, i + 1, v.toLongLong());
                else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(st, i + 1, v.toDouble());
                else {
                    const QByteArray s = v.toString().toUtf8();
                    sqlite3_bind_text(st, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "replay failed: %s\n", sqlite3_errmsg(db));
            sqlite3_reset(st);
            ++*statements;
        }
        sqlite3_finalize(st);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

// A file with the application's schema and nothing else.
void createEmpty(const QString& path) {
    QFile::remove(path);
    AppDatabase db(path);
    db.customStatement("SELECT 1").waitForFinished();
    db.close().waitForFinished();
}

}  // namespace

// Child mode: reads FILE's first sheet and prints the time and the growth of the peak memory.
int readOnly(const QString& file) {
    const long before = peakRssKb();
    QElapsedTimer t;
    t.start();
    xlsx::Workbook wb = xlsx::Workbook::fromFile(file);
    const xlsx::Sheet sheet = wb.readSheet(0, 7);
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("reader: %d rows x 7 cells (%lld kB package) in %.2f ms, peak memory +%ld kB\n", int(sheet.rows.size()),
                static_cast<long long>(QFileInfo(file).size() / 1024), ms, peakRssKb() - before);
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--read") return readOnly(QString::fromLocal8Bit(argv[2]));
    const int analyses = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir scratch;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path();
    QDir().mkpath(folder);

    const QString book = folder + "/analyses.xlsx";
    {
        QFile f(book);
        f.open(QIODevice::WriteOnly);
        f.write(analysisWorkbook(analyses));
    }
    const QString imported = folder + "/imported.db";
    const QString replayed = folder + "/replayed.db";
    createEmpty(imported);
    createEmpty(replayed);

    double importMs = 0;
    {
        AppDatabase db(imported);
        db.customStatement("SELECT 1").waitForFinished();  // opening is not timed
        ExcelImportService importer(db);
        QElapsedTimer t;
        t.start();
        const QString error = QCoro::waitFor(importCatching(&importer, book));
        importMs = t.nsecsElapsed() / 1e6;
        db.close().waitForFinished();
        if (!error.isEmpty()) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(error));
            return 1;
        }
    }
    qint64 statements = 0;
    const double rawMs = replay(replayed, rowsOf(imported), &statements);
    std::printf("workbook import: %d analyses x 6 lines, %lld rows inserted, one statement each\n", analyses,
                static_cast<long long>(statements));
    std::printf("raw SQLite C API replay   %10.2f ms\n", rawMs);
    std::printf("ExcelImportService        %10.2f ms  ratio %.2fx  (goal <= 1.5x)\n", importMs, importMs / rawMs);

    // The reader alone, in a fresh process of this program, so that its peak memory is its own.
    const int bigRows = 50000;
    const QString bigFile = folder + "/big.xlsx";
    {
        QFile f(bigFile);
        f.open(QIODevice::WriteOnly);
        f.write(bigSheet(bigRows));
    }
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), bigFile});
    child.waitForFinished(-1);
    std::printf("%s", child.readAllStandardOutput().constData());
    if (qEnvironmentVariableIsEmpty("KEEP_BIG")) QFile::remove(bigFile);
    for (const char* f : {"/analyses.xlsx", "/imported.db", "/replayed.db"}) QFile::remove(folder + f);
    return 0;
}
