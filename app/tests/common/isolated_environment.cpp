// Linked into every test executable. Before main() runs it points HOME, the
// XDG folders (the runtime folder too) and TMPDIR at a fresh temporary directory of this process, so a
// test binary started directly (not only through CTest) never reads or writes
// the user's documents, preferences or temporary files. The directory is
// removed when the process ends normally.
#if !defined(_WIN32)

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct IsolatedEnvironment {
    std::string root;

    IsolatedEnvironment() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/venkora-test-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            std::perror("cannot create the test's own folder");
            std::abort();
        }
        root = name.data();
        const std::string home = root + "/home";
        for (const std::string& dir : {home, home + "/Documents", home + "/.config", home + "/.local/share",
                                       home + "/.local/state", home + "/.cache", root + "/tmp", root + "/run"}) {
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
        }
        ::chmod((root + "/run").c_str(), 0700);  // a runtime folder is its user's alone
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    }
    ~IsolatedEnvironment() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

const IsolatedEnvironment isolated;

}  // namespace

#endif
