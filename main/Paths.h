#pragma once

#include <string>

// Where the program's files are when no option names them.
namespace paths {

// The assets that belong to the running executable, found from its own location: an install's
// (<prefix>/bin/fruitplay → <prefix>/share/fruitplay-data), else the build tree's that made it.
// Both relative paths are fixed when the build is configured, so no absolute build path is kept
// in the program. When neither exists, the build tree's path (for the error message).
std::string defaultAssetsDir();

// The user's data directory (progress, records): $XDG_DATA_HOME/fruitplay for an absolute
// XDG_DATA_HOME, else ~/.local/share/fruitplay; empty when there is no home directory. The
// installed assets never live under it, so deleting it forgets progress and nothing else.
std::string defaultDataDir();

} // namespace paths
