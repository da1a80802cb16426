/*
 * Resolves asset names against an ordered list of search directories, reads what they name, and
 * replaces files on disk so that a reader finds the old content or the new, not a mix. The readers
 * that take an asset name go through fullPathForFilename, whose empty answer covers both a refused
 * name and a missing file. The writing and clean-up functions take paths as given and do not
 * search. A process that dies in the middle of writeFileAtomically leaves its temporary file
 * behind, and removeLeftoverTemporaries finds such files by the name pattern the two share.
 */
#include "engine/services/FileUtils.h"

#include "engine/services/Log.h"
#include "engine/services/Plist.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

// A relative asset name may name sub-folders ("fonts/kt.ttf") but never climb out.
bool staysInside(const std::string& name) {
    fs::path p(name);
    if (p.is_absolute()) return false;
    // The parts are compared, not resolved, so "a/../b.png" is refused although it would end up
    // inside.
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& data) {
    // write may take fewer bytes than offered, so done marks where the next call goes on: with 6
    // of 10 bytes taken, the second call offers the other 4.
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

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    // Going through addSearchPath drops empty entries and gives the others their closing slash,
    // which fullPathForFilename relies on when it joins directory and name.
    for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path) {
    if (!path.empty()) searchPaths_.push_back(withSlash(path));
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return searchPaths_; }

bool FileUtils::setWritablePath(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    // The error is not looked at here, because the directory test that follows decides. On failure
    // the previous writable path stays in force.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return false;
    // Creating a file in a directory takes search permission as well as write permission.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return false;
    writablePath_ = withSlash(dir);
    return true;
}

const std::string& FileUtils::getWritablePath() const { return writablePath_; }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    // The system calls would stop at an embedded null and so look at a different name than the one
    // given.
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    std::error_code ec;
    if (fs::path(name).is_absolute()) return fs::is_regular_file(name, ec) ? name : std::string();
    if (!staysInside(name)) return {};
    // The first match wins, so a file in an earlier directory hides one of the same name in a
    // later directory.
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const {
    return !fullPathForFilename(nameOrPath).empty();
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& nameOrPath) const {
    std::string path = fullPathForFilename(nameOrPath);
    // An empty result can mean a missing, unreadable or empty file; isFileExist tells the first
    // case apart.
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FileUtils::getStringFromFile(const std::string& nameOrPath) const {
    auto data = getDataFromFile(nameOrPath);
    return std::string(data.begin(), data.end());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& nameOrPath) const {
    std::string path = fullPathForFilename(nameOrPath);
    if (path.empty()) {
        log("FileUtils", "%s: not found", nameOrPath.c_str());
        return {};
    }
    std::string error;
    auto root = Plist::parse(getStringFromFile(path), &error);
    if (!root) {
        log("FileUtils", "%s: not a property list (%s)", path.c_str(), error.c_str());
        return {};
    }
    if (root->getType() != Value::Type::Map) {
        log("FileUtils", "%s: the property list does not hold a dictionary", path.c_str());
        return {};
    }
    return root->asValueMap();
}

// Flushes the directory entry, which fsync on the file itself need not do. It is a best effort: a
// directory that cannot be opened is passed over without a report.
void FileUtils::syncDirectoryOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (path.empty() || path.find('\0') != std::string::npos) return fail("no file name");
    struct stat st;
    // stat follows links, so a link to a regular file passes, and the rename below then replaces
    // the link rather than its target.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail("not a regular file");

    // A name of its own for every write, made with O_EXCL: two writers (two programs, two
    // threads) never write into one temporary file, and whatever sits at a name already (a FIFO,
    // a link) is never opened.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%llx", static_cast<long>(::getpid()), counter++,
                      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
        // The temporary file sits beside its target because rename cannot cross file systems.
        temp = path + suffix;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Just a name already taken is worth another try, with the next counter value; other
        // errors would come back.
        if (fd < 0 && errno != EEXIST) return fail(std::strerror(errno));
    }
    if (fd < 0) return fail(std::strerror(errno));
    // The data must be on disk before the rename, or a crash could leave the final name pointing
    // at incomplete content.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close and unlink may change errno, so the first failure's code is kept for the message.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(std::strerror(savedErrno));
    }
    // The new content is already in place here, so the outcome of this flush does not change the
    // result.
    FileUtils::syncDirectoryOf(path);
    return true;
}

void FileUtils::removeLeftoverTemporaries(const std::string& path) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".tmp-";
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // "<file>.tmp-<pid>-<n>-<stamp>", as writeFileAtomically names them.
        long pid = 0;
        const char* first = name.data() + prefix.size();
        auto r = std::from_chars(first, name.data() + name.size(), pid);
        // For "a.txt.tmp-812-3-1f" the number read is 812 and r.ptr stops at the dash. If the
        // digits run to the end of the name, r.ptr is at the string's closing null, which may be
        // read and is not a dash.
        if (r.ec != std::errc() || r.ptr == first || *r.ptr != '-' || pid <= 0) continue;
        // Another thread of this process may still be writing that file.
        if (pid == static_cast<long>(::getpid())) continue;
        // Signal 0 sends nothing and just tests whether the process exists. A refusal for lack of
        // permission also means it exists, so ESRCH alone marks the file as abandoned.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;   // still running
        leftovers.push_back(it->path());
    }
    for (const auto& p : leftovers) fs::remove(p, ec);
}

// A missing file counts as success with empty data. On failure data is empty too, so a caller
// never sees part of a file.
bool FileUtils::readSmallFile(const std::string& path, std::size_t cap, std::string& data, std::string* error) {
    data.clear();
    auto failed = [&](const std::string& why) {
        if (error) *error = why;
        data.clear();
        return false;
    };
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait. The type is then checked
    // on the open descriptor, so the file tested is the one that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        return failed(std::strerror(errno));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed("not a regular file");
    }
    // One byte past the cap tells the file is too long, whatever stat said.
    char buffer[4096];
    while (data.size() <= cap) {
        // With a cap of 10000 the requests are for at most 4096, 4096 and 1809 bytes. Reaching
        // 10001 ends the loop and marks the file as too long.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, cap + 1 - data.size()));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string why = std::strerror(errno);
            ::close(fd);
            return failed(why);
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (data.size() > cap) return failed("longer than " + std::to_string(cap) + " bytes");
    return true;
}

bool FileUtils::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the null character in the set; without it the string would end
    // after the backslash.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace engine
