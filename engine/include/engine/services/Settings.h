#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {

// The persistent store of integers by key. Every set reaches the disk before it returns (the file
// is rewritten through a temporary file, flushed and renamed), so a crash never loses a set.
//
// Reading: keys may come in any order and a key given twice keeps its last value. What is not a
// settings file at all — malformed, truncated, over the size cap, or not a regular file (a FIFO, a
// device, a directory; links are followed) — is moved aside to <file>.bad-<n>, a name no earlier
// copy has (the newest five copies are kept), with one line on stderr naming it, and every key
// reads its default. A file that exists but cannot be read (no permission, an I/O error) is left
// where it is and never overwritten: `readError()` says why, and the store keeps its values in
// memory only.
//
// getInstance() is the program's store; other stores (another file) can be made and opened
// beside it. Main-thread only.
class Settings {
public:
    static Settings* getInstance();
    Settings() = default;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The most a settings file may hold, in bytes. A larger file is not read, and a set that would
    // make the file larger is refused.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // Uses the store file at `filePath` from now on and loads it (a missing file is an empty
    // store). Without a call, the first use opens FileUtils' writable path + "settings.txt".
    // Returns false when the file was missing, set aside or could not be read (the store is then
    // empty). Writes no line for a file it could not read: see readError().
    bool open(const std::string& filePath);
    const std::string& getFilePath() const { return path_; }
    // Why the file opened last exists but could not be read ("Permission denied", ...); "" when
    // it was read, missing or set aside. While set, nothing is written to the file.
    const std::string& readError() const { return readError_; }

    int getInteger(const std::string& key, int defaultValue = 0);
    // Stores and writes through at once; records the event {"type":"setting","key","value"}.
    // Returns false, with the reason in lastWriteError(), when the file could not be written (the
    // value is still kept in memory and one line goes to stderr) or when the file would grow
    // past kMaxFileBytes (the value is refused: not stored, not recorded).
    bool setInteger(const std::string& key, int value);
    // Why the last setInteger failed; "" after one that succeeded.
    const std::string& lastWriteError() const { return writeError_; }
    // Every key and its value.
    std::map<std::string, int> allIntegers();

    // The file format: `parse` reads a whole file's content into `values` (false, `values`
    // untouched, for anything malformed or truncated); `format` writes the one form this store
    // writes, which parses back to the same values.
    static bool parse(const std::string& content, std::map<std::string, int>& values);
    static std::string format(const std::map<std::string, int>& values);

private:
    void ensureOpen();
    bool writeFile(const std::string& content);

    bool opened_ = false;
    std::string path_;
    std::string readError_;
    std::string writeError_;
    std::map<std::string, int> values_;
};

} // namespace engine
