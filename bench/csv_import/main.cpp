// The materials CSV import against raw SQLite doing the same writes in the same transactions,
// in one run, into an empty store and into one that holds 50,000 materials; then the
// materials page over 5,000 stored materials: the time until its list shows, and the time of
// each keystroke of a search.
//
// The raw side reads the same tables once into hashes (units and categories by exact name),
// looks up the stored materials bearing the file's names as the import does, and writes the
// same rows in transactions of CsvImportService::kBatchRows rows through the SQLite C API.
// The two alternate several times and the best of each is compared; both files must end with
// the same rows. Everything runs on a disk folder (commits cost fsyncs) and again on a RAM
// folder (/dev/shm).
//   bench_csv_import [size] [folder]
//     size    CSV rows (default 1,000); with it, the page timings are left out
//     folder  the disk folder (default: the current one)
// Exit status: 0, or 1 when the import fails, 2 when the raw baseline fails, 3 when the two
// files differ.
#include "core/database/database_provider.h"
#include "core/services/csv_import_service.h"
#include "features/master_data/presentation/materials_page.h"
#include "features/rab/data/rab_repository_provider.h"
#include "ui/record_list_view.h"

#include <sqlite3.h>

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace venkora;

namespace {

// Each store gets this many alternating raw and import runs, and only the fastest of each side
// enters the comparison.
constexpr int kRounds = 3;
// The full store holds this many materials named "Tersimpan N". They never match the CSV's
// "Material N" names, so the import's name lookup runs against a large table yet finds no existing
// row.
constexpr int kStored = 50000;

// Answers the service's file dialog with a fixed path and ignores both arguments, so the import
// runs without any user interaction.
class FixedDialog : public os::FileDialog {
public:
    explicit FixedDialog(QString path) : path_(std::move(path)) {}
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return path_; }

private:
    QString path_;
};

// These four helpers are shared by writeCsv and raw, so both sides write identical rows. For
// example, row 7 gives "Material 7", unit u7, category c2 and price 1007; units cycle through 10
// names and categories through 5.
QString rowName(int i) { return QStringLiteral("Material %1").arg(i); }
QString unitName(int i) { return QStringLiteral("u%1").arg(i % 10); }
QString categoryName(int i) { return QStringLiteral("c%1").arg(i % 5); }
double price(int i) { return 1000.0 + i; }

