// The browser build's entry point. The data directory is the browser's IndexedDB (mounted at
// /data and read back before main runs; web/pre.js writes it back after every change), the
// assets are the page's packed files under /assets, and the browser's timer drives the frames.
// The page reaches the control commands through fp_control (fruitplay.control in JavaScript).
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "app/AppDelegate.h"
#include "app/InterfaceLanguage.h"
#include "engine/automation/ControlInterpreter.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Platform.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "shell/LoadingSence.h"

namespace {

constexpr const char* kAssetsDir = "/assets";
constexpr const char* kDataDir = "/data";

// Alive for the page's life: the browser's loop goes on after fp_start returns.
AppDelegate* app = nullptr;
engine::HeadlessDriver* controlDriver = nullptr;
engine::ControlInterpreter* interpreter = nullptr;

} // namespace

// Called by main once the saved data is back from IndexedDB. The browser build lists all
// seven games; the page's ?games=N lists fewer (1 to 7). The interface speaks the page's ?lang=
// (zh or en), else the browser's language as the desktop follows the locale.
extern "C" EMSCRIPTEN_KEEPALIVE int fp_start(int games, const char* lang, const char* browserLanguage) {
    if (app) return 0;
    LoadingSence::objNum = games >= 1 && games <= 7 ? games : 7;
    InterfaceLanguage::Language language = InterfaceLanguage::fromLocaleName(browserLanguage ? browserLanguage : "");
    if (lang && *lang) InterfaceLanguage::fromCode(lang, language);
    InterfaceLanguage::set(language);
    if (!engine::FileUtils::getInstance()->setWritablePath(kDataDir)) {
        engine::log("main", "the data directory %s is not writable", kDataDir);
        return 1;
    }
    ::setenv("SDL_VIDEODRIVER", "emscripten", 1);
    engine::PlatformOptions p;
    p.headless = false;
    engine::PlatformError error;
    if (!engine::Platform::setup(p, &error)) {
        engine::log("main", "cannot start: %s", error.detail.c_str());
        return 1;
    }
    engine::log("main", "fruitplay %s starting in the browser, %d games", FRUITPLAY_VERSION, LoadingSence::objNum);
    engine::FileUtils::getInstance()->setSearchPaths({kAssetsDir});
    engine::Settings::getInstance()->open(engine::FileUtils::getInstance()->getWritablePath() + "settings.txt");
    app = new AppDelegate;
    return app->run();
}

// One control command line; the reply is the same JSON line --control answers. The pointer
// stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fp_control(const char* line) {
    static std::string reply;
    if (!app) return R"({"ok":false,"error":"the program has not started","events":[]})";
    if (!controlDriver) {
        engine::HeadlessDriver::Options options;
        options.attach = true;
        controlDriver = new engine::HeadlessDriver(options);
        interpreter = new engine::ControlInterpreter(*controlDriver);
    }
    reply = interpreter->execute(line ? line : "");
    return reply.c_str();
}

// web/pre.js has read /data back from IndexedDB before main runs.
int main() {
    EM_ASM({
        var query = new URLSearchParams(location.search);
        var games = parseInt(query.get("games") || "7", 10);
        Module.ccall("fp_start", "number", ["number", "string", "string"],
                     [isNaN(games) ? 7 : games, query.get("lang") || "", navigator.language || ""]);
    });
    return 0;
}
