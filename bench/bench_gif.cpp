// Figures for the two ways an animated GIF sprite plays: every frame cached as a texture, or one
// texture refreshed with each frame decoded when it is due. Measured on the asset generator's
// samples/meadow_100.gif (320 × 240, 100 whole frames) on the headless software renderer:
//  - heap held by one playing sprite once every frame has been shown (textures on the device
//    included), and the ratio cached / decoding;
//  - time to show the next frame and draw it, per frame, and the ratio decoding / cached;
//  - time to create the sprite.
#include <malloc.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "CollectingReporter.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GifSprite.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"

using namespace engine;

namespace {

const char* const kSample = "samples/meadow_100.gif";
using Mode = GifSprite::Mode;

// uordblks counts the bytes in use in malloc's arenas and hblkhd those in blocks mapped
// separately. Large pixel buffers often land in the second group, so leaving it out would hide
// much of what the cached frames hold.
std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Visits the scene directly instead of running the director's loop, so no time passes for the
// sprite here: it changes frame only through Stage::advance().
void drawFrame(Scene* scene) {
    Renderer& renderer = *Director::getInstance()->getRenderer();
    renderer.beginFrame();
    scene->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    renderer.endFrame();
}

// A scene holding one sprite in the given mode, centred.
struct Stage {
    explicit Stage(Mode mode) {
        scene = Scene::create();
        // The benchmarks clear the autorelease pool while the stage is alive; this reference keeps
        // the scene through that.
        scene->retain();
        sprite = GifSprite::create(kSample, mode);
        // The sprite stays null when the GIF cannot be loaded, and each benchmark checks for that
        // before advancing or drawing.
        if (!sprite) return;
        sprite->setPosition(400, 240);
        scene->addChild(sprite);
    }
    ~Stage() {
        scene->release();
        // Clearing the pool here frees what still waits in it, so one run's objects do not count
        // in the next run's figures.
        AutoreleasePool::getInstance()->clear();
    }
    // The next frame, exactly: its whole delay passes.
    void advance() { sprite->update(sprite->getFrameDelay(sprite->getCurrentFrame())); }

    Scene* scene = nullptr;
    // Held by the scene as its child, so it needs no release of its own.
    GifSprite* sprite = nullptr;
};

// Filled by BM_GifHeldMemory and read by main after the run; a mode without an entry was not
// measured.
std::map<Mode, double> heldBytes;

void BM_GifHeldMemory(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        {
            Stage stage(mode);
            if (!stage.sprite) {
                state.SkipWithError("the sample GIF is missing");
                return;
            }
            // Drops what creation left waiting in the pool, so only what the playing sprite really
            // holds is counted.
            AutoreleasePool::getInstance()->clear();
            // Drawing comes before advancing, so the first frame is shown too: with 100 frames,
            // draw 1 shows frame 0 and draw 100 shows frame 99.
            for (int i = 0; i < stage.sprite->getFrameCount(); ++i) {
                drawFrame(stage.scene);
                stage.advance();
            }
            // Has to be read inside this block, while the stage still holds its textures; after
            // the closing brace they are released.
            heldBytes[mode] = static_cast<double>(heapInUse() - before);
        }
    }
    state.counters["MiB"] = heldBytes[mode] / (1 << 20);
}

void BM_GifShowNextFrame(benchmark::State& state) {
    Stage stage(static_cast<Mode>(state.range(0)));
    if (!stage.sprite) {
        state.SkipWithError("the sample GIF is missing");
        return;
    }
    for (int i = 0; i < stage.sprite->getFrameCount(); ++i) {   // every texture made once
        drawFrame(stage.scene);
        stage.advance();
    }
    // Each iteration covers both the change of frame and its drawing; BM_GifDrawOnly gives the
    // drawing share for comparison.
    for (auto _ : state) {
        stage.advance();
        drawFrame(stage.scene);
    }
}

// The drawing alone: the same sprite without moving to another frame.
void BM_GifDrawOnly(benchmark::State& state) {
    Stage stage(Mode::CachedFrames);
    if (!stage.sprite) {
        state.SkipWithError("the sample GIF is missing");
        return;
    }
    for (auto _ : state) drawFrame(stage.scene);
}

