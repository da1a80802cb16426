/*
 * Works out default asset and data locations from the running executable and the user's
 * environment, without creating anything.
 */
#include "Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace paths {

std::string defaultAssetsDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the working directory stands in for the executable's.
    const fs::path bin = ec ? fs::current_path(ec) : exe.parent_path();
    // The order matters: an installed copy wins over the build tree.
    for (const char* relative : {FRUITPLAY_INSTALLED_ASSETS_FROM_BIN, FRUITPLAY_TREE_ASSETS_FROM_BIN}) {
        const fs::path candidate = bin / relative;
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    // Purely textual clean-up, since this path need not exist.
    return (bin / FRUITPLAY_TREE_ASSETS_FROM_BIN).lexically_normal().string();
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/fruitplay";
    std::string home;
    // An unset or empty HOME falls back to the password database.
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home.empty() ? std::string() : home + "/.local/share/fruitplay";
}

} // namespace paths
