/*
 * Scales a window rectangle from 96-DPI units to the DPI of the monitor it will open on. When that
 * fails it uses the screen's DPI, and then 96.
 */
#ifdef _WIN32

#include "win_dpi.h"

#include <shellscalingapi.h>

namespace winlayer {

WindowRect ScaleWindowRect(int x, int y, int width, int height, unsigned dpi) {
    // At 144 DPI the scale is 1.5, so a width of 801 becomes 1201 (1201.5 truncated) and an x of
    // -3 becomes -4 (-4.5 truncated toward zero).
    const double scale = dpi / 96.0;
    return {static_cast<int>(x * scale), static_cast<int>(y * scale), static_cast<int>(width * scale),
            static_cast<int>(height * scale)};
}

unsigned GetMonitorDpi(HMONITOR monitor) {
    UINT dpiX = 0;
    UINT dpiY = 0;
    // A null monitor, a failed call or a zero DPI falls through to the screen device context.
    if (monitor && SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) && dpiX > 0) {
        return dpiX;
    }
    // GetDC(nullptr) gives the whole screen's context, which is released as soon as the DPI is
    // read.
    if (HDC screen = GetDC(nullptr)) {
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        if (dpi > 0) return static_cast<unsigned>(dpi);
    }
    return 96;
}

WindowRect WindowRectForMonitor(int x, int y, int width, int height) {
    const POINT origin{x, y};
    const HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
    return ScaleWindowRect(x, y, width, height, GetMonitorDpi(monitor));
}

}  // namespace winlayer

#endif  // _WIN32
