// Seeding the reference asset (and a generated asset of many analyses) through the seeder,
// against replaying the very statements it issued through the raw SQLite C API on a file with
// the same settings (default journal, same busy timeout), in the same run:
//  - with the seeder's own transaction boundaries (the overhead of the layers, goal <= 1.5x),
//  - one commit per statement (the speed-up the step transactions give, goal >= 10x on disk),
//  - everything in one transaction (how far the steps are from the floor).
// Prints the median times and their ratios. Use a folder on a disk (--dir), not a RAM disk:
// the commits' syncs are what is measured.
//   bench_seeding [analyses] [--dir FOLDER] [--analyses N] [--repeat R] [--asset FILE]
// The baseline prepares each statement text once and binds its values per use, as the seeder's
// statement cache does.
#include "core/database/app_database.h"
#include "core/services/data_seeder_service.h"
#include "core/services/json_import_service.h"
#include "prefs/preferences.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <map>
#include <cstdio>
#include <mutex>
#include <vector>

using namespace venkora;

namespace {

// A statement as the seeder ran it: its text with "?" marks and the values bound to them.
struct Statement {
    QByteArray sql;
    QByteArray expanded;
};

struct Trace {
    std::mutex mutex;
    std::vector<Statement> statements;
};

int traceStatement(unsigned type, void* context, void* p, void* x) {
    if (type != SQLITE_TRACE_STMT) return 0;
    const char* text = static_cast<const char*>(x);
    if (text && text[0] == '-' && text[1] == '-') return 0;  // a trigger's sub-program
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    auto* trace = static_cast<Trace*>(context);
    std::lock_guard lock(trace->mutex);
    trace->statements.push_back({QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(p))), expanded ? expanded : text});
    sqlite3_free(expanded);
    return 0;
}

QString freshCopy(const QString& templateFile, const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-journal");
    QFile::copy(templateFile, path);
    return path;
}

// One first-run seeding of `assetFile` on a copy of the empty schema; returns milliseconds.
double seederRun(const QString& file, const QString& assetFile, const QString& prefsFile, Trace* trace = nullptr) {
    QFile::remove(prefsFile);
    AppDatabase db(file);
    db.customStatement("SELECT 1").waitForFinished();  // opening is not timed
    if (trace) {
        db.run([trace](orm::Session& s) {
              sqlite3_trace_v2(s.handle(), SQLITE_TRACE_STMT, &traceStatement, trace);
              return 0;
          }).waitForFinished();
    }
    DataSeederService seeder(JsonImportService(db), prefs::Preferences::open(prefsFile), assetFile);
    QElapsedTimer t;
    t.start();
    const QString error = QCoro::waitFor(seeder.seed());
    const double ms = t.nsecsElapsed() / 1e6;
    if (!error.isEmpty()) std::fprintf(stderr, "seeding failed: %s\n", qPrintable(error));
    db.close().waitForFinished();
    return ms;
}

// One bound value read back from the expanded text at `at`: NULL, a number or a quoted string.
struct Literal {
    enum Kind { Null, Integer, Real, Text } kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;
};

Literal readLiteral(const QByteArray& s, qsizetype& at) {
    Literal v;
    if (s.mid(at, 4) == "NULL") {
        at += 4;
        return v;
    }
    if (at < s.size() && s[at] == '\'') {
        v.kind = Literal::Text;
        for (++at; at < s.size(); ++at) {
            if (s[at] == '\'') {
                if (at + 1 < s.size() && s[at + 1] == '\'') {
                    v.text += '\'';
                    ++at;
                    continue;
                }
                ++at;
                break;
            }
            v.text += s[at];
        }
        return v;
    }
    const qsizetype start = at;
    while (at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) || s[at] == '-' || s[at] == '+' ||
                             s[at] == '.' || s[at] == 'e' || s[at] == 'E'))
        ++at;
    const QByteArray number = s.mid(start, at - start);
    if (number.contains('.') || number.contains('e') || number.contains('E')) {
        v.kind = Literal::Real;
        v.real = number.toDouble();
    } else {
        v.kind = Literal::Integer;
        v.integer = number.toLongLong();
    }
    return v;
}

