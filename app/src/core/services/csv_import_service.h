#pragma once
// Imports of master data from CSV files, one file per table: units,
// categories, clients and materials. Each operation asks the user for the
// file, checks its header row, writes the rows and answers the number of rows
// it inserted (0 also when the dialog was cancelled or the file holds no row).
//
// The file is read and split on a background worker. The stored names are
// read once per import into maps (of the materials only those the file names,
// through the index on the name), so no row costs a table scan, and the rows
// are written on the database's worker in transactions of kBatchRows data
// rows: a failure undoes the batch it happened in, the batches committed
// before it stay, and importing the same file again completes the rest
// without adding anything twice.
//
// Header check: the first row's cells, trimmed (blanks and U+FEFF) and in
// lower case, must start with the expected names. Rows are skipped when their
// name is empty or, for units and categories, when a stored row bears exactly
// that name (case counts); a client is skipped when one or more stored
// clients bear its name. A materials row needs four cells; its unit and
// category are found by exact name or created, and a material of the same
// exact name is updated instead of added (not counted).
//
// Failures are exceptions that reach the caller: CsvImportError (what() reads
// "Exception: " followed by the message) for a refused file, csv::ReadError
// for an unreadable one, and the store's own errors. A price that reads as no
// number, a price split in two by an unquoted comma, a value beyond the
// bounds every stored value keeps (core/database/value_limits.h: texts of at
// most 32,767 characters, prices within 10^15) and a material name stored
// twice are found before anything is written; the refusal names the line of
// the file and the column.

#include "core/utils/app_exception.h"
#include "os/file_dialog.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace state {
class Worker;
}

namespace venkora {

class AppDatabase;

class CsvImportError : public AppException {
public:
    using AppException::AppException;
};

class CsvImportService {
public:
    // Data rows written per transaction.
    static constexpr int kBatchRows = 50;

    // Borrows them all; they must outlive every running import. Without a worker the service
    // starts one of its own to read the files.
    CsvImportService(AppDatabase& db, os::FileDialog& dialog, state::Worker* reader = nullptr);
    ~CsvImportService();

    QCoro::Task<int> importUnits();
    QCoro::Task<int> importCategories();
    QCoro::Task<int> importClients();
    QCoro::Task<int> importMaterials();

    // The price of a materials row, read as a spreadsheet writes it in an Indonesian or an
    // English locale: a leading "Rp" (or "Rp.") and blanks dropped; "." or "," between groups
    // of three digits group thousands ("55.000", "1.234.567", "65,000"); after such groups the
    // other mark with one or two final digits marks the decimals ("55.000,00" and "55,000.00"
    // are both 55000, "1,234,567.5" is 1234567.5), as does a lone "." or "," with one or two
    // final digits ("12,5", "65.5"). An empty cell gives 0; anything else (a sign, letters, one
    // mark both grouping and marking decimals, misplaced marks) gives none.
    static std::optional<double> parsePrice(const QString& cell);
    // The forms parsePrice reads, as the refusal of a price and the import guide state them.
    static const QString kPriceForms;

    // The dialog's file filter.
    static const QString kFileFilter;

private:
    // A file's rows, and for each the line of the file on which it starts.
    struct CsvRows {
        QList<QStringList> rows;
        QList<int> lines;
    };
    // The rows of the chosen file, or none when the dialog was cancelled.
    QCoro::Task<std::optional<CsvRows>> _pickAndReadCsv();
    static void _validateHeader(const QStringList& header, const QStringList& expected);
    template <class Table>
    QCoro::Task<int> importNamed(const Table& table);

    AppDatabase* db_;
    os::FileDialog* dialog_;
    state::Worker* reader_;
    std::unique_ptr<state::Worker> ownReader_;
};

}  // namespace venkora
