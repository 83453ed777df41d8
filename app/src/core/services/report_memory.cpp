#include "core/services/report_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace venkora {

void returnFreedReportMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace venkora
