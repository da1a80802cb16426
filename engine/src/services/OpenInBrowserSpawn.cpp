/*
 * Starts the browser helper as a child process and leaves a detached thread to wait for its end. A
 * failure to start is told at once on the calling thread, while a bad ending is told later on the
 * main thread.
 */
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/services/Log.h"
#include "services/OpenInBrowser.h"

extern char** environ;

namespace engine {

bool openInBrowser(const std::string& program, const std::string& url, std::function<void()> failed, Ref* owner) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The browser helper must not read the program's stdin.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // argv takes writable strings, hence the copies.
    std::string helper = program;
    std::string argument = url;
    char* argv[] = {helper.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno.
    int status = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) {
        log("Device", "cannot start %s: %s", program.c_str(), std::strerror(status));
        if (failed) failed();
        return false;
    }
    // Reap the helper without making the main thread wait for it; how it ended is told there.
    const bool tied = owner != nullptr;
    // The token is taken here because the waiting thread must not touch owner, which may be gone
    // by then.
    std::weak_ptr<void> life = owner ? owner->lifeToken() : std::weak_ptr<void>();
    std::thread([pid, program, failed = std::move(failed), tied, life] {
        int wstatus = 0;
        while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) return;
        // -1 stands for a helper ended by a signal, which has no exit status.
        const int code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        MainThread::post([program, failed, tied, life, code] {
            if (code >= 0) log("Device", "%s could not open the page (exit status %d)", program.c_str(), code);
            else log("Device", "%s ended before opening the page", program.c_str());
            // An empty token also reads as expired, so tied is needed to tell "no owner" from
            // "owner gone".
            if (failed && (!tied || !life.expired())) failed();
        });
    }).detach();
    return true;
}

} // namespace engine
