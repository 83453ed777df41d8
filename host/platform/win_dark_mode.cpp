/*
 * Reads the user's AppsUseLightTheme registry value and sets a window's immersive dark-mode
 * attribute to match. A missing or unreadable value leaves the frame untouched, and the
 * colourisation-change message tells callers when to apply it again.
 */
#ifdef _WIN32

#include "win_dark_mode.h"

#include <dwmapi.h>

namespace winlayer {

std::optional<bool> DarkModeForThemeValue(std::optional<DWORD> appsUseLightTheme) {
    if (!appsUseLightTheme) return std::nullopt;
    return *appsUseLightTheme == 0;
}

std::optional<DWORD> ReadRegistryDword(HKEY root, const wchar_t* subKey, const wchar_t* valueName) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    // RRF_RT_REG_DWORD makes a value of any other type fail here instead of being read as a
    // number.
    if (RegGetValueW(root, subKey, valueName, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

std::optional<DWORD> ReadAppsUseLightTheme() {
    return ReadRegistryDword(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                             L"AppsUseLightTheme");
}

bool ApplyDarkModePreference(HWND window) {
    const std::optional<bool> dark = DarkModeForThemeValue(ReadAppsUseLightTheme());
    // A missing theme value and a null window both give false before DWM is called.
    if (!dark || !window) return false;
    // DWM reads this attribute as a Windows BOOL, so its size is sizeof(BOOL), not that of a C++
    // bool.
    const BOOL enable = *dark ? TRUE : FALSE;
    return SUCCEEDED(DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &enable, sizeof(enable)));
}

bool IsColorizationChangeMessage(UINT message) { return message == WM_DWMCOLORIZATIONCOLORCHANGED; }

}  // namespace winlayer

#endif  // _WIN32
