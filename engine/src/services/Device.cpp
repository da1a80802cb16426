#include "engine/services/Device.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "engine/core/EventLog.h"
#include "engine/services/Log.h"

extern char** environ;

namespace engine {

namespace {

// http(s) only, and nothing a program could read as an option or a second argument.
bool isAcceptableUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

} // namespace

bool Device::openURL(const std::string& url) {
    if (!isAcceptableUrl(url)) {
        log("Device", "refused to open \"%s\": only http:// and https:// URLs are opened", url.c_str());
        return false;
    }
    auto* events = EventLog::getInstance();
    if (events->isEnabled()) {
        events->record(RecordedEvent{"url", {}}.with("url", url));
        return true;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The browser helper must not read the program's stdin.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    int status = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) {
        log("Device", "cannot start xdg-open: %s", std::strerror(status));
        return false;
    }
    // Reap the helper without making the main thread wait for it.
    std::thread([pid] {
        int ignored = 0;
        while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

} // namespace engine
