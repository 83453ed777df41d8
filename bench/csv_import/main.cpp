// 1,000 material rows through CsvImportService against the same rows through raw
// per-statement SQLite inserts on a file with the same schema, in one run, with the ratio;
// then the materials page over 5,000 stored materials: the time until its list shows, and
// the time of each keystroke of a search.
//   bench_csv_import [folder]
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
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace venkora;

namespace {

constexpr int kRows = 1000;

class FixedDialog : public os::FileDialog {
public:
    explicit FixedDialog(QString path) : path_(std::move(path)) {}
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return path_; }

private:
    QString path_;
};

QString rowName(int i) { return QStringLiteral("Material %1").arg(i); }
QString unitName(int i) { return QStringLiteral("u%1").arg(i % 10); }
QString categoryName(int i) { return QStringLiteral("c%1").arg(i % 5); }
double price(int i) { return 1000.0 + i; }

QString writeCsv(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("materials.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("Name,Unit,Category,Price\n");
    for (int i = 0; i < kRows; ++i)
        f.write(QStringLiteral("%1,%2,%3,%4\n").arg(rowName(i), unitName(i), categoryName(i)).arg(price(i)).toUtf8());
    return path;
}

double serviceImport(const QString& dbPath, const QString& csvPath) {
    AppDatabase db(dbPath);
    db.customStatement(QStringLiteral("SELECT 1")).waitForFinished();
    FixedDialog dialog(csvPath);
    CsvImportService service(db, dialog);
    QElapsedTimer t;
    t.start();
    const int count = QCoro::waitFor(service.importMaterials());
    const double ms = t.nsecsElapsed() / 1e6;
    if (count != kRows) std::fprintf(stderr, "import inserted %d rows\n", count);
    db.close().waitForFinished();
    return ms;
}

double rawInserts(const QString& dbPath) {
    {
        AppDatabase db(dbPath);  // the same schema, created and not timed
        db.customStatement(QStringLiteral("SELECT 1")).waitForFinished();
        db.close().waitForFinished();
    }
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* unit = nullptr;
    sqlite3_stmt* category = nullptr;
    sqlite3_stmt* material = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO units (name) VALUES (?)", -1, &unit, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO categories (name) VALUES (?)", -1, &category, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO materials (name, price, unit_id, category_id) VALUES (?, ?, ?, ?)", -1,
                       &material, nullptr);
    QElapsedTimer t;
    t.start();
    auto insertName = [&](sqlite3_stmt* st, const QString& name) {
        const QByteArray n = name.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "raw insert failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(st);
    };
    for (int i = 0; i < 10; ++i) insertName(unit, unitName(i));
    for (int i = 0; i < 5; ++i) insertName(category, categoryName(i));
    for (int i = 0; i < kRows; ++i) {
        const QByteArray n = rowName(i).toUtf8();
        sqlite3_bind_text(material, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(material, 2, price(i));
        sqlite3_bind_int64(material, 3, i % 10 + 1);
        sqlite3_bind_int64(material, 4, i % 5 + 1);
        if (sqlite3_step(material) != SQLITE_DONE) std::fprintf(stderr, "raw insert failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(material);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_finalize(unit);
    sqlite3_finalize(category);
    sqlite3_finalize(material);
    sqlite3_close(db);
    return ms;
}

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
        while (page->listView()->face() != QStringLiteral("list"))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        const double open = t.nsecsElapsed() / 1e6;
        std::printf("materials page, %d rows: list shown after %.1f ms\n", kMaterials, open);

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
            window.repaint();
            const double ms = k.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            total += ms;
        }
        std::printf(
            "search keystrokes (%lld, the last one clearing): worst %.1f ms, mean %.1f ms (goal: well under 100 ms)\n",
            static_cast<long long>(query.size() + 1), worst, total / (query.size() + 1));
    }
    db->close().waitForFinished();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp(argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("csv-XXXXXX"))
                               : QDir::current().filePath(QStringLiteral("csv-XXXXXX")));
    const QString csv = writeCsv(tmp.path());
    const double raw = rawInserts(tmp.filePath(QStringLiteral("raw.db")));
    const double service = serviceImport(tmp.filePath(QStringLiteral("service.db")), csv);
    std::printf(
        "%d material rows: CsvImportService %.1f ms, raw per-statement inserts %.1f ms, ratio %.2f (goal <= 3)\n",
        kRows, service, raw, service / raw);
    pageTimings(tmp.path());
    return 0;
}
