#include "core/services/report_memory.h"

#ifdef __GLIBC__
#include <malloc.h>

#include <mutex>
#endif

namespace venkora {

void setUpMemoryReturn() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        // Setting either threshold also ends glibc's raising of both.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
    });
#endif
}

void returnFreedReportMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace venkora
