#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "backend/Backend.h"
#include "backend/sdl/DesktopInput.h"
#include "backend/sdl/DisplayLoss.h"
#include "backend/sdl/MixerAudioDevice.h"
#include "backend/sdl/X11Window.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Platform.h"
#include "engine/core/TextInput.h"
#include "engine/core/Touch.h"
#include "engine/services/Audio.h"
#include "engine/services/Log.h"
#include "render/SdlRenderer.h"

namespace engine {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Events after which the window's picture must be drawn again even if the scene did not change.
bool uncoversOrResizes(const SDL_Event& event) {
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) return true;
    if (event.type != SDL_WINDOWEVENT) return false;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        return true;
    default:
        return false;
    }
}

// Whether a Wayland compositor listens where WAYLAND_DISPLAY points: the name itself when it is
// a path, else a name in XDG_RUNTIME_DIR.
bool waylandSocketExists(const std::string& display) {
    std::string path = display;
    if (display.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = runtime + "/" + display;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// SDL's video drivers that open no window anyone can see.
bool showsNothing(const std::string& driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// A resizable window with real input and sound. The scenes' design frame is drawn into it at the
// window's resolution, scaled uniformly and centred (the renderer's letterbox), and input is
// mapped back through the same letterbox, however the window is resized or made full screen.
class DesktopBackend final : public Backend {
public:
    explicit DesktopBackend(const PlatformOptions& options) : Backend(options), input_(designSize()) {
        start_ = SDL_GetPerformanceCounter();
    }

    ~DesktopBackend() override {
        for (auto& entry : touches_) entry.second->release();
        Director* director = Director::getInstance();
        if (renderer_ && director->getRenderer() == renderer_.get()) director->setRenderer(nullptr);
        renderer_.reset();
        if (window_) SDL_DestroyWindow(window_);
        if (audio_) Audio::getInstance()->setDevice(nullptr);   // the mixer goes before SDL does
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool createSurface() override {
        if (renderer_) return true;
        if (!openVideo()) return false;
        videoUp_ = true;
        if (std::string(SDL_GetCurrentVideoDriver()) == "x11") endAtOnceIfTheDisplayGoes(options_.title);
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        int w = std::max(1, options_.width), h = std::max(1, options_.height);
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_Rect screen;
        if (options_.lockFullscreen && SDL_GetDisplayBounds(0, &screen) == 0) {
            // Already the screen's size and borderless, so it covers the screen also where no
            // window manager makes it full screen (a kiosk X session often has none).
            x = screen.x;
            y = screen.y;
            w = screen.w;
            h = screen.h;
            flags = (flags & ~SDL_WINDOW_RESIZABLE) | SDL_WINDOW_BORDERLESS;
        }
        // The kiosk takes the keyboard while it has the focus, so the window manager's own keys
        // (show the desktop, its menus, switching windows) do not reach past it.
        if (options_.lockFullscreen) SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
        window_ = SDL_CreateWindow(options_.title.c_str(), x, y, w, h, flags);
        if (!window_) {
            log("desktop", "cannot open a window: %s", SDL_GetError());
            return false;
        }
        if (options_.lockFullscreen) SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
        // With SDL's software renderer, X11's own shared-memory window surface, not one SDL keeps
        // in an OpenGL texture (on a machine without a GPU driver, a software rasteriser redrawing
        // the whole window for every frame shown): only its changed rectangles are sent.
        if (std::string(SDL_GetCurrentVideoDriver()) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Renderer* sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!sdl) sdl = SDL_CreateRenderer(window_, -1, 0);
        if (!sdl) {
            log("desktop", "cannot draw into the window: %s", SDL_GetError());
            return false;
        }
        // In step with the display where the renderer offers it (a renderer that does not simply
        // says no); the frame loop keeps its own beat.
        SDL_RenderSetVSync(sdl, 1);
        renderer_ = std::make_unique<SdlRenderer>(sdl, designSize(), true, options_.barColor);
        Director::getInstance()->setRenderer(renderer_.get());
        SDL_StopTextInput();   // on until an edit box asks for it
        return true;
    }

    std::string displayProblem() const override { return displayProblem_; }
    bool hasSurface() const override { return renderer_ != nullptr; }
    Size surfaceSize() const override {
        int w = options_.width, h = options_.height;
        if (window_) SDL_GetWindowSize(window_, &w, &h);
        return Size(static_cast<float>(w), static_cast<float>(h));
    }
    Renderer* renderer() override { return renderer_.get(); }

    std::int64_t epochSeconds() const override { return static_cast<std::int64_t>(std::time(nullptr)); }
    double monotonicSeconds() const override {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void setTextInputActive(bool active) override {
        if (active) SDL_StartTextInput();
        else SDL_StopTextInput();
    }

    bool writeScreenshot(const std::string& pngPath) override { return renderer_ && renderer_->writePng(pngPath); }

    int runLoop(Application& app) override {
#ifdef __EMSCRIPTEN__
        // In a browser the page owns the loop: its timer calls browserFrame at the Director's
        // rate, and this returns at once (the application lives on after it).
        app_ = &app;
        lastFrame_ = monotonicSeconds();
        const double interval = Director::getInstance()->getAnimationInterval();
        const int fps = interval > 0 ? static_cast<int>(std::lround(1.0 / interval)) : 40;
        emscripten_set_main_loop_arg([](void* self) { static_cast<DesktopBackend*>(self)->browserFrame(); }, this, fps, 0);
        return 0;
#endif
        Director* director = Director::getInstance();
        double last = monotonicSeconds();
        double due = last;   // when the next frame is
        SDL_Event event;
        while (!director->hasEnded()) {
            if (Platform::takeShowWindowRequest()) showWindow();
            if (options_.lockFullscreen && monotonicSeconds() >= nextKioskCheck_) {
                nextKioskCheck_ = monotonicSeconds() + 0.25;
                keepKioskInFront();
            }
            if (!director->isAnimating()) {
                // Stopped (in the background): sleep until something happens.
                if (SDL_WaitEventTimeout(&event, 100)) handle(event, app);
                while (SDL_PollEvent(&event)) handle(event, app);
                last = due = monotonicSeconds();
                continue;
            }
            while (SDL_PollEvent(&event)) handle(event, app);
            if (director->hasEnded()) break;
            const double interval = director->getAnimationInterval();
            const double now = monotonicSeconds();
            if (now >= due) {
                // Frames keep a steady beat; after a stall the beat starts again from now.
                due = now - due >= interval ? now + interval : due + interval;
                const double elapsed = now - last;
                last = now;
                // A long stall (a dragged window) is not replayed as one huge step.
                director->mainLoop(std::min(elapsed, 0.25));
                // The sound device opens once the first frame is shown (opening it can take a
                // while; the effects asked for meanwhile are preloaded into it then).
                if (!audioTried_ && renderer_ && renderer_->framesDrawn() > 0) openAudio();
                continue;
            }
            // Asleep until the next frame or the next input, whichever comes first.
            const int wait = static_cast<int>(std::ceil((due - now) * 1000.0));
            if (SDL_WaitEventTimeout(&event, std::max(1, wait))) handle(event, app);
        }
        return 0;
    }

private:
    // Shows the window again, restored and in front (a second start asked for it, or the kiosk
    // window was hidden).
    void showWindow() {
        if (!window_) return;
        // On X11 SDL would wait for the window to be mapped, for ever if the window manager
        // keeps it hidden ("show the desktop"), and it does not undo that: the window manager
        // is asked directly instead.
        if (x11BringToFront(window_)) return;
        const Uint32 flags = SDL_GetWindowFlags(window_);
        if (flags & SDL_WINDOW_HIDDEN) SDL_ShowWindow(window_);
        if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }

    // The kiosk window never stays minimised, hidden or out of full screen: a child would be
    // left with the desktop and its menus.
    void keepKioskInFront() {
        if (!window_ || !options_.lockFullscreen) return;
        const Uint32 flags = SDL_GetWindowFlags(window_);
        const bool onX11 = std::string(SDL_GetCurrentVideoDriver()) == "x11";
        const bool shown = onX11 ? x11IsShown(window_) : !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
        if (!shown) showWindow();
        if (onX11) {
            // Only a window manager makes a window full screen: once one has, it must stay so.
            const bool full = x11IsFullscreen(window_);
            if (full) kioskWasFullscreen_ = true;
            else if (kioskWasFullscreen_ && shown) x11RequestFullscreen(window_);
        } else if (!(flags & SDL_WINDOW_FULLSCREEN)) {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }

#ifdef __EMSCRIPTEN__
    // One turn of the browser's loop: the input since the last turn, then a frame.
    void browserFrame() {
        Director* director = Director::getInstance();
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event, *app_);
        if (director->hasEnded()) {
            // A page cannot close itself: it offers to start again.
            emscripten_cancel_main_loop();
            EM_ASM({ if (Module.fruitplayEnded) Module.fruitplayEnded(); });
            return;
        }
        const double now = monotonicSeconds();
        const double elapsed = now - lastFrame_;
        lastFrame_ = now;
        if (director->isAnimating()) director->mainLoop(std::min(elapsed, 0.25));
    }
    Application* app_ = nullptr;
    double lastFrame_ = 0;
#endif

    void openAudio() {
        audioTried_ = true;
        if (auto device = MixerAudioDevice::create()) {
            Audio::getInstance()->setDevice(std::move(device));
            audio_ = true;
        }
    }

    // Starts SDL video on a display that shows the window. The user's SDL_VIDEODRIVER is taken
    // as given; otherwise only the drivers whose display the environment names are tried, so
    // SDL never falls back to one that shows nothing and the program would run unseen.
    bool openVideo() {
        const std::string chosen = environment("SDL_VIDEODRIVER");
        const std::string x11 = environment("DISPLAY");
        std::string wayland = environment("WAYLAND_DISPLAY");
        if (chosen.empty()) {
            // A Wayland display with no compositor behind it is not tried: the Wayland library
            // would write lines of its own about it.
            std::string noCompositor;
            if (!wayland.empty() && !waylandSocketExists(wayland)) {
                noCompositor = "no Wayland compositor at WAYLAND_DISPLAY=" + wayland;
                wayland.clear();
            }
            std::string drivers;
            if (!x11.empty()) drivers = "x11";
            if (!wayland.empty()) drivers += drivers.empty() ? "wayland" : ",wayland";
            if (drivers.empty()) {
                displayProblem_ = noCompositor.empty() ? "DISPLAY and WAYLAND_DISPLAY are not set" : noCompositor;
                return false;
            }
            SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        }
        // The close button comes as a close request of its own; SDL_QUIT then means a signal.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (!chosen.empty()) {
                displayProblem_ = "SDL's " + chosen + " video driver did not start: " + SDL_GetError();
            } else {
                displayProblem_ = "cannot reach";
                if (!x11.empty()) displayProblem_ += " DISPLAY=" + x11;
                if (!wayland.empty()) displayProblem_ += (x11.empty() ? " WAYLAND_DISPLAY=" : " or WAYLAND_DISPLAY=") + wayland;
            }
            return false;
        }
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (showsNothing(driver) && driver != chosen) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            displayProblem_ = "SDL fell back to its " + driver + " video driver, which shows nothing";
            return false;
        }
        return true;
    }

    void handle(const SDL_Event& event, Application& app) {
        if (uncoversOrResizes(event) && renderer_) renderer_->invalidate();
        if (options_.lockFullscreen && event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN))
            nextKioskCheck_ = 0;   // at once, not at the next check
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        actions_.clear();
        input_.translate(event, Size(static_cast<float>(ww), static_cast<float>(wh)), TextInput::isActive(), actions_);
        for (const InputAction& a : actions_) apply(a, app);
    }

    void apply(const InputAction& a, Application& app) {
        Director* director = Director::getInstance();
        EventDispatcher* dispatcher = director->getEventDispatcher();
        using Kind = InputAction::Kind;
        switch (a.kind) {
        case Kind::TouchBegan: {
            auto* touch = new Touch();
            touch->begin(a.touchId, a.location);
            touches_[a.touchId] = touch;
            if (dispatcher) dispatcher->dispatchTouchBegan(touch);
            break;
        }
        case Kind::TouchMoved:
        case Kind::TouchEnded:
        case Kind::TouchCancelled: {
            auto it = touches_.find(a.touchId);
            if (it == touches_.end()) break;
            Touch* touch = it->second;
            touch->moveTo(a.location);
            if (dispatcher) {
                if (a.kind == Kind::TouchMoved) dispatcher->dispatchTouchMoved(touch);
                else if (a.kind == Kind::TouchEnded) dispatcher->dispatchTouchEnded(touch);
                else dispatcher->dispatchTouchCancelled(touch);
            }
            if (a.kind != Kind::TouchMoved) {
                touches_.erase(it);
                touch->release();
            }
            break;
        }
        case Kind::KeyPressed:
            if (dispatcher) dispatcher->dispatchKeyPressed(a.key);
            break;
        case Kind::KeyReleased:
            if (dispatcher) dispatcher->dispatchKeyReleased(a.key);
            break;
        case Kind::Text:
            TextInput::deliver(a.text);
            break;
        case Kind::ToggleFullscreen: {
            if (options_.lockFullscreen) break;
            const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        }
        case Kind::CloseRequest:
            app.applicationCloseRequested();
            break;
        case Kind::Quit:   // SIGTERM, SIGINT: at once, whatever is shown
            director->end();
            break;
        case Kind::EnterBackground:
            app.applicationDidEnterBackground();
            break;
        case Kind::EnterForeground:
            app.applicationWillEnterForeground();
            break;
        }
    }

    bool videoUp_ = false;
    double nextKioskCheck_ = 0;
    bool kioskWasFullscreen_ = false;
    std::string displayProblem_;
    bool audio_ = false;
    bool audioTried_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    Uint64 start_ = 0;
    InputMapper input_;
    std::vector<InputAction> actions_;
    std::map<int, Touch*> touches_;
};

} // namespace

std::unique_ptr<Backend> createDesktopBackend(const PlatformOptions& options) {
    return std::make_unique<DesktopBackend>(options);
}

} // namespace engine
