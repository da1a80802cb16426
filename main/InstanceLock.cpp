#include "InstanceLock.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Platform.h"

namespace {

// The request a second start sends to the holder of the lock.
constexpr int kShowWindowSignal = SIGUSR1;

void onShowRequest(int) { engine::Platform::requestShowWindow(); }

// A write lock on the whole file.
struct flock wholeFile(short type) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;
    return l;
}

} // namespace

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

void InstanceLock::listenForShowRequests() {
    struct sigaction sa {};
    sa.sa_handler = onShowRequest;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(kShowWindowSignal, &sa, nullptr);
}

InstanceLock::Outcome InstanceLock::take(const std::string& dataDir, bool showsWindow) {
    path_ = dataDir + (dataDir.empty() || dataDir.back() != '/' ? "/" : "") + "fruitplay.lock";
    // Only the user's own programs can open it, so no one else can hold or fake the lock.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return Outcome::Failed;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = "not a regular file";
        return Outcome::Failed;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        struct flock l = wholeFile(F_WRLCK);
        if (::fcntl(fd_, F_SETLK, &l) == 0) {
            const std::string note = std::to_string(::getpid()) + (showsWindow ? " window\n" : " headless\n");
            if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, note.data(), note.size(), 0) != static_cast<ssize_t>(note.size())) {
                // The lock holds without the note; a second start then only cannot show the window.
            }
            return Outcome::Taken;
        }
        if (errno != EACCES && errno != EAGAIN) {
            error_ = std::strerror(errno);
            return Outcome::Failed;
        }
        // Who holds it, from the kernel; the note says whether that process shows a window.
        struct flock who = wholeFile(F_WRLCK);
        if (::fcntl(fd_, F_GETLK, &who) != 0) {
            error_ = std::strerror(errno);
            return Outcome::Failed;
        }
        if (who.l_type == F_UNLCK) continue;   // it ended meanwhile: try again
        holder_ = who.l_pid;
        char note[64] = {};
        const ssize_t n = ::pread(fd_, note, sizeof note - 1, 0);
        long pid = 0;
        char mode[16] = {};
        holderShowsWindow_ = n > 0 && std::sscanf(note, "%ld %15s", &pid, mode) == 2 && pid == holder_ &&
                             std::strcmp(mode, "window") == 0;
        return Outcome::HeldByAnother;
    }
    error_ = "the lock changed hands too often";
    return Outcome::Failed;
}

bool InstanceLock::askHolderToShowItsWindow() const {
    return holder_ > 0 && holderShowsWindow_ && ::kill(holder_, kShowWindowSignal) == 0;
}
