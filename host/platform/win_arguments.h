#pragma once
// The program's command line as UTF-8 texts.
#ifdef _WIN32

#include <string>
#include <vector>

namespace winlayer {

// UTF-16 to UTF-8. None (null) gives the empty text, and so does a text that
// is not valid UTF-16 (an unpaired surrogate) or that cannot be converted.
std::string WideToUtf8(const wchar_t* text);

// Splits a command line by the Windows rules and converts each argument
// after the program path. A line that cannot be split gives no arguments.
std::vector<std::string> SplitCommandLine(const wchar_t* commandLine);

// The arguments of this process (its command line without the program path).
std::vector<std::string> CollectCommandLineArguments();

}  // namespace winlayer

#endif  // _WIN32
