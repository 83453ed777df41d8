// What a report leaves behind: its layout's many small pieces, freed when it is done, stay with
// the allocator unless it is told to hand the pages they leave empty back to the system.
#pragma once

namespace venkora {

// Fixes, once, when the C library's allocator hands freed memory back; the program's entry
// routine calls it first thing (and the benches that stand for the program). Left to itself,
// glibc raises its thresholds once a large block is freed: after a report's 20 MB document, a
// heap keeps up to 40 MB of free memory at its end, which malloc_trim does not reach in the
// heaps of other threads than the first (a second report kept 28 MB more than the first). Fixed
// here, blocks below 32 MiB come from the heaps, as they do once glibc has raised its threshold
// that far (a table read again and again reuses the same memory instead of mapping it afresh),
// and a heap hands back its free end as soon as that passes 4 MiB.
void setUpMemoryReturn();

// Called by the report's writer once its document is gone, and by the asker once the bytes are
// saved, so that the program does not keep the report's peak for the rest of its life.
void returnFreedReportMemory();

}  // namespace venkora
