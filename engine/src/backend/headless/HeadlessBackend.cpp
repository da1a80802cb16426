#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "backend/Backend.h"
#include "engine/core/Director.h"
#include "engine/services/Log.h"
#include "render/SdlRenderer.h"

namespace engine {

namespace {

// No window: frames are drawn by SDL's software renderer into an off-screen surface of the
// window's size (the design frame fitted into it, as on the desktop), and the clock is virtual —
// it moves only when the driver runs frames.
class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const PlatformOptions& options) : Backend(options) {
        // Nothing here needs a display; keep SDL away from any real one.
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        videoUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!videoUp_) log("headless", "SDL video (dummy) did not start: %s", SDL_GetError());
    }

    ~HeadlessBackend() override {
        Director* director = Director::getInstance();
        if (renderer_ && director->getRenderer() == renderer_.get()) director->setRenderer(nullptr);
        renderer_.reset();
        if (surface_) SDL_FreeSurface(surface_);
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool createSurface() override {
        if (renderer_) return true;
        const int w = std::max(1, options_.width), h = std::max(1, options_.height);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!sdl) {
            log("headless", "cannot create the off-screen surface: %s", SDL_GetError());
            if (surface_) SDL_FreeSurface(surface_);
            surface_ = nullptr;
            return false;
        }
        renderer_ = std::make_unique<SdlRenderer>(sdl, designSize(), false, options_.barColor);
        renderer_->beginFrame();   // a black picture until the first frame is drawn
        renderer_->endFrame();
        Director::getInstance()->setRenderer(renderer_.get());
        return true;
    }

    bool hasSurface() const override { return renderer_ != nullptr; }
    Size surfaceSize() const override {
        return Size(static_cast<float>(options_.width), static_cast<float>(options_.height));
    }
    Renderer* renderer() override { return renderer_.get(); }

    std::int64_t epochSeconds() const override {
        return options_.clockEpoch + static_cast<std::int64_t>(std::floor(elapsed_));
    }
    double monotonicSeconds() const override { return elapsed_; }
    void advanceClock(double seconds) override {
        if (seconds > 0) elapsed_ += seconds;
    }

    int runLoop(Application&) override { return 0; }

    bool writeScreenshot(const std::string& pngPath) override {
        return renderer_ && renderer_->writePng(pngPath);
    }

private:
    bool videoUp_ = false;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    double elapsed_ = 0;
};

} // namespace

std::unique_ptr<Backend> createHeadlessBackend(const PlatformOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

} // namespace engine
