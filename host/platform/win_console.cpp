#ifdef _WIN32

#include "win_console.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iostream>

namespace winlayer {

namespace {

bool IsValidHandle(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// Connects a C stream to the process's standard handle `which`: reopened on
// the console when the handle is invalid, otherwise bound to that handle
// (a file or pipe the parent gave us) when the runtime has not bound it yet.
void ConnectStream(FILE* stream, DWORD which, int descriptor) {
    const HANDLE handle = GetStdHandle(which);
    if (!IsValidHandle(handle)) {
        if (!std::freopen("CONOUT$", "w", stream)) _dup2(_fileno(stdout), descriptor);
        return;
    }
    if (_fileno(stream) >= 0 && _get_osfhandle(_fileno(stream)) != -1) return;
    const int osDescriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_TEXT);
    if (osDescriptor >= 0 && osDescriptor != descriptor) _dup2(osDescriptor, descriptor);
}

void ResyncStreams() {
    std::ios::sync_with_stdio();
    std::cout.clear();
    std::cerr.clear();
    std::wcout.clear();
    std::wcerr.clear();
}

}  // namespace

void OpenDebugConsole() {
    if (!AllocConsole()) return;
    if (!std::freopen("CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
    if (!std::freopen("CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
    ResyncStreams();
}

void AttachConsoleOrOpenDebugConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        ConnectStream(stdout, STD_OUTPUT_HANDLE, 1);
        ConnectStream(stderr, STD_ERROR_HANDLE, 2);
        ResyncStreams();
        return;
    }
    if (IsDebuggerPresent()) OpenDebugConsole();
}

}  // namespace winlayer

#endif  // _WIN32
