#include "core/services/report_memory.h"

#include <QByteArray>

#ifdef __GLIBC__
#include <malloc.h>

#include <mutex>
#endif

namespace venkora {

namespace {
// Blocks from this size on are mapped on their own; a heap keeps up to twice that free at its
// end, as glibc pairs the two when it raises them itself.
constexpr int kMapAbove = 16 * 1024 * 1024;
constexpr int kKeepAtEnd = 2 * kMapAbove;
}  // namespace

void setUpMemoryReturn() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        // Setting either threshold also ends glibc's raising of both.
        mallopt(M_MMAP_THRESHOLD, kMapAbove);
        mallopt(M_TRIM_THRESHOLD, kKeepAtEnd);
    });
#endif
}

void returnFreedReportMemory(const std::function<void()>& release) {
#ifdef __GLIBC__
    setUpMemoryReturn();
    // With no free end to keep, every free that leaves 64 KiB or more free in one piece makes the
    // heap it belongs to give its end back, whichever thread frees it: the report's input goes
    // back to the database thread's heap this way. malloc_trim gives back the free pages inside
    // every heap but the free end of the main thread's heap only, so this thread's own heap (the
    // writer's, with the document's pieces) is made to give back its end by a block of 64 KiB
    // freed here.
    mallopt(M_TRIM_THRESHOLD, 0);
    if (release) release();
    { const QByteArray block(64 * 1024, Qt::Uninitialized); }
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, kKeepAtEnd);
#else
    if (release) release();
#endif
}

}  // namespace venkora
