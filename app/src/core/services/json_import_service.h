#pragma once
// Importer of the analysis reference JSON: {"materials": [...], "analyses": [...]}.
//
// The import is an upsert written statement by statement, each awaited, with no
// enclosing transaction: analyses are matched by code and get their items
// replaced, materials by lower-case name and unit, units and categories by
// lower-case name. A failure stops the import and reaches the caller; what was
// written before it stays, and running the same text again completes it without
// adding anything twice.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <stdexcept>

namespace venkora {

class AppDatabase;

// The fraction done, from 0 to 1.
using ProgressCallback = std::function<void(double)>;

// A text the importer refuses: not JSON, or a value of the wrong type.
class JsonImportError : public std::runtime_error {
public:
    explicit JsonImportError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class JsonImportService {
public:
    // Borrows the database; the caller keeps it open while an import runs.
    explicit JsonImportService(AppDatabase& db) : db_(&db) {}

    // Imports the text. onProgress, when given, receives count/total before every
    // 50th record (materials and analyses counted together from 1) and 1.0 at the end.
    QCoro::Task<void> importFromJson(QString jsonText, ProgressCallback onProgress = {});

    AppDatabase& database() const { return *db_; }

private:
    using IdMap = QHash<QString, qint64>;

    QCoro::Task<IdMap> _getUnitsMap();
    QCoro::Task<IdMap> _getCategoriesMap();
    QCoro::Task<IdMap> _getMaterialsMap();
    QCoro::Task<qint64> _getOrCreateUnit(QString name, IdMap* units);
    QCoro::Task<qint64> _getOrCreateCategory(QString name, IdMap* categories);

    AppDatabase* db_;
};

}  // namespace venkora
