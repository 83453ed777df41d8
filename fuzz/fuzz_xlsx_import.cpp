// Feeds arbitrary bytes, as a workbook file, to the analysis workbook importer on a fresh
// in-memory database: it must import it or refuse it with an exception, never crash, hang or
// store a non-finite number.
#include "core/services/excel_import_service.h"
#include "fuzz_support.h"

using namespace venkora;

namespace {

QCoro::Task<void> importCatching(ExcelImportService* importer, QString path) {
    try {
        co_await importer->importExcel(std::move(path));
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile file(data, size, QStringLiteral("input.xlsx"));
    AppDatabase& db = fuzz::emptiedDatabase();
    ExcelImportService importer(db);
    QCoro::waitFor(importCatching(&importer, file.path()));
    fuzz::checkStore(db);
    return 0;
}
