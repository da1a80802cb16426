#include "engine/services/Settings.h"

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

// Parses the whole file or nothing.
bool parseStore(const std::string& content, std::map<std::string, int>& values) {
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

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a finished rename survive a crash: the directory entry itself is flushed.
void syncDirectoryOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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

    std::string content;
    bool readable = readWholeFile(path_, content);
    if (readable && parseStore(content, values_)) return true;

    values_.clear();
    std::string aside = path_ + ".bad";
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        log("Settings", "%s is %s; moved it to %s and using defaults", path_.c_str(),
            readable ? "corrupt" : "unreadable", aside.c_str());
    } else {
        log("Settings", "%s is %s and could not be moved aside (%s); using defaults", path_.c_str(),
            readable ? "corrupt" : "unreadable", std::strerror(errno));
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
    std::string content = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values_) content += escapeKey(key) + "=" + std::to_string(value) + "\n";
    content += "end " + std::to_string(values_.size()) + "\n";

    std::string temp = path_ + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path_.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        logOnce("Settings.write:" + path_, "Settings", "cannot write %s (%s); changes are kept in memory only",
                path_.c_str(), std::strerror(savedErrno));
        return false;
    }
    syncDirectoryOf(path_);
    return true;
}

} // namespace engine
