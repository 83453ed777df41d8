// Entry point of the venkora program.

#include "host_main.h"

#include <QString>
#include <QStringList>

#ifdef _WIN32
#include "platform/win_arguments.h"
#include "platform/win_com.h"
#include "platform/win_console.h"
#include <windows.h>

// Attaches a console first, so the reasons run writes to standard error can be seen.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    winlayer::AttachConsoleOrOpenDebugConsole();
    const bool com = winlayer::InitializeComApartment();

    QStringList arguments;
    for (const std::string& argument : winlayer::CollectCommandLineArguments()) {
        arguments << QString::fromStdString(argument);
    }
    // A fixed program name is passed, so the toolkit never reads a user argument as its own.
    const int code = host::run("venkora", arguments);
    // After a failed start COM stays initialised; the process ends anyway.
    if (code == 0 && com) winlayer::UninitializeComApartment();
    return code;
}

#else

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // argv[0] is used when present; user arguments start at index 1 and are decoded from the local
    // 8-bit encoding.
    return host::run(argc > 0 ? argv[0] : "venkora", arguments);
}

#endif
