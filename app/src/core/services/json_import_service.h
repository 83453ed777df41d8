#pragma once
// Importer of the analysis reference JSON: {"materials": [...], "analyses": [...]}.
//
// The import is an upsert. By default each statement commits on its own (no
// enclosing transaction); the first-run seeding commits once per progress
// step instead (the records between two progress reports), which spares the
// disk a sync per statement. Analyses are matched by code and get their items
// replaced, materials by lower-case name and unit, units and categories by
// lower-case name. A failure stops the import and reaches the caller; what was
// committed before it stays (per step: every step before the failing one), and
// running the same text again completes it without adding anything twice.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <stdexcept>

namespace orm {
class Session;
}

namespace venkora {

class AppDatabase;

// The fraction done, from 0 to 1.
using ProgressCallback = std::function<void(double)>;

// A text the importer refuses: not JSON, or a value of the wrong type.
class JsonImportError : public std::runtime_error {
public:
    explicit JsonImportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class JsonImportService {
public:
    // How the import's writes are committed.
    enum class Commit {
        EachStatement,     // every statement on its own
        EachProgressStep,  // one transaction per progress step
    };
    // Records between two progress reports.
    static constexpr qint64 kProgressEvery = 50;

    // Borrows the database; the caller keeps it open while an import runs.
    explicit JsonImportService(AppDatabase& db) : db_(&db) {}

    // Imports the text. onProgress, when given, receives count/total before every
    // 50th record (materials and analyses counted together from 1) and 1.0 at the end.
    // The records of a step run as one job on the database's worker.
    QCoro::Task<void> importFromJson(QString jsonText, ProgressCallback onProgress = {},
                                     Commit commit = Commit::EachStatement);

    AppDatabase& database() const { return *db_; }

private:
    using IdMap = QHash<QString, qint64>;
    struct Run;

    // These run inside a job on the database's worker.
    IdMap _getUnitsMap(orm::Session& s) const;
    IdMap _getCategoriesMap(orm::Session& s) const;
    IdMap _getMaterialsMap(orm::Session& s) const;
    qint64 _getOrCreateUnit(orm::Session& s, const QString& name, IdMap* units) const;
    qint64 _getOrCreateCategory(orm::Session& s, const QString& name, IdMap* categories) const;
    void prepare(orm::Session& s, Run& run) const;
    void importMaterial(orm::Session& s, Run& run, qsizetype index) const;
    void importAnalysis(orm::Session& s, Run& run, qsizetype index) const;

    AppDatabase* db_;
};

}  // namespace venkora
