// Start-up to the dashboard's first frame: the venkora program with the
// bundle's application code (on a seeded database holding `projects`
// projects of 4 tasks each) against a minimal Qt Widgets window program to
// its first frame, measured alternately in the same run.
//
// Usage: startup_bench [projects] [--runs N] [--app FILE]
//   --app FILE  time with FILE as data/app.so instead of the bundle's own

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

long long monotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Timing {
    std::optional<double> ms;  // start to first frame
    int exitCode = -1;
    QString standardError;
};

Timing timeProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                   const QString& workingDirectory) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory);
    const long long started = monotonicNanoseconds();
    process.start(program, arguments);
    Timing timing;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        timing.standardError = QStringLiteral("timed out");
        return timing;
    }
    timing.exitCode = process.exitCode();
    timing.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("FIRST_FRAME ")) {
            timing.ms = (line.mid(12).trimmed().toLongLong() - started) / 1e6;
        }
    }
    return timing;
}

bool seeded(const QString& home) {
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.size() > 1 << 20 || !file.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = file.readAll();
        const int at = text.indexOf("sni_data_seeded_v6");
        if (at >= 0 && text.mid(at, 40).contains("true")) return true;
    }
    return false;
}

// `count` projects of 4 tasks each on the first analysis, for a dashboard that has something
// to add up. The file must hold the schema (seeded before).
bool addProjects(const QString& file, int count) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool ok = sqlite3_exec(db,
                           "BEGIN; INSERT INTO clients (name) VALUES ('PT Uji'); "
                           "INSERT INTO analyses (code, sni_code, name) SELECT 'BENCH.1', 'BENCH.1', 'Uji' "
                           "WHERE NOT EXISTS (SELECT 1 FROM analyses);",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* project = nullptr;
    sqlite3_stmt* task = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "INSERT INTO projects (name, client_id) VALUES (?, (SELECT MAX(id) FROM clients))", -1,
                            &project, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db,
                            "INSERT INTO project_tasks (project_id, analysis_id, volume, unit_price_snapshot) "
                            "VALUES (?, (SELECT MIN(id) FROM analyses), ?, 100000)",
                            -1, &task, nullptr) == SQLITE_OK;
    for (int p = 0; ok && p < count; ++p) {
        const QByteArray name = "Proyek " + QByteArray::number(p);
        sqlite3_bind_text(project, 1, name.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(project) == SQLITE_DONE;
        sqlite3_reset(project);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
        for (int t = 0; ok && t < 4; ++t) {
            sqlite3_bind_int64(task, 1, id);
            sqlite3_bind_double(task, 2, 1.0 + t);
            ok = sqlite3_step(task) == SQLITE_DONE;
            sqlite3_reset(task);
        }
    }
    sqlite3_finalize(project);
    sqlite3_finalize(task);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 15;
    int projects = 0;
    QString appCode;
    const QStringList args = app.arguments();
    if (args.size() > 1 && !args[1].startsWith(QLatin1String("--"))) projects = std::max(0, args[1].toInt());
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--runs") runs = std::max(1, args[i + 1].toInt());
        if (args[i] == "--app") appCode = QFileInfo(args[i + 1]).absoluteFilePath();
    }
    QTextStream out(stdout);
    const QString bundle = QStringLiteral(VENKORA_BUNDLE);

    // The timed program sits in a folder of its own beside the bundle's
    // plugin libraries and data/, as venkora does in the bundle.
    QTemporaryDir root;
    const QString bin = root.filePath("bin");
    QDir().mkpath(bin);
    // Named as the program itself, so the toolkit gives it the program's
    // application name (and with it the same per-user folders).
    QFile::copy(QStringLiteral(STARTUP_PROBE), bin + "/venkora");
    QFile::setPermissions(bin + "/venkora", QFile::permissions(QStringLiteral(STARTUP_PROBE)));
    for (const QString& lib : QDir(bundle).entryList({"lib*_plugin.so"}, QDir::Files)) {
        QFile::link(bundle + "/" + lib, bin + "/" + lib);
    }
    if (appCode.isEmpty()) {
        QFile::link(bundle + "/data", bin + "/data");
        appCode = bundle + "/data/app.so";
    } else {
        QDir().mkpath(bin + "/data");
        QFile::copy(appCode, bin + "/data/app.so");
        QFile::link(bundle + "/data/app_assets", bin + "/data/app_assets");
    }
    if (!QFileInfo::exists(bin + "/data/app.so")) {
        out << "startup: no application code at " << appCode << " (build the bundle first, or pass --app FILE)\n";
        return 2;
    }

    const QString home = root.filePath("home");
    for (const char* sub : {"", "/.config", "/.local/share", "/.cache", "/Documents", "/tmp", "/runtime"}) {
        QDir().mkpath(home + sub);
    }
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM") && !env.contains("DISPLAY") && !env.contains("WAYLAND_DISPLAY")) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_DOCUMENTS_DIR", home + "/Documents");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    env.insert("TMPDIR", home + "/tmp");

    const QString probe = bin + "/venkora";
    const QString baseline = QStringLiteral(STARTUP_BASELINE);

    // The database is seeded before the first start where the support tool
    // is built: the file in the user's documents and the preference store in
    // the per-user data folder of a program named venkora, as the
    // application finds them.
    bool isSeeded = false;
    QString seedNote;
