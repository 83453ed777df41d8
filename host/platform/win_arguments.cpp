/*
 * Turns the process's UTF-16 command line into UTF-8 argument texts: CollectCommandLineArguments
 * reads the line, SplitCommandLine splits it by the shell's rules and drops the program path, and
 * WideToUtf8 converts each piece.
 */
#ifdef _WIN32

#include "win_arguments.h"

#include <windows.h>
#include <shellapi.h>

namespace winlayer {

std::string WideToUtf8(const wchar_t* text) {
    if (!text) return {};
    // This first call has no buffer and only measures the result; the -1 length makes the count
    // include the terminator, so "ab" gives 3.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(), length, nullptr, nullptr) <= 0) {
        return {};
    }
    utf8.resize(static_cast<size_t>(length) - 1);  // the converted terminator
    return utf8;
}

std::vector<std::string> SplitCommandLine(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** parts = CommandLineToArgvW(commandLine, &count);
    if (!parts) return {};
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program path. A piece that fails to convert is kept as an empty
    // text, so later arguments keep their positions.
    for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(parts[i]));
    // Freed only after the loop, because every parts[i] points into this one block.
    LocalFree(parts);
    return arguments;
}

std::vector<std::string> CollectCommandLineArguments() { return SplitCommandLine(GetCommandLineW()); }

}  // namespace winlayer

#endif  // _WIN32
