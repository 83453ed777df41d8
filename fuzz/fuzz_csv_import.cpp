// Feeds arbitrary bytes to the CSV reader and, as a file, to each of the four CSV imports on an
// emptied in-memory database (the first byte chooses the import): each must read the file or
// refuse it with an exception, never crash, and never store a non-finite number.
#include "core/services/csv_import_service.h"
#include "csv/csv_reader.h"
#include "fuzz_support.h"

using namespace venkora;

namespace {

class FixedDialog : public os::FileDialog {
public:
    explicit FixedDialog(QString path) : path_(std::move(path)) {}
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return path_; }

private:
    QString path_;
};

QCoro::Task<void> importCatching(CsvImportService* importer, int kind) {
    try {
        switch (kind) {
            case 0:
                co_await importer->importUnits();
                break;
            case 1:
                co_await importer->importCategories();
                break;
            case 2:
                co_await importer->importClients();
                break;
            default:
                co_await importer->importMaterials();
                break;
        }
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int kind = data[0] % 4;
    ++data, --size;
    try {
        const csv::Rows rows = csv::parseUtf8(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        for (const QStringList& row : rows)
            for (const QString& cell : row)
                if (const auto price = CsvImportService::parsePrice(cell); price && !std::isfinite(*price))
                    fuzz::fail(QStringLiteral("parsePrice gave a non-finite value for ") + cell);
    } catch (const csv::ReadError&) {
    }
    fuzz::InputFile file(data, size, QStringLiteral("input.csv"));
    AppDatabase& db = fuzz::emptiedDatabase();
    FixedDialog dialog(file.path());
    CsvImportService importer(db, dialog);
    QCoro::waitFor(importCatching(&importer, kind));
    fuzz::checkStore(db);
    return 0;
}
