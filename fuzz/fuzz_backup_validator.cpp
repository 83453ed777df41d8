// Feeds arbitrary bytes to the restore check: it must accept them or refuse them with
// AppException, never crash, hang, leak or write anything.
#include "core/services/backup_validator.h"
#include "core/utils/app_exception.h"
#include "fuzz_support.h"

using namespace venkora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        validateBackupBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const AppException&) {
    }
    return 0;
}
