#include "engine/services/Settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/core/EventLog.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

// The file is text:
//   fruitplay-settings 1
//   <escaped key>=<decimal int>      one line per key, sorted
//   end <number of keys>
// Keys escape '%', '=' and every byte below 0x20 as %XX. The closing line makes a truncated or
// hand-damaged file detectable; such a file is set aside rather than half-read. The reader also
// takes what a person or another tool may have written: keys in any order, a key given twice
// (the last one counts), numbers with leading zeros, escapes that were not needed, blank lines,
// CR LF line ends and a closing line without its line break.

namespace {

constexpr const char* kHeader = "fruitplay-settings 1";
constexpr const char* kDefaultFileName = "settings.txt";
// Set-aside copies kept beside the store; older ones are removed.
constexpr int kSetAsideKept = 5;

std::string escapeKey(const std::string& key) {
    std::string out;
    for (unsigned char c : key) {
        if (c < 0x20 || c == '%' || c == '=') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool unescapeKey(std::string_view text, std::string& key) {
    key.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            key += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        unsigned value = 0;
        auto r = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (r.ec != std::errc() || r.ptr != text.data() + i + 3) return false;
        key += static_cast<char>(value);
        i += 2;
    }
    return true;
}

bool parseInt(std::string_view text, int& value) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

bool Settings::parse(const std::string& content, std::map<std::string, int>& values) {
    std::string_view rest(content);
    // The next line without its line end; false at the end of the content.
    auto nextLine = [&rest](std::string_view& line) {
        if (rest.empty()) return false;
        const std::size_t nl = rest.find('\n');
        line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != kHeader) return false;
    std::map<std::string, int> read;
    int keyLines = 0;
    while (nextLine(line)) {
        if (line.empty()) continue;
        // A key line always holds its '=' (one in a key is escaped), the closing line never does,
        // so a key that starts with "end " is still read as a key.
        if (line.rfind("end ", 0) == 0 && line.find('=') == std::string_view::npos) {
            int count = -1;
            // The count is of key lines; one that counts each key once is taken too.
            if (!parseInt(line.substr(4), count) || (count != keyLines && count != static_cast<int>(read.size())))
                return false;
            // Nothing but blank lines after the closing line.
            while (nextLine(line))
                if (!line.empty()) return false;
            values = std::move(read);
            return true;
        }
        const std::size_t eq = line.find('=');
        std::string key;
        int value = 0;
        if (eq == std::string_view::npos || !unescapeKey(line.substr(0, eq), key) || !parseInt(line.substr(eq + 1), value))
            return false;
        read[std::move(key)] = value;
        ++keyLines;
    }
    return false;   // no closing line: truncated
}

std::string Settings::format(const std::map<std::string, int>& values) {
    std::string content = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values) content += escapeKey(key) + "=" + std::to_string(value) + "\n";
    content += "end " + std::to_string(values.size()) + "\n";
    return content;
}

namespace {

// What reading the store file found.
enum class ReadResult { Read, Missing, NotRegular, TooLarge, Failed };

// Reads at most `cap` bytes of the regular file at `path` (links followed). Never blocks on a
// FIFO or a device: the file is opened without blocking and anything but a regular file is
// refused before a byte is read. Failed leaves errno set.
ReadResult readStoreFile(const std::string& path, std::size_t cap, std::string& content) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        // A link loop, a socket, a device with no driver: nothing a store could be read from.
        if (errno == ELOOP || errno == ENXIO || errno == ENODEV || errno == EISDIR) return ReadResult::NotRegular;
        return ReadResult::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::NotRegular;
    }
    // The size stat gives is not trusted (a file may grow meanwhile): one byte past the cap is
    // enough to tell the file is too large.
    char buffer[4096];
    for (;;) {
        const std::size_t want = std::min(sizeof buffer, cap + 1 - content.size());
        if (want == 0) break;
        ssize_t n = ::read(fd, buffer, want);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return ReadResult::Failed;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content.size() > cap ? ReadResult::TooLarge : ReadResult::Read;
}

// The numbers n of the set-aside copies "<file>.bad-n" that exist, in increasing order.
std::vector<long> setAsideNumbers(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".bad-";
    std::vector<long> numbers;
    std::error_code ec;
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        long n = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        auto r = std::from_chars(first, last, n);
        if (r.ec == std::errc() && r.ptr == last && first != last && n > 0) numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Moves `path` to a set-aside name that no earlier copy has ("<file>.bad-<n>", n one above the
// highest so far) and removes all but the newest few copies. Returns the new name, or "" (errno
// set) when the file could not be moved.
std::string setAside(const std::string& path) {
    std::vector<long> numbers = setAsideNumbers(path);
    long next = numbers.empty() ? 1 : numbers.back() + 1;
    std::string aside;
    bool moved = false;
    for (int attempt = 0; attempt < 100 && !moved; ++attempt, ++next) {
        aside = path + ".bad-" + std::to_string(next);
        // link() never replaces an existing name, so a copy made meanwhile is not lost.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            moved = true;
            continue;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links, or a directory: rename, having checked the name is free.
        struct stat st;
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (std::rename(path.c_str(), aside.c_str()) != 0) return "";
        moved = true;
    }
    if (!moved) return "";
    numbers = setAsideNumbers(path);
    for (std::size_t i = 0; i + kSetAsideKept < numbers.size(); ++i)
        ::unlink((path + ".bad-" + std::to_string(numbers[i])).c_str());
    FileUtils::syncDirectoryOf(path);
    return aside;
}

} // namespace

Settings* Settings::getInstance() {
    static Settings instance;
    return &instance;
}

bool Settings::open(const std::string& filePath) {
    opened_ = true;
    path_ = filePath;
    values_.clear();
    readError_.clear();
    writeError_.clear();

    FileUtils::removeLeftoverTemporaries(path_);
    std::string content;
    const char* fault = nullptr;
    switch (readStoreFile(path_, kMaxFileBytes, content)) {
    case ReadResult::Missing: return false;   // a fresh store
    case ReadResult::Failed:
        // Not a fault of the file's content: it stays as it is, for whoever can read it.
        readError_ = std::strerror(errno);
        return false;
    case ReadResult::NotRegular: fault = "not a regular file, so unreadable as settings"; break;
    case ReadResult::TooLarge: fault = "too large to be a settings file"; break;
    case ReadResult::Read:
        if (parse(content, values_)) return true;
        fault = "corrupt";
        break;
    }

    values_.clear();
    const std::string aside = setAside(path_);
    if (!aside.empty()) {
        log("Settings", "%s is %s; moved it to %s and using defaults", path_.c_str(), fault, aside.c_str());
    } else {
        log("Settings", "%s is %s and could not be moved aside (%s); using defaults", path_.c_str(), fault,
            std::strerror(errno));
    }
    return false;
}

void Settings::ensureOpen() {
    if (opened_) return;
    const std::string& dir = FileUtils::getInstance()->getWritablePath();
    if (dir.empty()) {
        // Nowhere to write: the store lives in memory only.
        opened_ = true;
        log("Settings", "no writable directory; settings are kept in memory only");
        return;
    }
    open(dir + kDefaultFileName);
    if (!readError_.empty())
        log("Settings", "cannot read %s (%s); settings are kept in memory only", path_.c_str(), readError_.c_str());
}

int Settings::getInteger(const std::string& key, int defaultValue) {
    ensureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool Settings::setInteger(const std::string& key, int value) {
    ensureOpen();
    auto [it, added] = values_.try_emplace(key, value);
    const int previous = it->second;
    it->second = value;
    std::string content = format(values_);
    if (content.size() > kMaxFileBytes) {
        // Written, the file could not be read back: the value is refused instead.
        if (added) {
            values_.erase(it);
        } else {
            it->second = previous;
        }
        writeError_ = "the settings file would pass its " + std::to_string(kMaxFileBytes / 1024) + " KiB limit";
        return false;
    }
    EventLog::getInstance()->record(RecordedEvent{"setting", {}}.with("key", key).with("value", static_cast<double>(value)));
    return writeFile(content);
}

std::map<std::string, int> Settings::allIntegers() {
    ensureOpen();
    return values_;
}

bool Settings::writeFile(const std::string& content) {
    writeError_.clear();
    if (path_.empty()) {
        writeError_ = "the settings are kept in memory only";
        return false;
    }
    if (!readError_.empty()) {
        writeError_ = "the settings file could not be read (" + readError_ + "), so it is not replaced";
        return false;
    }
    std::string error;
    if (!FileUtils::writeFileAtomically(path_, content, &error)) {
        logOnce("Settings.write:" + path_, "Settings", "cannot write %s (%s); changes are kept in memory only",
                path_.c_str(), error.c_str());
        writeError_ = "the settings file could not be written (" + error + ")";
        return false;
    }
    return true;
}

} // namespace engine
