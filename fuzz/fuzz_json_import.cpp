// Feeds arbitrary text to the reference JSON importer on an emptied in-memory database: it must
// import it or refuse it with an exception, never crash, and never store a non-finite number.
#include "core/services/json_import_service.h"
#include "fuzz_support.h"

using namespace venkora;

namespace {

QCoro::Task<void> importCatching(JsonImportService* importer, QString text) {
    try {
        co_await importer->importFromJson(std::move(text));
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AppDatabase& db = fuzz::emptiedDatabase();
    JsonImportService importer(db);
    QCoro::waitFor(importCatching(&importer, QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))));
    fuzz::checkStore(db);
    return 0;
}