void BM_GifCreate(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    for (auto _ : state) {
        GifSprite* sprite = GifSprite::create(kSample, mode);
        benchmark::DoNotOptimize(sprite);
        // Without this the sprites would pile up over the iterations. It lies inside the timed
        // loop, so destroying the sprite is part of the creation time.
        AutoreleasePool::getInstance()->clear();
    }
}

// Arg takes integers, and the same numbers end the benchmark names that main looks up.
constexpr int kCached = static_cast<int>(Mode::CachedFrames), kDecoding = static_cast<int>(Mode::DecodeWhenDue);

// One iteration is enough for a memory reading. Fixing the count also adds a suffix to the
// reported name, which does not matter here because the result travels through heldBytes.
BENCHMARK(BM_GifHeldMemory)->Arg(kCached)->Arg(kDecoding)->Iterations(1)->Unit(benchmark::kMillisecond);
// The unit sets the scale of the times the reporter collects, so it has to agree with the "us" in
// main's printout.
BENCHMARK(BM_GifShowNextFrame)->Arg(kCached)->Arg(kDecoding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GifDrawOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GifCreate)->Arg(kCached)->Arg(kDecoding)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    HeadlessDriver::Options options;
    options.assetsDir = FP_ASSETS_DIR;
    HeadlessDriver driver(options);
    if (!driver.ok()) {
        std::fprintf(stderr, "bench_gif: the headless platform did not start\n");
        return 1;
    }
    // Checked once up front, so a missing sample ends the program with a hint instead of an error
    // from each benchmark.
    if (!FileUtils::getInstance()->isFileExist(kSample)) {
        std::fprintf(stderr, "bench_gif: %s/%s is missing (build the assets first)\n", FP_ASSETS_DIR, kSample);
        return 1;
    }

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // A benchmark left out, for example by a name filter, has no entry; -1 marks it and figure()
    // prints "not run".
    auto time = [&](const std::string& name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? -1.0 : it->second;
    };
    // Passes the -1 mark on and avoids dividing by zero: 30 and 3 give 10, while -1 and 3 give -1.
    auto ratio = [](double a, double b) { return a < 0 || b <= 0 ? -1.0 : a / b; };
    auto figure = [](double value, const char* format) {
        // Four buffers used in turn let up to four results stand in one printf call; a fifth would
        // overwrite the first.
        static char text[4][48];
        static int slot = 0;
        char* out = text[slot++ % 4];
        if (value < 0) std::snprintf(out, sizeof text[0], "not run");
        else std::snprintf(out, sizeof text[0], format, value);
        return out;
    };
    const std::string c = "/" + std::to_string(kCached), d = "/" + std::to_string(kDecoding);
    // Asks count first because operator[] would insert a zero for a mode that never ran, and zero
    // would print as a real figure.
    const double memCached = heldBytes.count(Mode::CachedFrames) ? heldBytes[Mode::CachedFrames] : -1;
    const double memDecoding = heldBytes.count(Mode::DecodeWhenDue) ? heldBytes[Mode::DecodeWhenDue] : -1;
    const double frameCached = time("BM_GifShowNextFrame" + c), frameDecoding = time("BM_GifShowNextFrame" + d);
    const double drawOnly = time("BM_GifDrawOnly");

    std::printf("\nFigures (%s, 320 x 240, 100 frames)\n", kSample);
    // Dividing the -1 mark by 1048576 leaves it negative, so it still prints as "not run".
    std::printf("  heap held, every frame cached:       %s\n", figure(memCached / (1 << 20), "%.1f MiB"));
    std::printf("  heap held, each frame decoded:       %s\n", figure(memDecoding / (1 << 20), "%.1f MiB"));
    std::printf("  memory, cached / decoded:            %s\n", figure(ratio(memCached, memDecoding), "%.1f"));
    std::printf("  next frame + draw, cached:           %s\n", figure(frameCached, "%.0f us"));
    std::printf("  next frame + draw, decoded:          %s\n", figure(frameDecoding, "%.0f us"));
    std::printf("  draw alone:                          %s\n", figure(drawOnly, "%.0f us"));
    std::printf("  per-frame time, decoded / cached:    %s\n", figure(ratio(frameDecoding, frameCached), "%.2f"));
    std::printf("  creation, cached / decoded:          %s\n",
                figure(ratio(time("BM_GifCreate" + c), time("BM_GifCreate" + d)), "%.2f"));
    benchmark::Shutdown();
    return 0;
}
