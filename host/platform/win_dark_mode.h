#pragma once
// The window frame follows the user's app theme ("AppsUseLightTheme").
#ifdef _WIN32

#include <windows.h>

#include <optional>

namespace winlayer {

// Immersive dark mode window attribute; not in every SDK's headers.
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

// The dark-mode setting for a value of "AppsUseLightTheme": 0 means dark,
// any other value light; no value, no change.
std::optional<bool> DarkModeForThemeValue(std::optional<DWORD> appsUseLightTheme);

// A DWORD registry value, or none when it is missing or of another type.
std::optional<DWORD> ReadRegistryDword(HKEY root, const wchar_t* subKey, const wchar_t* valueName);

// "AppsUseLightTheme" of the current user.
std::optional<DWORD> ReadAppsUseLightTheme();

// Sets the window's dark-mode attribute from the user's theme; leaves the
// frame alone when the theme cannot be read. Returns whether it set it.
bool ApplyDarkModePreference(HWND window);

// The message by which the system reports a change of the colourisation
// (sent when the user switches between light and dark).
bool IsColorizationChangeMessage(UINT message);

}  // namespace winlayer

#endif  // _WIN32
