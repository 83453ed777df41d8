// Feeds arbitrary bytes to the workbook reader: it must refuse them with xlsx::Error or read
// them, never crash, hang or allocate without bound.
#include "xlsx/workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xlsx::Limits limits;
    limits.maxPartBytes = 8 * 1024 * 1024;
    limits.maxTotalBytes = 32 * 1024 * 1024;
    try {
        xlsx::Workbook wb =
            xlsx::Workbook::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), limits);
        for (int i = 0; i < wb.sheetNames().size(); ++i) wb.readSheet(i, 7);
    } catch (const xlsx::Error&) {
    }
    return 0;
}
