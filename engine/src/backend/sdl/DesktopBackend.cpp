#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <vector>

#include "backend/Backend.h"
#include "backend/sdl/DesktopInput.h"
#include "backend/sdl/MixerAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/TextInput.h"
#include "engine/core/Touch.h"
#include "engine/services/Audio.h"
#include "engine/services/Log.h"
#include "render/SdlRenderer.h"

namespace engine {

namespace {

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

// A resizable window with real input and sound. Scenes keep the size the window had when they
// were laid out: each frame is drawn at that size and stretched over the window as it is now.
class DesktopBackend final : public Backend {
public:
    explicit DesktopBackend(const PlatformOptions& options)
        : Backend(options), input_(Size(static_cast<float>(options.width), static_cast<float>(options.height))) {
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
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("desktop", "cannot start SDL video: %s", SDL_GetError());
            return false;
        }
        videoUp_ = true;
        const int w = std::max(1, options_.width), h = std::max(1, options_.height);
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {
            log("desktop", "cannot open a window: %s", SDL_GetError());
            return false;
        }
        SDL_Renderer* sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!sdl) sdl = SDL_CreateRenderer(window_, -1, 0);
        if (!sdl) {
            log("desktop", "cannot draw into the window: %s", SDL_GetError());
            return false;
        }
        // In step with the display where the renderer offers it (a renderer that does not simply
        // says no); the frame loop keeps its own beat.
        SDL_RenderSetVSync(sdl, 1);
        renderer_ = std::make_unique<SdlRenderer>(sdl, Size(static_cast<float>(w), static_cast<float>(h)), true);
        Director::getInstance()->setRenderer(renderer_.get());
        SDL_StopTextInput();   // on until an edit box asks for it

        if (auto device = MixerAudioDevice::create()) {
            Audio::getInstance()->setDevice(std::move(device));
            audio_ = true;
        }
        return true;
    }

    bool hasSurface() const override { return renderer_ != nullptr; }
    Size surfaceSize() const override {
        return Size(static_cast<float>(options_.width), static_cast<float>(options_.height));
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
        Director* director = Director::getInstance();
        double last = monotonicSeconds();
        double due = last;   // when the next frame is
        SDL_Event event;
        while (!director->hasEnded()) {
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
                continue;
            }
            // Asleep until the next frame or the next input, whichever comes first.
            const int wait = static_cast<int>(std::ceil((due - now) * 1000.0));
            if (SDL_WaitEventTimeout(&event, std::max(1, wait))) handle(event, app);
        }
        return 0;
    }

private:
    void handle(const SDL_Event& event, Application& app) {
        if (uncoversOrResizes(event) && renderer_) renderer_->invalidate();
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
            const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        }
        case Kind::Quit:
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
    bool audio_ = false;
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
