#pragma once
// Console output for a GUI program.
#ifdef _WIN32

namespace winlayer {

// Allocates a console of the program's own and points standard output and
// error at it; a stream that cannot be reopened there falls back to
// standard output's descriptor. Nothing happens when no console can be made.
void OpenDebugConsole();

// Attaches to the console of the parent process. After a successful attach,
// standard output and error are reopened on the console only where their
// handles are invalid, so output redirected to a file still reaches it.
// Without a parent console, and with a debugger present, opens a console of
// the program's own.
void AttachConsoleOrOpenDebugConsole();

}  // namespace winlayer

#endif  // _WIN32
