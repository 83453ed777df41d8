// Unit tests of the Windows layer, built with mingw-w64 and run under wine
// (or on Windows). A plain program: prints each failed check and exits 1.

#include "../win_arguments.h"
#include "../win_com.h"
#include "../win_dark_mode.h"
#include "../win_dpi.h"
#include "../win_icon.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts failed checks across all groups; main exits 1 when it is not zero.
int failures = 0;

// Wrapped in do/while(0) so it acts as one statement after an if; it prints file, line and the
// condition's text and keeps going, so one run reports every failed check.
#define CHECK(condition)                                                     \
    do {                                                                     \
        if (!(condition)) {                                                  \
            std::printf("FAIL %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                      \
        }                                                                    \
    } while (0)

// ScaleWindowRect multiplies each value by dpi/96; at 144, 10 becomes 15 and 1280 becomes 1920,
// and at 168, 10 × 1.75 = 17.5 becomes 17.
void testDpiTable() {
    struct Case {
        unsigned dpi;
        winlayer::WindowRect expected;
    };
    const Case cases[] = {
        {96, {10, 10, 1280, 720}},
        {120, {12, 12, 1600, 900}},
        {144, {15, 15, 1920, 1080}},
        {168, {17, 17, 2240, 1260}},  // 17.5 truncated towards zero
    };
    for (const Case& c : cases) {
        const winlayer::WindowRect r = winlayer::ScaleWindowRect(10, 10, 1280, 720, c.dpi);
        if (!(r == c.expected)) {
            std::printf("FAIL dpi %u: got (%d, %d, %d, %d)\n", c.dpi, r.x, r.y, r.width, r.height);
            ++failures;
        }
    }
    // The test machine's monitor DPI is not fixed, so only a result no smaller than the 96-DPI
    // size is required.
    const winlayer::WindowRect onMonitor = winlayer::WindowRectForMonitor(10, 10, 1280, 720);
    CHECK(onMonitor.width >= 1280 && onMonitor.height >= 720);
}

// A theme value of zero maps to dark mode, any other value tried to light, and a missing value to
// none.
void testDarkModeMapping() {
    CHECK(winlayer::DarkModeForThemeValue(DWORD{0}) == std::optional<bool>(true));
    CHECK(winlayer::DarkModeForThemeValue(DWORD{1}) == std::optional<bool>(false));
    CHECK(winlayer::DarkModeForThemeValue(DWORD{2}) == std::optional<bool>(false));
    CHECK(!winlayer::DarkModeForThemeValue(std::nullopt).has_value());
    CHECK(winlayer::kImmersiveDarkModeAttribute == 20);
    CHECK(winlayer::IsColorizationChangeMessage(WM_DWMCOLORIZATIONCOLORCHANGED));
    CHECK(!winlayer::IsColorizationChangeMessage(WM_SIZE));
}

// Uses a scratch key under the current user, deleted at the end so a rerun starts clean.
void testRegistryDword() {
    const wchar_t* key = L"Software\\VenkoraWinLayerTest";
    HKEY handle = nullptr;
    CHECK(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) ==
          ERROR_SUCCESS);
    // Creation failed and is already counted; the reads below would be meaningless.
    if (!handle) return;
    const DWORD zero = 0;
    RegSetValueExW(handle, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof(zero));
    // A string value, even one reading "0", must give no DWORD: the type is checked, not just the
    // text.
    RegSetValueExW(handle, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"0"), 2 * sizeof(wchar_t));
    CHECK(winlayer::ReadRegistryDword(HKEY_CURRENT_USER, key, L"AppsUseLightTheme") == std::optional<DWORD>(0));
    CHECK(!winlayer::ReadRegistryDword(HKEY_CURRENT_USER, key, L"Text").has_value());
    CHECK(!winlayer::ReadRegistryDword(HKEY_CURRENT_USER, key, L"Missing").has_value());
    RegCloseKey(handle);
    RegDeleteKeyW(HKEY_CURRENT_USER, key);
}

// Null and empty input give an empty string, and so does any input with an unpaired surrogate,
// high or low, rather than a partly converted one.
void testWideToUtf8() {
    CHECK(winlayer::WideToUtf8(nullptr).empty());
    CHECK(winlayer::WideToUtf8(L"").empty());
    CHECK(winlayer::WideToUtf8(L"b c") == "b c");
    CHECK(winlayer::WideToUtf8(L"Rp \u00e9") == "Rp \xc3\xa9");
    CHECK(winlayer::WideToUtf8(L"\xD83D\xDE00") == "\xF0\x9F\x98\x80");  // a valid pair
    CHECK(winlayer::WideToUtf8(L"a\xD800"
                               L"b")
              .empty());                             // unpaired high surrogate
    CHECK(winlayer::WideToUtf8(L"\xDC00").empty());  // unpaired low surrogate
}

// The first token is the program name and is dropped, even when quoted with spaces; a backslash
// before a quote keeps the quote, and "" stays as an empty argument.
void testCommandLine() {
    using Args = std::vector<std::string>;
    CHECK(winlayer::SplitCommandLine(L"venkora.exe a \"b c\"") == (Args{"a", "b c"}));
    CHECK(winlayer::SplitCommandLine(L"venkora.exe").empty());
    CHECK(winlayer::SplitCommandLine(L"\"C:\\Program Files\\Venkora\\venkora.exe\" \"x\\\"y\" \"\"") ==
          (Args{"x\"y", ""}));
    // An argument that cannot be converted becomes an empty string in its place rather than being
    // dropped, so later positions do not shift.
    CHECK(winlayer::SplitCommandLine(L"venkora.exe ok \xD800") == (Args{"ok", ""}));
}

// Run on its own thread so the apartment set up there neither meets nor leaves anything on the
// test's thread; it must be single-threaded.
void testComApartment() {
    bool initialised = false;
    APTTYPE type = APTTYPE_MTA;
    APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
    std::thread worker([&] {
        initialised = winlayer::InitializeComApartment();
        if (initialised) {
            CoGetApartmentType(&type, &qualifier);
            winlayer::UninitializeComApartment();
        }
    });
    worker.join();
    CHECK(initialised);
    CHECK(type == APTTYPE_STA || type == APTTYPE_MAINSTA);
}

void testResources() {
    // The icon comes from the test program's own resources, so this checks that the resource
    // script is linked into it: 48 × 48 pixels with 32-bit colour.
    HICON icon = winlayer::LoadProgramIcon(48);
    CHECK(icon != nullptr);
    if (icon) {
        ICONINFO info{};
        CHECK(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap)) {
            CHECK(bitmap.bmWidth == 48 && bitmap.bmHeight == 48);
            CHECK(bitmap.bmBitsPixel == 32);
        } else {
            CHECK(!"icon has no colour bitmap");
        }
        // GetIconInfo hands back bitmaps the caller owns and must delete.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }

    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    // The version block is read from the running executable itself; a size of zero means it has no
    // version resource.
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    CHECK(size > 0);
    std::vector<char> block(size);
    if (size > 0 && GetFileVersionInfoW(path, 0, size, block.data())) {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        CHECK(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed);
        if (fixed) {
            CHECK(fixed->dwFileVersionMS == MAKELONG(2, 4) && fixed->dwFileVersionLS == MAKELONG(9596, 0));
            CHECK(fixed->dwProductVersionMS == MAKELONG(2, 4) && fixed->dwProductVersionLS == MAKELONG(9596, 0));
        }
        // Each of these string fields must hold the same name.
        const wchar_t* names[] = {L"FileDescription", L"InternalName", L"ProductName"};
        for (const wchar_t* name : names) {
            std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
            wchar_t* value = nullptr;
            CHECK(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) && value &&
                  std::wstring(value) == L"tarsimo");
        }
        wchar_t* version = nullptr;
        CHECK(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904e4\\FileVersion",
                             reinterpret_cast<void**>(&version), &length) &&
              version && std::wstring(version) == L"4.2.0+20260220");
    }

    // A manifest with resource id 1 is the one Windows applies to the executable.
    HRSRC manifest = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    CHECK(manifest != nullptr);
    if (manifest) {
        const char* text = static_cast<const char*>(LockResource(LoadResource(nullptr, manifest)));
        const std::string xml(text, SizeofResource(nullptr, manifest));
        // The manifest must ask to run without elevation and with per-monitor DPI awareness, which
        // the scaling tested above depends on.
        CHECK(xml.find("level=\"asInvoker\"") != std::string::npos);
        CHECK(xml.find("PerMonitorV2") != std::string::npos);
        CHECK(xml.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
    }
}

}  // namespace

// Every group runs even after failures, so the summary counts all of them.
int main() {
    testDpiTable();
    testDarkModeMapping();
    testRegistryDword();
    testWideToUtf8();
    testCommandLine();
    testComApartment();
    testResources();
    if (failures) {
        std::printf("%d check(s) failed\n", failures);
        return 1;
    }
    std::printf("Windows layer: all checks passed\n");
    return 0;
}
