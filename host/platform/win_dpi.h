#pragma once
// Window rectangles given in 96-DPI units, scaled to a monitor's DPI.
#ifdef _WIN32

#include <windows.h>

namespace winlayer {

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// Each value times dpi / 96, truncated towards zero.
WindowRect ScaleWindowRect(int x, int y, int width, int height, unsigned dpi);

// The monitor's effective DPI; 96 when the system cannot say.
unsigned GetMonitorDpi(HMONITOR monitor);

// The rectangle scaled to the DPI of the monitor nearest to (x, y).
WindowRect WindowRectForMonitor(int x, int y, int width, int height);

}  // namespace winlayer

#endif  // _WIN32
