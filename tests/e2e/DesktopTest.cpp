// The real fruitplay window on an X server of the test's own (Xvfb): starting without a display,
// losing the display, signals, the close button, the kiosk mode, the letterbox of a real window
// and one program per data directory. Sound is forced through ALSA with an empty configuration,
// so there is never a sound device and the ALSA library would complain if it were let.
//
// Every step waits for what it needs to see (the window mapped, a file written, the process
// ended) with deadlines far beyond any normal run, so a loaded or slow machine only makes the
// tests slower; no test measures how fast anything happens.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "Session.h"

using namespace e2e;
using Clock = std::chrono::steady_clock;

namespace {

long elapsedMs(Clock::time_point since) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Generous: a deadline is a hang guard, not a measure of speed.
constexpr int kDeadlineMs = 60000;

// Polls `condition` until it holds or `timeoutMs` has passed; whether it held.
template <class Condition>
bool eventually(Condition condition, int timeoutMs = kDeadlineMs) {
    const auto start = Clock::now();
    for (;;) {
        if (condition()) return true;
        if (elapsedMs(start) >= timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

long countLines(const std::string& text, const std::string& part) {
    auto lines = linesOf(text);
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Xvfb on a display number it picks itself (-displayfd), gone at the end of the test.
class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, STDOUT_FILENO);
                ::dup2(null, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, kDeadlineMs) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() { stop(SIGTERM); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    void stop(int sig) {
        if (pid_ <= 0) return;
        ::kill(pid_, sig);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A connection to the test's X server for looking at and poking the window.
class XClient {
public:
    // Windows may come and go while the tree is walked: their errors are not the test's end.
    explicit XClient(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XClient() {
        if (d_) XCloseDisplay(d_);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // The program's mapped window, waited for (a hang guard, not a measure of speed). SDL may
    // make its window again for the renderer it picks, so it counts once it stays the same.
    std::optional<Window> waitForWindow(const std::string& title, int timeoutMs = kDeadlineMs) {
        const auto start = Clock::now();
        std::optional<Window> seen;
        int steady = 0;
        while (d_ && elapsedMs(start) < timeoutMs) {
            auto w = find(DefaultRootWindow(d_), title);
            steady = w && w == seen ? steady + 1 : 0;
            seen = w;
            if (steady >= 5) return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    // What the window shows at (x, y) of its own: red, green, blue.
    std::array<int, 3> pixel(Window w, int x, int y) {
        XImage* image = XGetImage(d_, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return {-1, -1, -1};
        const unsigned long v = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    }

    std::pair<int, int> size(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(d_, w, &a);
        return {a.width, a.height};
    }

    // Mapped and not minimised, as the window manager keeps it.
    bool shown(Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable && !hasState(w, "_NET_WM_STATE_HIDDEN");
    }

    // The window manager lists `state` ("_NET_WM_STATE_FULLSCREEN") for the window.
    bool hasState(Window w, const char* state) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(d_, w, XInternAtom(d_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success && data && format == 32) {
            const Atom wanted = XInternAtom(d_, state, False);
            for (unsigned long i = 0; i < count; ++i) found = found || reinterpret_cast<Atom*>(data)[i] == wanted;
        }
        if (data) XFree(data);
        return found;
    }

    // What a pager or a user's key does: asks the window manager to take full screen away.
    void leaveFullscreen(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d_, "_NET_WM_STATE", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 0;   // remove
        e.xclient.data.l[1] = static_cast<long>(XInternAtom(d_, "_NET_WM_STATE_FULLSCREEN", False));
        e.xclient.data.l[3] = 2;
        XSendEvent(d_, DefaultRootWindow(d_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(d_);
    }

    // Another program destroys the window under its owner.
    void destroy(Window w) {
        XDestroyWindow(d_, w);
        XSync(d_, False);
    }

    // What a window manager sends when the window's close button is pressed.
    void requestClose(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d_, w, False, NoEventMask, &e);
        XFlush(d_);
    }

private:
    std::optional<Window> find(Window w, const std::string& title) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable) {
            char* name = nullptr;
            if (XFetchName(d_, w, &name) && name) {
                const bool match = title == name;
                XFree(name);
                if (match) return w;
            }
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d_, w, &root, &parent, &children, &count)) return std::nullopt;
        std::optional<Window> found;
        for (unsigned i = 0; i < count && !found; ++i) found = find(children[i], title);
        if (children) XFree(children);
        return found;
    }

    Display* d_;
};

// openbox on the test's X server, for what only a window manager does (minimising, showing the
// desktop, full screen); the tests that need one skip without it.
class WindowManager {
public:
    explicit WindowManager(const XServer& x) {
        if (::system("command -v openbox >/dev/null 2>&1") != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("DISPLAY", x.display().c_str(), 1);
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, STDOUT_FILENO);
                ::dup2(null, STDERR_FILENO);
            }
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Running once it has claimed the screen (the EWMH check window on the root).
        Display* d = XOpenDisplay(x.display().c_str());
        if (!d) return;
        const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        running_ = eventually([&] {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format, &count,
                               &after, &data);
            if (data) XFree(data);
            return count == 1;
        });
        XCloseDisplay(d);
    }
    ~WindowManager() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool running() const { return running_; }

private:
    pid_t pid_ = -1;
    bool running_ = false;
};

// xdotool with the test's display.
void xdotool(const std::string& display, const std::string& args) {
    const std::string command = "DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The window, on the test's X server, with sound forced through a soundless ALSA and a data
// directory whose first-start dialog was already answered (so the menu's own buttons work).
class DesktopRun {
public:
    // `dataDir` given: that directory as it is (another run's); else one of its own.
    DesktopRun(const XServer& x, std::vector<std::string> extraArgs = {}, std::string dataDir = "") {
        const std::string data = dataDir.empty() ? dir.file("data") : dataDir;
        if (dataDir.empty()) {
            ChildProcess setup(FRUITPLAY_BINARY, {"--headless", "--control", "--data", data}, dir.file("setup.txt"));
            setup.send("set appUseTime_new 1");
            setup.closeInput();
            setup.readRest();
            setup.wait();
        }
        std::ofstream(dir.file("empty-alsa.conf")).flush();
        std::vector<std::string> args = {"--data", data};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<std::string> environment = {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                                "SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + dir.file("empty-alsa.conf")};
        // Under AddressSanitizer: Mesa's software GL driver, which SDL unloads with the window,
        // leaves allocations LeakSanitizer can no longer name (so no suppression can match
        // them). Leaks of the window code are looked for by the in-process backend tests.
        if (const char* asan = std::getenv("ASAN_OPTIONS")) environment.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
        process = std::make_unique<ChildProcess>(FRUITPLAY_BINARY, args, dir.file("stderr.txt"), environment);
        process->closeInput();
    }

    // The main menu was built (it counts the start in the settings file).
    bool menuBuilt() {
        return eventually([&] { return readText(dataDir() + "/settings.txt").find("appUseTime_new=2\n") != std::string::npos; });
    }
    std::string dataDir() const { return dir.file("data"); }

    // The lines the program wrote on stderr, checked for what every run must show: the start
    // line, one line about the missing sound device and nothing from the ALSA library.
    std::string stderrChecked() {
        const std::string err = process->stderrText();
        EXPECT_EQ(countLines(err, "starting in a window"), 1) << err;
        EXPECT_EQ(countLines(err, "Audio: no audio device; running silent"), 1) << err;
        EXPECT_EQ(countLines(err, "ALSA"), 0) << err;
        return err;
    }

    TempDir dir;
    std::unique_ptr<ChildProcess> process;
};

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.ok()) << "Xvfb did not start (scripts/install-deps.sh installs it)"; }
    XServer x;
};

} // namespace

// Without a display to show it on, the window ends at once with one line that says so and how
// to run without one.
TEST(Desktop, NoDisplayEndsAtOnceWithOneLineAndCode2) {
    TempDir dir;
    const std::vector<std::vector<std::string>> environments = {
        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},                          // e.g. over ssh
        {"DISPLAY=:4999", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},                   // a display that is not there
        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11,offscreen"},            // SDL's fall-back shows nothing
        {"DISPLAY", "WAYLAND_DISPLAY=wayland-99", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},   // no compositor
        {"DISPLAY", "WAYLAND_DISPLAY=wayland-99", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=" + dir.file("")},
    };
    for (const auto& environment : environments) {
        SCOPED_TRACE(environment[0] + " " + environment[1] + " " + environment[2]);
        ChildProcess p(FRUITPLAY_BINARY, {"--data", dir.file("data")}, dir.file("stderr.txt"), environment);
        p.closeInput();
        auto code = p.waitFor(kDeadlineMs);
        ASSERT_TRUE(code) << "still running";
        EXPECT_EQ(*code, 2);
        const std::string err = p.stderrText();
        ASSERT_EQ(linesOf(err).size(), 1u) << err;
        EXPECT_NE(err.find("no display"), std::string::npos) << err;
        EXPECT_NE(err.find("--headless --control"), std::string::npos) << err;
    }
}

// The X server goes away under the running window: the program ends, non-zero, with one line,
// and leaves the settings as they were.
TEST_F(DesktopTest, LosingTheDisplayEndsTheProgramWithOneLine) {
    DesktopRun run(x);
    {
        XClient client(x.display());   // gone before the server is
        ASSERT_TRUE(client.waitForWindow("fruitplay")) << run.process->stderrText();
    }
    ASSERT_TRUE(run.menuBuilt()) << run.process->stderrText();
    x.stop(SIGKILL);
    auto code = run.process->waitFor(kDeadlineMs);
    ASSERT_TRUE(code) << "still running after the display went away";
    EXPECT_NE(*code, 0);
    const std::string err = run.stderrChecked();
    EXPECT_EQ(countLines(err, "connection to the display was lost"), 1) << err;
    EXPECT_EQ(linesOf(err).size(), 3u) << err;

    // What the menu wrote is still there for the next start.
    ChildProcess look(FRUITPLAY_BINARY, {"--headless", "--control", "--data", run.dir.file("data")},
                      run.dir.file("look.txt"));
    look.send("settings");
    auto line = look.readLine();
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("\"appUseTime_new\":2"), std::string::npos) << *line;
}

// SIGTERM and SIGINT end the window at once and cleanly; so does the window's close button.
TEST_F(DesktopTest, SignalsAndTheCloseButtonEndTheWindowWithCode0) {
    for (int how : {SIGTERM, SIGINT, 0}) {
        SCOPED_TRACE(how == 0 ? "close button" : how == SIGTERM ? "SIGTERM" : "SIGINT");
        DesktopRun run(x);
        XClient client(x.display());
        auto window = client.waitForWindow("fruitplay");
        ASSERT_TRUE(window) << run.process->stderrText();
        ASSERT_TRUE(run.menuBuilt()) << run.process->stderrText();
        if (how) run.process->signal(how);
        else client.requestClose(*window);
        auto code = run.process->waitFor(kDeadlineMs);
        ASSERT_TRUE(code) << "still running";
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(linesOf(run.stderrChecked()).size(), 2u);
    }
}

// A 600 × 600 window: the frame is 600 × 360 between bars of 120 above and below. The exit
// button sits at (564, 156) of the window; stretched, it would have been at (564, 60), which is
// now a bar, and a click there does nothing.
TEST_F(DesktopTest, TheWindowShowsTheFrameBetweenBarsAndAClickOnABarDoesNothing) {
    DesktopRun run(x, {"--window", "600x600"});
    XClient client(x.display());
    auto window = client.waitForWindow("fruitplay");
    ASSERT_TRUE(window) << run.process->stderrText();
    ASSERT_TRUE(run.menuBuilt()) << run.process->stderrText();
    EXPECT_EQ(client.size(*window), (std::pair<int, int>{600, 600}));
    const std::array<int, 3> bar{38, 54, 77};
    EXPECT_TRUE(eventually([&] { return client.pixel(*window, 300, 20) == bar; })) << "no bar drawn";
    EXPECT_EQ(client.pixel(*window, 300, 590), bar);
    EXPECT_NE(client.pixel(*window, 300, 300), bar);

    const std::string id = std::to_string(*window);
    xdotool(x.display(), "mousemove --window " + id + " 564 60 click 1");
    EXPECT_FALSE(run.process->waitFor(700)) << "a click on a bar ended the program";
    xdotool(x.display(), "mousemove --window " + id + " 564 156 click 1");
    auto code = run.process->waitFor(kDeadlineMs);
    ASSERT_TRUE(code) << "the exit button did not end the program";
    EXPECT_EQ(*code, 0);
    run.stderrChecked();
}

// The kiosk mode: the window covers the screen, and neither the back key nor the close button
// end it (they bring up the parent gate); a signal still ends it at once.
TEST_F(DesktopTest, KioskCoversTheScreenAndAsksBeforeClosing) {
    DesktopRun run(x, {"--kiosk"});
    XClient client(x.display());
    auto window = client.waitForWindow("fruitplay");
    ASSERT_TRUE(window) << run.process->stderrText();
    ASSERT_TRUE(run.menuBuilt()) << run.process->stderrText();
    EXPECT_TRUE(eventually([&] { return client.size(*window) == std::pair<int, int>{1024, 768}; }));

    const std::string id = std::to_string(*window);
    xdotool(x.display(), "mousemove --window " + id + " 10 10");
    xdotool(x.display(), "key Escape");
    client.requestClose(*window);
    xdotool(x.display(), "key F11");
    EXPECT_FALSE(run.process->waitFor(1000)) << "the kiosk ended without the parent gate";
    EXPECT_EQ(client.size(*window), (std::pair<int, int>{1024, 768})) << "F11 left full screen";

    run.process->signal(SIGTERM);
    auto code = run.process->waitFor(kDeadlineMs);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
    run.stderrChecked();
}

// Another program destroys the window: one line, as when the display goes, not Xlib's report.
TEST_F(DesktopTest, AWindowDestroyedByAnotherProgramEndsItWithOneLine) {
    DesktopRun run(x);
    XClient client(x.display());
    auto window = client.waitForWindow("fruitplay");
    ASSERT_TRUE(window) << run.process->stderrText();
    ASSERT_TRUE(run.menuBuilt()) << run.process->stderrText();
    client.destroy(*window);
    auto code = run.process->waitFor(kDeadlineMs);
    ASSERT_TRUE(code) << "still running without its window";
    EXPECT_EQ(*code, 1);
    const std::string err = run.stderrChecked();
    EXPECT_EQ(countLines(err, "the window was destroyed by another program"), 1) << err;
    EXPECT_EQ(linesOf(err).size(), 3u) << err;
}

// One program per data directory. A second window start brings the first's window back from
// being minimised or from "show the desktop" and ends; a second headless run, or a window start
// while a headless run holds the directory, ends with code 2 and one line.
TEST_F(DesktopTest, ASecondStartOnTheSameDataDirectoryShowsTheFirstWindowOrEndsWithOneLine) {
    WindowManager wm(x);
    if (!wm.running()) GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";
    DesktopRun first(x);
    XClient client(x.display());
    auto window = client.waitForWindow("fruitplay");
    ASSERT_TRUE(window) << first.process->stderrText();
    ASSERT_TRUE(first.menuBuilt()) << first.process->stderrText();

    const std::vector<std::pair<std::string, std::string>> hideBy = {
        {"minimised", "windowminimize " + std::to_string(*window)}, {"the desktop shown", "key super+d"}};
    for (const auto& [what, how] : hideBy) {
        SCOPED_TRACE(what);
        xdotool(x.display(), how);
        ASSERT_TRUE(eventually([&] { return !client.shown(*window); })) << "the window manager did not hide it";
        DesktopRun second(x, {}, first.dataDir());
        auto code = second.process->waitFor(kDeadlineMs);
        ASSERT_TRUE(code) << "the second start is still running";
        EXPECT_EQ(*code, 0);
        const std::string err = second.process->stderrText();
        EXPECT_EQ(linesOf(err).size(), 1u) << err;
        EXPECT_NE(err.find("brought its window to the front"), std::string::npos) << err;
        EXPECT_TRUE(eventually([&] { return client.shown(*window); })) << "the first window stayed hidden";
    }

    // A headless run on the directory the window holds.
    {
        ChildProcess headless(FRUITPLAY_BINARY, {"--headless", "--control", "--data", first.dataDir()},
                              first.dir.file("headless.txt"));
        headless.closeInput();
        auto code = headless.waitFor(kDeadlineMs);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, 2);
        const std::string err = headless.stderrText();
        EXPECT_EQ(linesOf(err).size(), 1u) << err;
        EXPECT_NE(err.find("is running on " + first.dataDir()), std::string::npos) << err;
    }
    first.process->signal(SIGTERM);
    ASSERT_TRUE(first.process->waitFor(kDeadlineMs));

    // A window start on the directory a headless run holds: nothing to show, one line.
    ChildProcess headless(FRUITPLAY_BINARY, {"--headless", "--control", "--data", first.dataDir()},
                          first.dir.file("headless2.txt"));
    ASSERT_TRUE(headless.send("scene"));
    ASSERT_TRUE(headless.readLine(kDeadlineMs)) << headless.stderrText();
    DesktopRun second(x, {}, first.dataDir());
    auto code = second.process->waitFor(kDeadlineMs);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 2);
    const std::string err = second.process->stderrText();
    EXPECT_EQ(linesOf(err).size(), 1u) << err;
    EXPECT_NE(err.find("is running on " + first.dataDir()), std::string::npos) << err;
    EXPECT_TRUE(headless.send("quit"));
    EXPECT_EQ(headless.waitFor(kDeadlineMs), std::optional<int>(0));
}

// The kiosk window comes back at once when it is minimised, hidden by "show the desktop" or
// taken out of full screen: the child is never left with the desktop and its menus.
TEST_F(DesktopTest, TheKioskWindowComesBackWhenHiddenOrOutOfFullScreen) {
    WindowManager wm(x);
    if (!wm.running()) GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";
    DesktopRun run(x, {"--kiosk"});
    XClient client(x.display());
    auto window = client.waitForWindow("fruitplay");
    ASSERT_TRUE(window) << run.process->stderrText();
    ASSERT_TRUE(run.menuBuilt()) << run.process->stderrText();
    ASSERT_TRUE(eventually([&] { return client.hasState(*window, "_NET_WM_STATE_FULLSCREEN"); }));

    xdotool(x.display(), "windowminimize " + std::to_string(*window));
    EXPECT_TRUE(eventually([&] { return client.shown(*window); })) << "stayed minimised";
    xdotool(x.display(), "key super+d");
    EXPECT_TRUE(eventually([&] { return client.shown(*window); })) << "stayed behind the desktop";
    client.leaveFullscreen(*window);
    EXPECT_TRUE(eventually([&] { return client.hasState(*window, "_NET_WM_STATE_FULLSCREEN"); }))
        << "stayed out of full screen";
    EXPECT_FALSE(run.process->waitFor(0));
    run.process->signal(SIGTERM);
    EXPECT_EQ(run.process->waitFor(kDeadlineMs), std::optional<int>(0));
}
