#pragma once

#include <string>
#include <sys/types.h>

// One running program per data directory. The first program takes an advisory write lock on
// "fruitplay.lock" in the directory for as long as it runs and notes in the file whether it shows
// a window; a second start finds the lock taken and learns from the kernel which process holds
// it, so a stale file never blocks a start. The lock goes with the process (however it ends),
// and programs it starts (a browser) do not inherit it.
class InstanceLock {
public:
    enum class Outcome { Taken, HeldByAnother, Failed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock for this process. `showsWindow` is what a second start will read.
    Outcome take(const std::string& dataDir, bool showsWindow);
    // After Failed: why, in a few words.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

    // After HeldByAnother: the holding process, and whether it shows a window.
    pid_t holder() const { return holder_; }
    bool holderShowsWindow() const { return holderShowsWindow_; }
    // Asks the holding process to bring its window to the front; true when the request was
    // delivered to a program that shows a window.
    bool askHolderToShowItsWindow() const;

    // In the program that may hold the lock: a second start's request shows the window
    // (engine::Platform::requestShowWindow). Call before take().
    static void listenForShowRequests();

private:
    int fd_ = -1;
    std::string path_;
    std::string error_;
    pid_t holder_ = 0;
    bool holderShowsWindow_ = false;
};
