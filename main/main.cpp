// The fruitplay executable: reads the options, finds the assets and the data directory, and runs
// the application in a desktop window or headless behind the --control command front.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "InstanceLock.h"
#include "LaunchOptions.h"
#include "Paths.h"
#include "app/AppDelegate.h"
#include "app/HostSettings.h"
#include "app/InterfaceLanguage.h"
#include "app/FamilySettings.h"
#include "app/ParentGate.h"
#include "engine/automation/ControlInterpreter.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Platform.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "shell/LoadingSence.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitUsage = 2;

int failUsage(const std::string& message) {
    std::fprintf(stderr, "fruitplay: %s\n", message.c_str());
    return kExitUsage;
}

// The one line the program writes when it starts.
void logStart(const LaunchOptions& o, const std::string& assets, const std::string& data) {
    engine::log("main", "fruitplay %s starting %s %dx%d%s, %d games, assets %s, data %s", FRUITPLAY_VERSION,
                o.headless ? "headless" : "in a window", o.width, o.height, o.kiosk ? " (kiosk)" : "",
                LoadingSence::objNum, assets.c_str(), data.c_str());
}

// Desktop: the window, real input and sound until the application ends.
int runDesktop(const LaunchOptions& o, const std::string& assets, const std::string& data) {
    // The window's class is the application id, so that desktops match the window to the menu
    // entry and its icon (X11 and Wayland alike). A class set by the user is kept.
    ::setenv("SDL_VIDEO_X11_WMCLASS", FRUITPLAY_APP_ID, 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", FRUITPLAY_APP_ID, 0);
    engine::PlatformOptions p;
    p.headless = false;
    p.width = o.width;
    p.height = o.height;
    p.fullscreen = o.fullscreen || o.kiosk;
    p.lockFullscreen = o.kiosk;
    engine::PlatformError error;
    if (!engine::Platform::setup(p, &error)) {
        if (error.noDisplay)
            return failUsage("there is no display to show the window on (" + error.detail +
                             "); fruitplay --headless --control runs without one");
        std::fprintf(stderr, "fruitplay: %s\n", error.detail.c_str());
        return 1;
    }
    logStart(o, assets, data);
    engine::FileUtils::getInstance()->setSearchPaths({assets});
    int code = 0;
    {
        AppDelegate app;
        code = app.run();
    }
    engine::Platform::shutdown();
    return code;
}

// Headless: answers the commands on stdin. The replies get stdout to themselves: whatever else
// writes to stdout (a library, a stray print) lands on stderr.
int runControl(const LaunchOptions& o, const std::string& assets, const std::string& data) {
    std::fflush(stdout);
    int replyFd = ::dup(STDOUT_FILENO);
    if (replyFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fprintf(stderr, "fruitplay: cannot set up stdout for the replies\n");
        return 1;
    }
    __gnu_cxx::stdio_filebuf<char> replyBuf(replyFd, std::ios::out);
    std::ostream replies(&replyBuf);

    engine::HeadlessDriver::Options d;
    d.width = o.width;
    d.height = o.height;
    d.assetsDir = assets;
    d.dataDir = data;
    if (o.clockEpoch) d.clockEpoch = *o.clockEpoch;
    engine::HeadlessDriver driver(d);
    if (!driver.ok()) {
        std::fprintf(stderr, "fruitplay: the headless platform did not start\n");
        return 1;
    }
    logStart(o, assets, data);
    AppDelegate app;
    if (!driver.launch(app)) {
        std::fprintf(stderr, "fruitplay: the application did not launch\n");
        return 1;
    }
    engine::HeadlessDriver::stopOnSignals();
    engine::ControlInterpreter(driver).run(std::cin, replies);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<LaunchOptions> parsed = LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) return failUsage(error);
    LaunchOptions o = *parsed;
    if (o.help || o.version) {
        // Output that did not arrive (a full disk, a closed descriptor) is a failure.
        const std::string text = o.help ? LaunchOptions::usage() : LaunchOptions::versionLine();
        if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "fruitplay: cannot write to standard output: %s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    }

    // The setter says what is wrong with the URL on stderr.
    if (!o.commentHost.empty() && !hosts::setCommentHost(o.commentHost))
        return failUsage("--comment-host expects an http:// or https:// base URL");
    if (!o.docsHost.empty() && !hosts::setDocsHost(o.docsHost))
        return failUsage("--docs-host expects an http:// or https:// base URL");

    std::error_code ec;
    std::string assets = o.assetsDir.empty() ? paths::defaultAssetsDir() : fs::absolute(o.assetsDir, ec).string();
    if (!fs::is_directory(assets, ec))
        return failUsage("no assets directory at " + assets + " (build the project first, or pass --assets DIR)");

    std::string data = o.dataDir.empty() ? paths::defaultDataDir() : o.dataDir;
    if (data.empty()) return failUsage("cannot tell the user's data directory (HOME is not set); pass --data DIR");
    data = fs::absolute(data, ec).string();
    if (!engine::FileUtils::getInstance()->setWritablePath(data))
        return failUsage("the data directory " + data + " cannot be created or is not writable");

    // One program per data directory: two would overwrite each other's progress.
    InstanceLock::listenForShowRequests();
    InstanceLock lock;
    switch (lock.take(data, !o.headless)) {
    case InstanceLock::Outcome::Taken: break;
    case InstanceLock::Outcome::HeldByAnother: {
        const std::string who = "another fruitplay (process " + std::to_string(lock.holder()) + ") is running on " + data;
        if (!o.headless && lock.askHolderToShowItsWindow()) {
            std::fprintf(stderr, "fruitplay: %s; brought its window to the front\n", who.c_str());
            return 0;
        }
        return failUsage(who + (!o.headless && lock.holderShowsWindow() ? "; its window could not be shown" : "") +
                         "; one program at a time uses a data directory (pass another --data DIR)");
    }
    case InstanceLock::Outcome::Failed:
        // A file system without locks: the program still runs, unguarded.
        engine::log("main", "cannot lock %s (%s); a second copy on this data directory would not be noticed",
                    lock.path().c_str(), lock.error().c_str());
        break;
    }

    // A settings file that is there but cannot be read (its permissions) holds a child's
    // progress: the program does not start over it with defaults, and leaves it untouched.
    engine::Settings* settings = engine::Settings::getInstance();
    settings->open(engine::FileUtils::getInstance()->getWritablePath() + "settings.txt");
    if (!settings->readError().empty())
        return failUsage("cannot read the settings file " + settings->getFilePath() + " (" + settings->readError() +
                         "); fix its permissions or pass another --data DIR");

    // The kiosk mode, the games listed and the volumes: the command line, then the parent
    // corner's choices, then the configuration files.
    FamilySettings::loadConfigFiles();
    FamilySettings::setCommandLine(o.kiosk ? std::optional<bool>(true) : std::nullopt, o.games);
    o.kiosk = FamilySettings::kiosk();
    LoadingSence::objNum = FamilySettings::games();
    FamilySettings::applyVolumes();
    // The interface language: --lang, then the parent corner's choice, then the locale.
    InterfaceLanguage::Language language = InterfaceLanguage::fromEnvironment();
    if (const std::string chosen = o.language.empty() ? FamilySettings::language() : o.language; !chosen.empty())
        InterfaceLanguage::fromCode(chosen, language);
    InterfaceLanguage::set(language);
    ParentGate::setRequired(o.kiosk);
    return o.headless ? runControl(o, assets, data) : runDesktop(o, assets, data);
}
