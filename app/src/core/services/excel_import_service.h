#pragma once
// Importer of analysis workbooks (.xlsx) laid out as the published unit-price tables: on every
// sheet, an analysis header row (code, name holding "1 <unit>", empty C) followed by its
// component rows (code, type word, name, unit, coefficient, unit price, total).
//
// The import only adds: an analysis whose code exists keeps its name and items and gains the
// lines it lacks (and a unit when it had none); materials are matched by lower-case name and
// never updated.
//
// The file is read and decoded on a background worker, sheet after sheet and row by row, into
// the list of analyses with their lines; the rows that are neither are dropped as they are
// read. A file the reader refuses therefore changes nothing. The writes then run on the
// database's worker in transactions of whole analyses, each closed once it holds kBatchRows
// rows or more (header and lines counted): a failure undoes the batch it happened in and stops
// the import, the batches committed before it stay, and a later import of the same workbook
// adds what is still missing. Units, categories, materials, analyses and their lines are
// looked up in maps read once per import, so no row costs a table scan.

#include "xlsx/workbook.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace orm {
class Session;
}
namespace state {
class Worker;
}

namespace venkora {

class AppDatabase;

class ExcelImportError : public std::runtime_error {
public:
    explicit ExcelImportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class ExcelImportService {
public:
    // Rows (an analysis header and its lines) after which a write transaction is closed; an
    // analysis is never split between two.
    static constexpr int kBatchRows = 50;

    // Borrows the database (and the worker that decodes, when given; otherwise the service
    // starts one of its own); the caller keeps them while an import runs.
    explicit ExcelImportService(AppDatabase& db, state::Worker* decoder = nullptr);
    ~ExcelImportService();

    // Imports the workbook at `path`. Fails with "File not found" when no file is there, with
    // the reader's xlsx::Error for a file it cannot decode (a cell longer than a stored text
    // included), with the store's error, and, before anything is written, with an
    // ExcelImportError naming the sheet and cell of: a formula without a result the file holds
    // (xlsx::Cell::cached) in columns A to C of any row or in D to G of a component row; a
    // spreadsheet error value (#DIV/0!) in a header's A or B or anywhere in a component row; a
    // unit price, total or coefficient beyond kMaxStoredNumber (core/database/value_limits.h).
    QCoro::Task<void> importExcel(QString path);

    // The number of a price or total cell: "R", "p" and white space removed, every "," dropped
    // as a thousands separator, the rest read with "." as the decimal point; 0 when unreadable.
    static double _parseDouble(const QString& text);

    // One component line as decoded: its category, the material name and unit as written,
    // the unit price and the coefficient.
    struct Line {
        QString category;
        QString name;
        QString unit;
        double price = 0;
        double coefficient = 0;
    };
    // One analysis header with the lines that follow it on its sheet.
    struct Header {
        QString code;
        QString name;
        QList<Line> lines;
    };
    // The headers of every sheet in workbook order. Runs on any thread. Throws xlsx::Error, and
    // ExcelImportError for a row the import cannot read (see importExcel).
    static QList<Header> decode(const QByteArray& bytes, const xlsx::Limits& limits = readLimits());
    // The reader's limits: a cell's text as long as a stored text may be.
    static xlsx::Limits readLimits();

private:
    using IdMap = QHash<QString, qint64>;
    struct Run;

    QCoro::Task<void> write(QList<Header> headers);
    void prepare(orm::Session& s, Run& run) const;
    void importHeader(orm::Session& s, Run& run, const Header& header) const;
    std::optional<qint64> _parseUnitFromName(orm::Session& s, const QString& name, IdMap* units) const;
    qint64 _getOrCreateUnit(orm::Session& s, QString name, IdMap* units) const;
    qint64 _getOrCreateCategory(orm::Session& s, const QString& name, IdMap* categories) const;
    IdMap _getUnitsMap(orm::Session& s) const;
    IdMap _getCategoriesMap(orm::Session& s) const;
    IdMap _getMaterialsMap(orm::Session& s) const;

    AppDatabase* db_;
    state::Worker* decoder_;
    std::unique_ptr<state::Worker> ownDecoder_;
};

}  // namespace venkora
