#pragma once
// Importer of analysis workbooks (.xlsx) laid out as the published unit-price tables: on every
// sheet, an analysis header row (code, name holding "1 <unit>", empty C) followed by its
// component rows (code, type word, name, unit, coefficient, unit price, total).
//
// The import only adds: an analysis whose code exists keeps its name and items and gains the
// lines it lacks (and a unit when it had none); materials are matched by lower-case name and
// never updated. Each statement is its own request, without a transaction; a failure stops the
// import and reaches the caller with what was written before it kept. The whole workbook is
// decoded before the first write, so a file the reader refuses changes nothing.

#include "xlsx/workbook.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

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
    // Borrows the database; the caller keeps it open while an import runs.
    explicit ExcelImportService(AppDatabase& db) : db_(&db) {}

    // Imports the workbook at `path`. Fails with "File not found" when no file is there, with
    // the reader's xlsx::Error for a file it cannot decode, and with the store's error.
    QCoro::Task<void> importExcel(QString path);

    // The number of a price or total cell: "R", "p" and white space removed, every "," dropped
    // as a thousands separator, the rest read with "." as the decimal point; 0 when unreadable.
    static double _parseDouble(const QString& text);

private:
    using IdMap = QHash<QString, qint64>;

    QCoro::Task<void> _processBytes(QByteArray bytes);
    QCoro::Task<std::optional<qint64>> _parseUnitFromName(QString name, IdMap* units);
    QCoro::Task<qint64> _getOrCreateUnit(QString name, IdMap* units);
    QCoro::Task<qint64> _getOrCreateCategory(QString name, IdMap* categories);
    QCoro::Task<IdMap> _getUnitsMap();
    QCoro::Task<IdMap> _getCategoriesMap();
    QCoro::Task<IdMap> _getMaterialsMap();

    AppDatabase* db_;
};

}  // namespace venkora