#ifdef VENKORA_DB_TOOL
    {
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(VENKORA_DB_TOOL), {"seed", home + "/Documents/tarsimo.db", "--prefs",
                                                     home + "/.local/share/venkora/preferences.json"});
        tool.waitForFinished(120000);
        if (tool.exitCode() != 0) {
            seedNote = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        }
        isSeeded = seeded(home);
    }
#endif
    if (projects > 0 && !addProjects(home + "/Documents/tarsimo.db", projects)) {
        out << "startup: cannot add the projects to " << home << "/Documents/tarsimo.db\n";
        return 1;
    }

    // Warm-up: a first start seeds the database when it is not seeded yet;
    // both programs' files are then in the page cache.
    int warmups = 0;
    while (warmups < 1 || (warmups < 5 && !isSeeded)) {
        ++warmups;
        const Timing t = timeProgram(probe, {"--settle-ms", "3000"}, env, home);
        if (t.exitCode != 0 || !t.ms) {
            out << "startup: the program did not show a frame (exit " << t.exitCode << "):\n"
                << t.standardError << "\n";
            return 1;
        }
        isSeeded = seeded(home);
    }
    timeProgram(baseline, {}, env, home);

    std::vector<double> host;
    std::vector<double> plain;
    for (int i = 0; i < runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool hostTurn = (i + k) % 2 == 0;
            const Timing t = hostTurn ? timeProgram(probe, {}, env, home) : timeProgram(baseline, {}, env, home);
            if (!t.ms) {
                out << "startup: a run showed no frame (exit " << t.exitCode << "):\n" << t.standardError << "\n";
                return 1;
            }
            (hostTurn ? host : plain).push_back(*t.ms);
        }
    }

    const double hostMedian = median(host);
    const double plainMedian = median(plain);
    out << "startup to the dashboard's first frame (minimal window: its first frame), " << runs << " runs each, "
        << projects << " projects, "
        << (env.contains("QT_QPA_PLATFORM") ? "platform " + env.value("QT_QPA_PLATFORM")
                                            : "display " + env.value("DISPLAY", env.value("WAYLAND_DISPLAY")))
        << "\n";
    out << "  application code:   " << appCode << "\n";
    out << "  database seeded:    " << (isSeeded ? "yes" : "no (no seeded flag found)") << ", " << warmups
        << " warm-up start(s)" << (seedNote.isEmpty() ? QString() : "; seeding tool: " + seedNote) << "\n";
    out << QString("  venkora:            median %1 ms, min %2 ms\n")
               .arg(hostMedian, 0, 'f', 1)
               .arg(*std::min_element(host.begin(), host.end()), 0, 'f', 1);
    out << QString("  minimal Qt window:  median %1 ms, min %2 ms\n")
               .arg(plainMedian, 0, 'f', 1)
               .arg(*std::min_element(plain.begin(), plain.end()), 0, 'f', 1);
    out << QString("  ratio:              %1x (goal: within 2x)\n").arg(hostMedian / plainMedian, 0, 'f', 2);
    return 0;
}