// Writes the header and then one comma-separated line per row into materials.csv inside folder.
QString writeCsv(const QString& folder, int rows) {
    const QString path = QDir(folder).filePath(QStringLiteral("materials.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("Name,Unit,Category,Price\n");
    for (int i = 0; i < rows; ++i)
        f.write(QStringLiteral("%1,%2,%3,%4\n").arg(rowName(i), unitName(i), categoryName(i)).arg(price(i)).toUtf8());
    return path;
}

// A store file with the schema and, when `materials` > 0, that many other materials.
void createStore(const QString& path, int materials) {
    // Removing the file first means the store starts without rows left from an earlier run.
    QFile::remove(path);
    AppDatabase db(path);
    db.transaction([&db, materials](orm::Session& s) {
          // The empty store gets no units or categories. The full store's "zak" and "Lain" match
          // no CSV name, so in both stores the import must create u0 to u9 and c0 to c4.
          if (materials == 0) return;
          const qint64 unit = s.insert(db.units(), UnitsCompanion::insert({.name = QStringLiteral("zak")}));
          const qint64 cat = s.insert(db.categories(), CategoriesCompanion::insert({.name = QStringLiteral("Lain")}));
          for (int i = 0; i < materials; ++i)
              s.insert(db.materials(), MaterialsCompanion::insert({.name = QStringLiteral("Tersimpan %1").arg(i),
                                                                   .price = 500.0 + i,
                                                                   .unitId = unit,
                                                                   .categoryId = cat}));
      }).waitForFinished();
    // Closing before returning leaves a finished file behind for copyStore to copy.
    db.close().waitForFinished();
}

// The target and its stale journal are removed first because QFile::copy does not overwrite an
// existing file; each round therefore starts from the same bytes.
void copyStore(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile::remove(to + "-journal");
    QFile::copy(from, to);
}

// ms of the import through the service, or < 0 after printing its failure.
double measured(const QString& dbPath, const QString& csvPath, int rows) {
    AppDatabase db(dbPath);
    // A first statement runs before the timer starts, so opening the connection stays out of the
    // measured time.
    db.customStatement(QStringLiteral("SELECT 1")).waitForFinished();
    FixedDialog dialog(csvPath);
    CsvImportService service(db, dialog);
    QElapsedTimer t;
    t.start();
    // The count stays at -1 when the import throws, so the check below catches a thrown import and
    // a short count alike.
    int count = -1;
    try {
        count = QCoro::waitFor(service.importMaterials());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "import failed: %s\n", e.what());
    }
    const double ms = t.nsecsElapsed() / 1e6;
    db.close().waitForFinished();
    // Any count other than rows, including too many, is reported and turned into -1.
    if (count != rows) {
        std::fprintf(stderr, "import inserted %d rows of %d\n", count, rows);
        return -1;
    }
    return ms;
}

// ms of the raw side, or < 0 after printing its failure.
double raw(const QString& dbPath, int rows) {
    sqlite3* db = nullptr;
    // ok starts as the open result; each helper below checks it and stops doing work after the
    // first failure.
    bool ok = sqlite3_open(dbPath.toUtf8().constData(), &db) == SQLITE_OK;
    // On a locked file SQLite waits up to 5 seconds instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    QList<sqlite3_stmt*> statements;
    // Every prepared statement, including a null one from a failed prepare, is collected so all of
    // them are finalized at the end.
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) ok = false;
        statements << st;
        return st;
    };
    auto exec = [&](const char* sql) {
        if (ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) ok = false;
    };
    auto bindText = [](sqlite3_stmt* st, int i, const QString& text) {
        const QByteArray b = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, which matters because b is destroyed when
        // the lambda returns.
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    // Steps and resets the statement, then returns the rowid of the last insert; callers use this
    // as the id of the row just inserted.
    auto step = [&](sqlite3_stmt* st) {
        if (ok && sqlite3_step(st) != SQLITE_DONE) ok = false;
        sqlite3_reset(st);
        return sqlite3_last_insert_rowid(db);
    };
    // The timer covers reading the tables and looking up names as well as the writes, which
    // mirrors the import's work.
    QElapsedTimer t;
    t.start();
    // Maps name to id. Because rows come in id order and a name already in the map is skipped, a
    // duplicated name keeps its lowest id.
    auto read = [&](const char* sql) {
        QHash<QString, qint64> map;
        sqlite3_stmt* st = prepare(sql);
        while (ok && sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            if (!map.contains(name)) map.insert(name, sqlite3_column_int64(st, 0));
        }
        sqlite3_reset(st);
        return map;
    };
    QHash<QString, qint64> units = read("SELECT id, name FROM units ORDER BY id");
    QHash<QString, qint64> categories = read("SELECT id, name FROM categories ORDER BY id");
    // The stored materials bearing a name of the file, 200 names a statement, as the import
    // looks them up.
    QHash<QString, qint64> materials;
    {
        // Builds one statement with 200 placeholders. In a final partial chunk the unused slots
        // are bound to NULL, which matches nothing in IN; with 250 rows the second chunk binds 50
        // names and 150 NULLs.
        QByteArray sql = "SELECT id, name FROM materials WHERE name IN (?";
        for (int i = 1; i < 200; ++i) sql += ", ?";
        sql += ")";
        sqlite3_stmt* st = prepare(sql.constData());
        for (int from = 0; from < rows && ok; from += 200) {
            for (int i = 0; i < 200; ++i) {
                if (from + i < rows)
                    bindText(st, i + 1, rowName(from + i));
                else
                    sqlite3_bind_null(st, i + 1);
            }
            // Here a later row with the same name overwrites the earlier id, unlike read above.
            while (ok && sqlite3_step(st) == SQLITE_ROW)
                materials.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                                 sqlite3_column_int64(st, 0));
            sqlite3_reset(st);
        }
    }
    sqlite3_stmt* unit = prepare("INSERT INTO units (name) VALUES (?)");
    sqlite3_stmt* category = prepare("INSERT INTO categories (name) VALUES (?)");
    sqlite3_stmt* material = prepare("INSERT INTO materials (name, price, unit_id, category_id) VALUES (?, ?, ?, ?)");
    // Returns the id already known for name, or inserts the name and remembers the new id, so each
    // unit and category is inserted once per run.
    auto idOf = [&](QHash<QString, qint64>& map, sqlite3_stmt* st, const QString& name) {
        if (auto it = map.constFind(name); it != map.constEnd()) return it.value();
        bindText(st, 1, name);
        const qint64 id = step(st);
        map.insert(name, id);
        return id;
    };
    // Writes in chunks of CsvImportService::kBatchRows rows, each in its own BEGIN IMMEDIATE and
    // COMMIT, giving rows divided by kBatchRows commits, rounded up.
    for (int from = 0; from < rows && ok; from += CsvImportService::kBatchRows) {
        exec("BEGIN IMMEDIATE");
        // std::min caps the last chunk at rows.
        for (int i = from; i < std::min(rows, from + CsvImportService::kBatchRows); ++i) {
            const qint64 unitId = idOf(units, unit, unitName(i));
            const qint64 categoryId = idOf(categories, category, categoryName(i));
            bindText(material, 1, rowName(i));
            sqlite3_bind_double(material, 2, price(i));
            sqlite3_bind_int64(material, 3, unitId);
            sqlite3_bind_int64(material, 4, categoryId);
            materials.insert(rowName(i), step(material));
        }
        exec("COMMIT");
    }
    // The time stops before the statements are finalized and the file is closed; measured likewise
    // stops its timer before closing.
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ok) std::fprintf(stderr, "raw baseline failed: %s\n", sqlite3_errmsg(db));
    for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
    sqlite3_close(db);
    return ok ? ms : -1;
}

