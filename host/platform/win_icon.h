#pragma once
// The program's own icon (resource 101).
#ifdef _WIN32

#include <windows.h>

#include "resources/resource_ids.h"

namespace winlayer {

// The icon at `size` × `size` pixels, or null. The caller destroys it.
HICON LoadProgramIcon(int size);

}  // namespace winlayer

#endif  // _WIN32
