#include "engine/services/Settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sstream>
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
// hand-damaged file detectable; such a file is set aside rather than half-read.

namespace {

constexpr const char* kHeader = "fruitplay-settings 1";
constexpr const char* kDefaultFileName = "settings.txt";
// A store of integers is a few KiB; a file far above that is not ours and is not parsed.
constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;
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

bool unescapeKey(const std::string& text, std::string& key) {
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

bool parseInt(const std::string& text, int& value) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

bool Settings::parse(const std::string& content, std::map<std::string, int>& values) {
    std::istringstream in(content);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return false;
    std::map<std::string, int> read;
    while (std::getline(in, line)) {
        // A key line always holds its '=' (one in a key is escaped), the closing line never does,
        // so a key that starts with "end " is still read as a key.
        if (line.rfind("end ", 0) == 0 && line.find('=') == std::string::npos) {
            int count = -1;
            if (!parseInt(line.substr(4), count) || count != static_cast<int>(read.size())) return false;
            if (in.peek() != std::char_traits<char>::eof()) return false;
            // Only the form this store writes is accepted (keys in order, plain decimals, escapes
            // where needed), so whatever loads is saved back byte for byte.
            if (format(read) != content) return false;
            values = std::move(read);
            return true;
        }
        auto eq = line.find('=');
        std::string key;
        int value = 0;
        if (eq == std::string::npos || !unescapeKey(line.substr(0, eq), key) || !parseInt(line.substr(eq + 1), value))
            return false;
        if (!read.emplace(std::move(key), value).second) return false;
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

// False when the file cannot be opened or read (permissions, a directory, I/O error).
bool readWholeFile(const std::string& path, std::string& content) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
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

    std::error_code ec;
    if (!std::filesystem::exists(path_, ec) && !ec) return false;   // a fresh store

    const char* fault = nullptr;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    if (!ec && size > kMaxFileBytes) {
        fault = "too large to be a settings file";
    } else {
        std::string content;
        const bool readable = readWholeFile(path_, content);
        if (readable && parse(content, values_)) return true;
        fault = readable ? "corrupt" : "unreadable";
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
}

int Settings::getInteger(const std::string& key, int defaultValue) {
    ensureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool Settings::setInteger(const std::string& key, int value) {
    ensureOpen();
    values_[key] = value;
    EventLog::getInstance()->record(RecordedEvent{"setting", {}}.with("key", key).with("value", static_cast<double>(value)));
    return writeFile();
}

std::map<std::string, int> Settings::allIntegers() {
    ensureOpen();
    return values_;
}

bool Settings::writeFile() {
    if (path_.empty()) return false;
    const std::string content = format(values_);
    std::string error;
    if (!FileUtils::writeFileAtomically(path_, content, &error)) {
        logOnce("Settings.write:" + path_, "Settings", "cannot write %s (%s); changes are kept in memory only",
                path_.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace engine
