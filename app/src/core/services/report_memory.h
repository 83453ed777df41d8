// What a report leaves behind: its layout's many small pieces, its input and its document, freed
// when it is done, stay with the allocator unless it is told to hand them back to the system.
#pragma once

#include <functional>

namespace venkora {

// Fixes, once, when the C library's allocator hands freed memory back; the program's entry
// routine calls it first thing (and the benches that stand for the program). Left to itself,
// glibc starts by mapping every block of 128 KiB or more afresh (pages a table read per key
// touches anew each time) and raises its thresholds as large blocks are freed, up to keeping 64
// MiB of free memory at the end of each heap. Fixed here from the start: blocks below 16 MiB
// come from the heaps, larger ones (a report's document) are mapped on their own and go back
// when freed, and a heap keeps up to 32 MiB free at its end for the next use.
void setUpMemoryReturn();

// Hands back what a report has freed: while `release` drops what the report still holds (its
// document and input; may be empty), every heap gives back its free end, and so does the heap
// of the calling thread; then the free pages inside the heaps go back too. Called by the
// report's writer with its document, and by the asker once the bytes are saved, so that the
// program does not keep a report's peak (about 120 MB for 20,000 analyses) for the rest of its
// life. A second report then leaves the program no larger than the first did.
void returnFreedReportMemory(const std::function<void()>& release = {});

}  // namespace venkora
