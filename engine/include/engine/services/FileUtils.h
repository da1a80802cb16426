#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/Value.h"

namespace engine {

// Where files come from and go to. Asset names are looked up along the search paths; the
// writable directory holds everything the program persists (settings, databases).
class FileUtils {
public:
    static FileUtils* getInstance();

    // Asset search paths, tried in order. Each path is stored ending with '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const;

    // The writable directory, always ending with '/'. Created (with parents) when set.
    // Returns false when it cannot be created or is not writable.
    bool setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const;

    // Full path of an asset name: an absolute path is returned as it is; a relative name is
    // found along the search paths. A relative name that climbs out of its directory ("..")
    // is refused. Returns "" when nothing is found.
    std::string fullPathForFilename(const std::string& name) const;

    bool isFileExist(const std::string& nameOrPath) const;
    // Whole file contents; empty on any failure.
    std::vector<std::uint8_t> getDataFromFile(const std::string& nameOrPath) const;
    std::string getStringFromFile(const std::string& nameOrPath) const;
    // The dictionary at the root of a property-list file. A missing or malformed file, or one
    // whose root is not a dictionary, gives an empty map and one line on stderr.
    ValueMap getValueMapFromFile(const std::string& nameOrPath) const;

    // Replaces the file at `path` with `data` so that readers see the old or the new file, never
    // a part: written to a temporary file beside it (a new name for every call, so concurrent
    // writers never share one), every write and the close checked, flushed,
    // then renamed into place (and the directory flushed). A target that exists and is not a
    // regular file is refused. On failure nothing is left behind, the old file is untouched and
    // `error` (when given) says why.
    static bool writeFileAtomically(const std::string& path, const std::string& data, std::string* error = nullptr);

    // Removes the temporary files that writes of `path` left behind in a process that has
    // ended (it crashed half-way); those of running processes are left alone.
    static void removeLeftoverTemporaries(const std::string& path);

    // Reads a small file of the program's own: at most `cap` bytes of the regular file at `path`
    // (links followed), opened without blocking, so a FIFO or a device is refused before a byte
    // is read. Missing gives true and empty `data`; anything else that is not a regular file, a
    // file longer than `cap` or a failed read gives false and `error` (when given) says why.
    static bool readSmallFile(const std::string& path, std::size_t cap, std::string& data, std::string* error = nullptr);

    // Flushes the directory entry of `path`, so a finished rename or removal survives a crash.
    static void syncDirectoryOf(const std::string& path);

    // True for a plain file name: not empty, no '/', no '\\', not "." or "..", no NUL.
    static bool isPlainFileName(const std::string& name);

private:
    FileUtils() = default;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

} // namespace engine