// Reduces a store to one line: the material count, the summed prices, and the distinct unit and
// category names reached through joins. The two sides are compared by this string alone.
QString contents(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT COUNT(*), TOTAL(m.price), GROUP_CONCAT(DISTINCT u.name), GROUP_CONCAT(DISTINCT c.name) "
                       "FROM materials m JOIN units u ON u.id = m.unit_id JOIN categories c ON c.id = m.category_id",
                       -1, &st, nullptr);
    sqlite3_step(st);
    // TOTAL yields 0 rather than NULL when there are no rows. Prices are printed without decimals.
    const QString out = QStringLiteral("%1 rows, prices %2, units %3, categories %4")
                            .arg(sqlite3_column_int64(st, 0))
                            .arg(sqlite3_column_double(st, 1), 0, 'f', 0)
                            .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))),
                                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Both fields start huge so the first std::min replaces them. On failure the caller reads status
// rather than these values.
struct Result {
    double measured = 1e300;
    double raw = 1e300;
};

// The best of kRounds alternating runs into a copy of `store`; exit status in *status on failure.
Result runStore(const QString& folder, const QString& store, const QString& csv, int rows, int* status) {
    Result best;
    const QString rawDb = QDir(folder).filePath(QStringLiteral("raw.db"));
    const QString serviceDb = QDir(folder).filePath(QStringLiteral("service.db"));
    for (int round = 0; round < kRounds; ++round) {
        copyStore(store, rawDb);
        const double r = raw(rawDb, rows);
        if (r < 0) {
            *status = 2;
            return {};
        }
        copyStore(store, serviceDb);
        const double m = measured(serviceDb, csv, rows);
        if (m < 0) {
            *status = 1;
            return {};
        }
        std::printf("  round %d: raw %8.1f ms   import %8.1f ms\n", round + 1, r, m);
        best.raw = std::min(best.raw, r);
        best.measured = std::min(best.measured, m);
    }
    // Both summaries are computed again for the message.
    if (contents(rawDb) != contents(serviceDb)) {
        std::fprintf(stderr, "the two files differ: import %s; raw %s\n", qPrintable(contents(serviceDb)),
                     qPrintable(contents(rawDb)));
        *status = 3;
    }
    return best;
}

