/*
 * Loads the program's icon resource from the executable's own module at a requested square size.
 */
#ifdef _WIN32

#include "win_icon.h"

namespace winlayer {

HICON LoadProgramIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VENKORA_PROGRAM_ICON), IMAGE_ICON,
                                         size, size, LR_DEFAULTCOLOR));
}

}  // namespace winlayer

#endif  // _WIN32
