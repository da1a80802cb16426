#pragma once

#include <map>
#include <string>

namespace engine {

// The persistent store of integers by key. Every set reaches the disk before it returns (the file
// is rewritten through a temporary file, flushed and renamed), so a crash never loses a set. A
// corrupt, unreadable or oversized (over 1 MiB) file is moved aside to <file>.bad-<n>, a name no
// earlier copy has (the newest five copies are kept), with one line on stderr naming it, and every
// key reads its default. Main-thread only.
class Settings {
public:
    static Settings* getInstance();

    // Uses the store file at `filePath` from now on and loads it (a missing file is an empty
    // store). Without a call, the first use opens FileUtils' writable path + "settings.txt".
    // Returns false when the file was missing, corrupt or unreadable (the store is then empty).
    bool open(const std::string& filePath);
    const std::string& getFilePath() const { return path_; }

    int getInteger(const std::string& key, int defaultValue = 0);
    // Stores and writes through at once; records the event {"type":"setting","key","value"}.
    // Returns false when the file could not be written (the value is still kept in memory and
    // one line goes to stderr).
    bool setInteger(const std::string& key, int value);
    // Every key and its value.
    std::map<std::string, int> allIntegers();

    // The file format: `parse` reads a whole file's content into `values` (false, `values`
    // untouched, for anything malformed or truncated); `format` writes it. A content that parses
    // formats back to the same bytes.
    static bool parse(const std::string& content, std::map<std::string, int>& values);
    static std::string format(const std::map<std::string, int>& values);

private:
    Settings() = default;
    void ensureOpen();
    bool writeFile();

    bool opened_ = false;
    std::string path_;
    std::map<std::string, int> values_;
};

} // namespace engine
