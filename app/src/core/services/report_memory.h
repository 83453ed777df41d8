// What a report leaves behind: its layout's many small pieces, freed when it is done, stay with
// the allocator unless it is told to hand the pages they leave empty back to the system.
#pragma once

namespace venkora {

// Called by the report's writer once its document is gone, and by the asker once the bytes are
// saved, so that the program does not keep the report's peak for the rest of its life.
void returnFreedReportMemory();

}  // namespace venkora