// The values of the "?" marks of sql, read from its expanded form.
std::vector<Literal> boundValues(const QByteArray& sql, const QByteArray& expanded) {
    std::vector<Literal> values;
    qsizetype e = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql[i] == '?') {
            values.push_back(readLiteral(expanded, e));
            continue;
        }
        ++e;
    }
    return values;
}

// The captured statements through the C API, each text prepared once and bound per use as the
// seeder does; transactions as in the list. Returns milliseconds.
double rawRun(const QString& file, const std::vector<Statement>& statements) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    std::vector<std::vector<Literal>> values;
    values.reserve(statements.size());
    for (const Statement& st : statements) values.push_back(boundValues(st.sql, st.expanded));
    std::map<QByteArray, sqlite3_stmt*> prepared;
    QElapsedTimer t;
    t.start();
    qint64 sink = 0;
    for (size_t k = 0; k < statements.size(); ++k) {
        const QByteArray& sql = statements[k].sql;
        sqlite3_stmt*& st = prepared[sql];
        if (!st && sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
                       SQLITE_OK) {
            std::fprintf(stderr, "raw prepare failed: %s\n", sqlite3_errmsg(db));
            continue;
        }
        int i = 1;
        for (const Literal& v : values[k]) {
            switch (v.kind) {
                case Literal::Null:
                    sqlite3_bind_null(st, i);
                    break;
                case Literal::Integer:
                    sqlite3_bind_int64(st, i, v.integer);
                    break;
                case Literal::Real:
                    sqlite3_bind_double(st, i, v.real);
                    break;
                case Literal::Text:
                    sqlite3_bind_text(st, i, v.text.constData(), int(v.text.size()), SQLITE_STATIC);
                    break;
            }
            ++i;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) sink += sqlite3_column_bytes(st, c);
        }
        if (rc != SQLITE_DONE) std::fprintf(stderr, "raw step failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    for (auto& [sql, st] : prepared) sqlite3_finalize(st);
    sqlite3_close(db);
    if (sink < 0) std::fprintf(stderr, "unreachable\n");
    return ms;
}