// Seeds 5,000 materials named "Bahan bangunan N" with prices from 1000 to 97000, then times how
// long the page takes to open and how long each search keystroke takes.
void pageTimings(const QString& folder) {
    constexpr int kMaterials = 5000;
    auto db = std::make_shared<AppDatabase>(QDir(folder).filePath(QStringLiteral("page.db")));
    db->transaction([db = db.get()](orm::Session& s) {
          const qint64 unit = s.insert(db->units(), UnitsCompanion::insert({.name = QStringLiteral("zak")}));
          const qint64 cat =
              s.insert(db->categories(), CategoriesCompanion::insert({.name = QStringLiteral("Material")}));
          for (int i = 0; i < kMaterials; ++i)
              s.insert(db->materials(), MaterialsCompanion::insert({.name = QStringLiteral("Bahan bangunan %1").arg(i),
                                                                    .price = 1000.0 * (i % 97 + 1),
                                                                    .unitId = unit,
                                                                    .categoryId = cat}));
      }).waitForFinished();
    {
        state::Scope scope;
        scope.overrideWithValue(databaseProvider, db);
        QWidget window;
        window.resize(1280, 720);
        window.show();
        QElapsedTimer t;
        t.start();
        auto* page = new MaterialsPage(scope, &window);
        page->resize(window.size());
        page->show();
        // Polls events in slices of at most 5 ms until the list face is shown, then runs one more
        // pass for layout. The time therefore includes constructing the page.
        while (page->listView()->face() != QStringLiteral("list"))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        const double open = t.nsecsElapsed() / 1e6;
        std::printf("materials page, %d rows: list shown after %.1f ms\n", kMaterials, open);

        // The 11 characters are typed as prefixes of 1 to 11 characters; a twelfth step sets the
        // empty string to clear the search.
        const QString query = QStringLiteral("bangunan 12");
        double worst = 0;
        double total = 0;
        QLineEdit* search = page->listView()->searchField();
        for (int i = 0; i <= query.size(); ++i) {
            const QString text = i < query.size() ? query.left(i + 1) : QString();
            QElapsedTimer k;
            k.start();
            search->setText(text);
            QCoreApplication::processEvents();
            // A synchronous repaint puts drawing inside each keystroke's time.
            window.repaint();
            const double ms = k.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            total += ms;
        }
        std::printf(
            "search keystrokes (%lld, the last one clearing): worst %.1f ms, mean %.1f ms (goal: well under 100 ms)\n",
            static_cast<long long>(query.size() + 1), worst, total / (query.size() + 1));
    }
    // The scope block has ended first, so the page is destroyed before the database closes.
    db->close().waitForFinished();
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen rendering is used only when the caller has not chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least one row is used; a non-numeric argument reads as 0 and becomes 1.
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const QString disk = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
    QStringList folders = {disk};
    // The RAM folder is added only when /dev/shm is writable; otherwise only the disk run happens.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) folders << QStringLiteral("/dev/shm");
    for (const QString& folder : folders) {
        // The temporary folder and everything written into it are removed at the end of each
        // iteration.
        QTemporaryDir tmp(QDir(folder).filePath(QStringLiteral("csv-bench-XXXXXX")));
        const QString csv = writeCsv(tmp.path(), rows);
        const QString empty = tmp.filePath(QStringLiteral("empty.db"));
        const QString full = tmp.filePath(QStringLiteral("full.db"));
        createStore(empty, 0);
        createStore(full, kStored);
        int status = 0;
        std::printf("%s, %d rows into an empty store:\n", qPrintable(folder), rows);
        const Result a = runStore(tmp.path(), empty, csv, rows, &status);
        // A failure stops the whole run, including the remaining folders. Status 3 comes back
        // together with valid timings and still ends the program.
        if (status) return status;
        std::printf("%s, %d rows into a store of %d materials:\n", qPrintable(folder), rows, kStored);
        const Result b = runStore(tmp.path(), full, csv, rows, &status);
        if (status) return status;
        // The last figures divide each store's import time by rows, then compare the full store's
        // import with the empty one's.
        std::printf(
            "%s: empty store: raw %.1f ms, import %.1f ms, ratio %.2fx; %d materials: raw %.1f ms, "
            "import %.1f ms, ratio %.2fx (goal <= 3x); per-row cost %.3f / %.3f ms, %.2fx (goal <= 1.3x)\n",
            qPrintable(folder), a.raw, a.measured, a.measured / a.raw, kStored, b.raw, b.measured, b.measured / b.raw,
            a.measured / rows, b.measured / rows, b.measured / a.measured);
        // Page timings run only when no size was given, and only on the disk folder.
        if (argc <= 1 && folder == disk) pageTimings(tmp.path());
    }
    return 0;
}