// An asset in the reference format with `count` analyses over a few hundred materials.
QByteArray generatedAsset(int count) {
    QRandomGenerator rng(20260101);
    struct Mat {
        QString name, unit, category;
        double price;
    };
    std::vector<Mat> labour{{"Pekerja", "OH", "Upah", 120000},
                            {"Tukang Batu", "OH", "Upah", 150000},
                            {"Kepala Tukang", "OH", "Upah", 175000},
                            {"Mandor", "OH", "Upah", 185000}};
    std::vector<Mat> equipment, goods;
    for (int i = 1; i <= 20; ++i)
        equipment.push_back({"Sewa Alat " + QString::number(i), "jam", "Alat", 50000.0 + i * 1000});
    const char* units[] = {"kg", "m3", "m2", "bh", "m'", "lbr", "liter"};
    for (int i = 1; i <= 480; ++i)
        goods.push_back({"Bahan Uji " + QString::number(i), units[i % 7], "Material", 1000.0 + i * 37});
    QJsonArray materials;
    for (const auto* list : {&labour, &equipment, &goods})
        for (const Mat& m : *list)
            materials.append(QJsonObject{{"name", m.name}, {"unit", m.unit}, {"price", m.price}});
    QJsonArray analyses;
    for (int a = 1; a <= count; ++a) {
        QJsonArray items;
        auto add = [&](const Mat& m) {
            items.append(QJsonObject{{"name", m.name},
                                     {"unit", m.unit},
                                     {"coefficient", 0.01 + rng.bounded(1000) / 100.0},
                                     {"price", m.price},
                                     {"category", m.category}});
        };
        for (const Mat& m : labour) add(m);
        const int n = 3 + int(rng.bounded(3));
        const int first = int(rng.bounded(int(goods.size()) - n));
        for (int k = 0; k < n; ++k) add(goods[size_t(first + k)]);
        if (a % 3 == 0) add(equipment[size_t(a % 20)]);
        analyses.append(QJsonObject{{"code", QStringLiteral("G.%1.%2").arg(a / 100).arg(a % 100)},
                                    {"name", "Pekerjaan Uji " + QString::number(a)},
                                    {"unit", units[a % 7]},
                                    {"items", items}});
    }
    return QJsonDocument(QJsonObject{{"materials", materials}, {"analyses", analyses}}).toJson(QJsonDocument::Compact);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool isTransactionControl(const Statement& statement) {
    const QByteArray& sql = statement.sql;
    const QByteArray s = sql.trimmed().toUpper();
    return s.startsWith("BEGIN") || s.startsWith("COMMIT") || s.startsWith("END") || s.startsWith("SAVEPOINT") ||
           s.startsWith("RELEASE") || s.startsWith("ROLLBACK");
}

void measure(const char* label, const QString& folder, const QString& templateFile, const QString& assetFile,
             int repeat) {
    const QString prefsFile = folder + "/preferences.json";
    Trace trace;
    seederRun(freshCopy(templateFile, folder + "/capture.db"), assetFile, prefsFile, &trace);
    const std::vector<Statement>& same = trace.statements;
    std::vector<Statement> each;
    for (const Statement& st : same)
        if (!isTransactionControl(st)) each.push_back(st);
    std::vector<Statement> single;
    single.push_back({"BEGIN IMMEDIATE", "BEGIN IMMEDIATE"});
    single.insert(single.end(), each.begin(), each.end());
    single.push_back({"COMMIT", "COMMIT"});
    const size_t commits = same.size() - each.size();

    std::vector<double> seeded, raw, one;
    for (int r = 0; r < repeat; ++r) {
        seeded.push_back(seederRun(freshCopy(templateFile, folder + "/seeded.db"), assetFile, prefsFile));
        raw.push_back(rawRun(freshCopy(templateFile, folder + "/raw.db"), same));
        one.push_back(rawRun(freshCopy(templateFile, folder + "/single.db"), single));
    }
    // A commit per statement is slow on a disk: measured once, and only for assets of
    // moderate size.
    const bool perStatement = each.size() <= 6000;
    const double p = perStatement ? rawRun(freshCopy(templateFile, folder + "/each.db"), each) : 0.0;

    const double s = median(seeded), b = median(raw), o = median(one);
    const size_t n = each.size();
    std::printf("%s: %zu statements in %zu transaction statements, median of %d runs\n", label, n, commits, repeat);
    std::printf("  DataSeederService::seed                           %10.1f ms  %8.1f us/statement\n", s,
                s * 1000 / double(n));
    std::printf("  raw C API, the seeder's transactions               %10.1f ms  %8.1f us/statement\n", b,
                b * 1000 / double(n));
    std::printf("  raw C API, one transaction                         %10.1f ms\n", o);
    if (perStatement) std::printf("  raw C API, a commit per statement (run once)       %10.1f ms\n", p);
    std::printf("  ratio seeder / raw with the same transactions      %9.2fx  (goal: within 1.50x)\n", s / b);
    if (perStatement)
        std::printf("  speed-up over a commit per statement               %9.1fx  (goal: at least 10x on disk)\n",
                    p / s);
    std::printf("  ratio seeder / one transaction                     %9.2fx\n", s / o);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    QString folder = scratch.path();
    QString asset = QStringLiteral(VENKORA_SOURCE_DIR "/app/assets/data/sni_analysis.json");
    int analyses = 2000;
    int repeat = 3;
    const QStringList args = app.arguments();
    int first = 1;
    if (args.size() > 1 && !args[1].startsWith(QLatin1String("--"))) {
        analyses = args[1].toInt();
        first = 2;
    }
    for (int i = first; i + 1 < args.size(); i += 2) {
        if (args[i] == "--dir")
            folder = args[i + 1];
        else if (args[i] == "--analyses")
            analyses = args[i + 1].toInt();
        else if (args[i] == "--repeat")
            repeat = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--asset")
            asset = args[i + 1];
    }
    QDir().mkpath(folder);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // the seeder's log lines

    // The empty schema every run starts from.
    const QString templateFile = folder + "/template.db";
    QFile::remove(templateFile);
    {
        AppDatabase db(templateFile);
        db.customStatement("SELECT 1").waitForFinished();
        db.close().waitForFinished();
    }
    std::printf("folder: %s\n", qPrintable(folder));
    measure("reference asset", folder, templateFile, asset, repeat);
    if (analyses > 0) {
        const QString generated = folder + "/generated.json";
        QFile f(generated);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(generatedAsset(analyses));
        f.close();
        measure(qPrintable(QStringLiteral("generated asset, %1 analyses").arg(analyses)), folder, templateFile,
                generated, repeat);
    }
    return 0;
}
