// Figures for the engine's speed and memory goals:
//  - drawing through the scene graph against raw SDL loops drawing the same pictures at the same
//    places on the same renderer, repetitions taking turns: N sprites of 32 × 32, 1600 of 1 × 1
//    (the engine's own cost), an app-like screen drawn as the window draws it (goal:
//    ratio <= 1.15 at N = 1600 and for 1 × 1);
//  - heap allocations (at malloc) in steady frames of the bench scene, memory cards of level 15
//    and a paused fruit card (goal: 0);
//  - entering each scene: from the tap or the scene change asked for to the first frame of the
//    change drawn (goal: <= 25 ms);
//  - resident memory after a random play through every scene against the menu's (goal: <= 1.3);
//  - loading 52 PNG pictures asynchronously against decoding them one after another
//    (goal: wall-time ratio <= 0.7 on 2 or more cores).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "CollectingReporter.h"
#include "engine/actions/ActionInterval.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"
#include "engine/core/MainThread.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "backend/Backend.h"
#include "app/AppDelegate.h"
#include "games/game303/Game303GateSence.h"
#include "games/game303/GameSence303.h"
#include "games/game515/Game515GateSence.h"
#include "games/game515/GameSence515.h"
#include "games/game583/Game583GateSence.h"
#include "games/game583/GameSence583.h"
#include "games/game662/Game662GameSence.h"
#include "shell/CommentSence.h"
#include "shell/GateSence.h"
#include "shell/MenuSence.h"
#include "games/game619/Game619GameSence.h"
#include "render/FontManager.h"
#include "render/SdlRenderer.h"
#include "shell/LoadingSence.h"
#include "tests/e2e/Dice.h"

// --- counting heap allocations ----------------------------------------------------------------
// At malloc itself, so C libraries (SDL, libpng, FreeType) are counted as well as C++ `new`: the
// program's malloc family forwards to glibc's and counts while counting is on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocations{0};
inline void countOne() {
    if (countingAllocations.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* malloc(std::size_t size) noexcept {
    countOne();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    countOne();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    countOne();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    countOne();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    countOne();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    countOne();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) noexcept { __libc_free(p); }
}

using namespace engine;

namespace {

std::filesystem::path assetDir;
constexpr int kTextures = 8;
constexpr int kPictures = 52;

void writePicture(const std::filesystem::path& path, int w, int h, unsigned seed, bool noisy) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 rng(seed);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 r = (x * 255 / w) & 0xFF, g = (y * 255 / h) & 0xFF, b = (seed * 40) & 0xFF;
            const Uint32 noise = noisy ? rng() & 0x1F : 0;
            const Uint32 a = (x == 0 || y == 0) ? 0x80 : 0xFF;   // some blending at the edges
            px[y * (s->pitch / 4) + x] = (a << 24) | ((r ^ noise) << 16) | ((g ^ noise) << 8) | (b ^ noise);
        }
    IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
}

void makeAssets() {
    assetDir = std::filesystem::temp_directory_path() / ("fp_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(assetDir);
    for (int i = 0; i < kTextures; ++i) {
        writePicture(assetDir / ("sprite" + std::to_string(i) + ".png"), 32, 32, i, false);
        writePicture(assetDir / ("dot" + std::to_string(i) + ".png"), 1, 1, i, false);
    }
    // Pictures of the sizes the loading scene asks for: buttons, panels and backgrounds.
    for (int i = 0; i < kPictures; ++i) {
        const int w = i % 4 == 0 ? 800 : 200 + 20 * (i % 7), h = i % 4 == 0 ? 480 : 100 + 15 * (i % 5);
        writePicture(assetDir / ("picture" + std::to_string(i) + ".png"), w, h, 100 + i, true);
    }
}

// --- drawing: the scene graph against raw SDL ----------------------------------------------
// Each case is drawn by the engine (Scene::visit, every frame drawn: unchanged frames are not
// skipped) and by a raw SDL loop drawing the same pictures at the same places, in repetitions
// that take turns (engine then raw, raw then engine, ...), so drift of the machine falls on both.

constexpr int kDrawRepetitions = 7;

struct SpriteField {
    Scene* scene = nullptr;
    std::vector<Sprite*> sprites;
};

// N sprites of `size` × `size` pixels at fixed pseudo-random places, cycling through the textures.
SpriteField makeField(int n, int size) {
    SpriteField field;
    field.scene = Scene::create();
    field.scene->retain();
    std::mt19937 rng(42);
    const std::string prefix = size == 1 ? "dot" : "sprite";
    for (int i = 0; i < n; ++i) {
        Sprite* s = Sprite::create(prefix + std::to_string(i % kTextures) + ".png");
        s->setPosition(static_cast<float>(16 + rng() % 768), static_cast<float>(16 + rng() % 448));
        field.scene->addChild(s);
        field.sprites.push_back(s);
    }
    return field;
}

void drawSceneGraphSprites(benchmark::State& state, int n, int size) {
    SpriteField field = makeField(n, size);
    Renderer& renderer = *Director::getInstance()->getRenderer();
    renderer.setSkipUnchangedFrames(false);   // the same frame every time: its drawing is measured
    for (auto _ : state) {
        renderer.beginFrame();
        field.scene->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
        renderer.endFrame();
    }
    renderer.setSkipUnchangedFrames(true);
    field.scene->release();
    AutoreleasePool::getInstance()->clear();
}

void drawRawSdlSprites(benchmark::State& state, int n, int size) {
    SpriteField field = makeField(n, size);
    auto& renderer = static_cast<SdlRenderer&>(*Director::getInstance()->getRenderer());
    SDL_Renderer* sdl = renderer.sdl();
    struct Draw {
        SDL_Texture* texture;
        SDL_Rect dst;
    };
    std::vector<Draw> draws;
    const float height = renderer.getSize().height;
    for (Sprite* s : field.sprites) {
        const Vec2 p = s->getPosition();
        draws.push_back({renderer.deviceTexture(*s->getTexture()),
                         SDL_Rect{static_cast<int>(p.x - size * 0.5f), static_cast<int>(height - p.y - size * 0.5f), size, size}});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Draw& d : draws) SDL_RenderCopy(sdl, d.texture, nullptr, &d.dst);
        SDL_RenderFlush(sdl);
    }
    field.scene->release();
    AutoreleasePool::getInstance()->clear();
}

// An app-like screen on a renderer of its own that draws the frame straight into the output and
// presents it, as the window does: a background, pictures scaled down and up with smooth
// filtering (the fruit cards' list and panels), buttons and labels at half size.
struct AppScreen {
    SDL_Surface* output = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    Scene* scene = nullptr;

    AppScreen() {
        output = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = std::make_unique<SdlRenderer>(SDL_CreateSoftwareRenderer(output), Size(800, 480), true, Color3B());
        scene = Scene::create();
        scene->retain();
        auto* background = Sprite::create("game619_gamebg.png");
        background->setPosition(400, 240);
        scene->addChild(background);
        for (int i = 0; i < 8; ++i) {   // the list of cards
            auto* card = Sprite::create("game619_obj_" + std::to_string(i + 1) + ".png");
            card->setScale(0.26f);
            card->setPosition(50.0f + 100.0f * static_cast<float>(i), 62);
            scene->addChild(card);
        }
        auto* shown = Sprite::create("game619_obj_9.png");
        shown->setScale(0.7f);
        shown->setPosition(304, 264);
        scene->addChild(shown);
        for (int i = 0; i < 4; ++i) {
            auto* button = Sprite::create(i % 2 ? "game619_btn_next.png" : "game619_btn_prev.png");
            button->setScale(0.6f);
            button->setPosition(64, 430.0f - 70.0f * static_cast<float>(i));
            scene->addChild(button);
        }
        for (int i = 0; i < 2; ++i) {
            auto* panel = Sprite::create("game619_bottom_bg1.png");
            panel->setScale(0.65f, 0.45f);
            panel->setPosition(616, 340.0f - 150.0f * static_cast<float>(i));
            scene->addChild(panel);
        }
        const std::pair<const char*, int> texts[] = {{"píng", 66}, {"guǒ", 66}, {"苹", 130}, {"果", 130}, {"apple", 80}};
        int k = 0;
        for (const auto& [text, size] : texts) {
            auto* label = Label::createWithTTF(text, "fonts/kt.ttf", static_cast<float>(size));
            label->setScale(0.5f);
            label->setPosition(560.0f + 110.0f * static_cast<float>(k % 2), 380.0f - 60.0f * static_cast<float>(k));
            label->setTextColor(Color4B{0, 0, 0, 255});
            scene->addChild(label);
            ++k;
        }
    }
    ~AppScreen() {
        scene->release();
        AutoreleasePool::getInstance()->clear();
        renderer.reset();   // destroys the SDL renderer too
        SDL_FreeSurface(output);
    }
};

void drawSceneGraphApp(benchmark::State& state) {
    AppScreen screen;
    SdlRenderer& renderer = *screen.renderer;
    renderer.setSkipUnchangedFrames(false);
    const auto frame = [&] {
        renderer.beginFrame();
        screen.scene->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
        renderer.endFrame();
    };
    frame();   // device textures and scaled copies are made once
    for (auto _ : state) frame();
}

void drawRawSdlApp(benchmark::State& state) {
    AppScreen screen;   // for the places and sizes only: the pictures are SDL's own
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(screen.output);
    struct Draw {
        SDL_Texture* texture;
        SDL_Rect dst;
    };
    std::vector<Draw> draws;
    std::vector<TTF_Font*> fonts;
    for (Node* node : screen.scene->getChildren()) {
        SDL_Surface* picture = nullptr;
        if (auto* sprite = dynamic_cast<Sprite*>(node)) {
            picture = IMG_Load(FileUtils::getInstance()->fullPathForFilename(sprite->getTexture()->getPath()).c_str());
        } else if (auto* label = dynamic_cast<Label*>(node)) {
            // The file the program's font lookup takes for the name (an installed system font).
            const engine::FontManager::FontFile kt = engine::FontManager::instance().resolve("fonts/kt.ttf");
            TTF_Font* font = TTF_OpenFontIndex(kt.path.c_str(), static_cast<int>(label->getFontSize()), kt.index);
            if (font) fonts.push_back(font);
            picture = font ? TTF_RenderUTF8_Blended(font, label->getString().c_str(), SDL_Color{0, 0, 0, 255}) : nullptr;
        }
        if (!picture) continue;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, picture);
        SDL_FreeSurface(picture);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        const Rect box = node->getBoundingBox();
        draws.push_back({texture, SDL_Rect{static_cast<int>(std::lround(box.getMinX())), static_cast<int>(std::lround(480 - box.getMaxY())),
                                           static_cast<int>(std::lround(box.size.width)), static_cast<int>(std::lround(box.size.height))}});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Draw& d : draws) SDL_RenderCopy(sdl, d.texture, nullptr, &d.dst);
        SDL_RenderPresent(sdl);
    }
    for (const Draw& d : draws) SDL_DestroyTexture(d.texture);
    for (TTF_Font* font : fonts) TTF_CloseFont(font);
    SDL_DestroyRenderer(sdl);
}

struct DrawCase {
    std::string name;
    std::function<void(benchmark::State&)> engine, raw;
};

std::vector<DrawCase> drawCases() {
    std::vector<DrawCase> cases;
    for (int n : {16, 400, 1600})
        cases.push_back({std::to_string(n) + " sprites of 32x32", [n](benchmark::State& s) { drawSceneGraphSprites(s, n, 32); },
                         [n](benchmark::State& s) { drawRawSdlSprites(s, n, 32); }});
    cases.push_back({"1600 sprites of 1x1", [](benchmark::State& s) { drawSceneGraphSprites(s, 1600, 1); },
                     [](benchmark::State& s) { drawRawSdlSprites(s, 1600, 1); }});
    cases.push_back({"app-like screen", drawSceneGraphApp, drawRawSdlApp});
    return cases;
}

// Registers every case's engine and raw runs, repetition by repetition, taking turns.
void registerDrawing() {
    for (int rep = 0; rep < kDrawRepetitions; ++rep)
        for (const DrawCase& c : drawCases()) {
            const std::string base = "BM_Draw/" + c.name + "/rep:" + std::to_string(rep);
            const auto add = [&](const char* side, const std::function<void(benchmark::State&)>& run) {
                // CPU time: the machine may be shared, and drawing runs on this thread only.
                benchmark::RegisterBenchmark((base + side).c_str(), [run](benchmark::State& s) { run(s); })->MinTime(0.15);
            };
            if (rep % 2 == 0) {
                add("/engine", c.engine);
                add("/raw", c.raw);
            } else {
                add("/raw", c.raw);
                add("/engine", c.engine);
            }
        }
}

// Allocations per frame by scene, measured by the steady-frame benchmarks.
std::map<std::string, double> allocationsPerFrame;

// Shows `scene` (in place of the one running) and runs frames until it has settled.
void showScene(Scene* scene, int settleFrames) {
    Director* director = Director::getInstance();
    if (!director->getRenderer()) director->setRenderer(activeBackend()->renderer());
    if (director->getRunningScene()) director->replaceScene(scene);
    else director->runWithScene(scene);
    for (int i = 0; i < settleFrames; ++i) {
        TextureCache::getInstance()->waitForAsyncDecodes();
        director->mainLoop(0.025);
    }
}

// Frames of the running scene, each drawn in full (unchanged frames are not skipped, so what
// drawing costs is counted), with every heap allocation counted.
void countSteadyFrames(benchmark::State& state, const std::string& name) {
    Director* director = Director::getInstance();
    Renderer& renderer = *director->getRenderer();
    renderer.setSkipUnchangedFrames(false);
    long frames = 0;
    allocations = 0;
    countingAllocations = true;
    for (auto _ : state) {
        director->mainLoop(0.025);
        ++frames;
    }
    countingAllocations = false;
    renderer.setSkipUnchangedFrames(true);
    const double perFrame = frames ? static_cast<double>(allocations.load()) / static_cast<double>(frames) : 0;
    allocationsPerFrame[name] = perFrame;
    state.counters["allocations_per_frame"] = perFrame;
}

void BM_SteadyStateFrame(benchmark::State& state) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    int ticks = 0;
    layer->schedule([&ticks](float) { ++ticks; }, 0.1f, "tick");
    layer->schedule([&ticks](float) { ++ticks; }, 0.0f, "everyFrame");
    for (int i = 0; i < 50; ++i) {
        Sprite* s = Sprite::create("sprite" + std::to_string(i % kTextures) + ".png");
        s->setPosition(static_cast<float>(40 + (i % 10) * 72), static_cast<float>(60 + (i / 10) * 80));
        s->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f), nullptr)));
        layer->addChild(s);
    }
    showScene(scene, 80);   // warm up: scratch buffers and scaled copies settle
    countSteadyFrames(state, "bench scene");
    benchmark::DoNotOptimize(ticks);
    showScene(Scene::create(), 1);
}

// The app's own still screens: memory cards of level 15 waiting for a tap, a fruit card paused.
void BM_MemoryCardsLevel15Frame(benchmark::State& state) {
    showScene(GameSence583::createScene(15, false), 120);
    countSteadyFrames(state, "memory cards, level 15");
    showScene(Scene::create(), 1);
}

void BM_FruitCardFrame(benchmark::State& state) {
    showScene(Game619GameSence::createScene(1, false), 120);
    countSteadyFrames(state, "fruit card");
    showScene(Scene::create(), 1);
}

void BM_LoadPicturesAsync(benchmark::State& state) {
    TextureCache* cache = TextureCache::getInstance();
    for (auto _ : state) {
        cache->removeAllTextures();
        int done = 0;
        for (int i = 0; i < kPictures; ++i)
            cache->addImageAsync("picture" + std::to_string(i) + ".png", [&done](Texture*) { ++done; });
        while (done < kPictures)
            if (MainThread::runPending() == 0) std::this_thread::yield();
    }
    cache->removeAllTextures();
}

void BM_LoadPicturesSequential(benchmark::State& state) {
    TextureCache* cache = TextureCache::getInstance();
    for (auto _ : state) {
        cache->removeAllTextures();
        for (int i = 0; i < kPictures; ++i) benchmark::DoNotOptimize(cache->addImage("picture" + std::to_string(i) + ".png"));
    }
    cache->removeAllTextures();
}

// The pictures the loading scene preloads for every scene, as the app has them after it (the
// load benches let every picture go).
void preloadSharedPictures() {
    for (const auto& name : LoadingSence::preloadedPictures()) TextureCache::getInstance()->addImageAsync(name, nullptr);
    TextureCache::getInstance()->waitForAsyncDecodes();
    MainThread::runPending();
}

// --- entering a scene -------------------------------------------------------------------------
// Wall time from a scene change being asked for (the tap's touch end, for the fruit cards) to
// the first frame of the change drawn, as the window would run it: no waiting for loader threads.

// Milliseconds, by scene entered, one per repetition.
std::map<std::string, std::vector<double>> entryMilliseconds;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A tap on the chooser's fruit-card entry.
void BM_FruitCardEntry(benchmark::State& state) {
    preloadSharedPictures();
    Director* director = Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        Settings::getInstance()->setInteger("itemId_game619", 1 + static_cast<int>(state.iterations()) % 32);
        showScene(GateSence::createScene(3, false), 60);   // the fruit cards' pictures are let go meanwhile
        const Size win = director->getWinSize();
        const Vec2 entry(490 * win.width / 800, 200 * win.height / 480);
        auto* touch = new Touch();
        touch->begin(0, entry);
        director->getEventDispatcher()->dispatchTouchBegan(touch);
        director->mainLoop(0.025);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        director->getEventDispatcher()->dispatchTouchEnded(touch);
        director->mainLoop(0.025);
        entryMilliseconds["fruit cards (tap on the chooser)"].push_back(millisecondsSince(start));
        state.PauseTiming();
        touch->release();
        if (!director->isInTransition() || Director::sceneLayerClassName(director->getRunningScene()) != "Game619GameSence")
            state.SkipWithError("the tap did not open the fruit cards");
        showScene(Scene::create(), 40);
        state.ResumeTiming();
    }
}

// Every other scene the app opens, asked for as its caller does (a fade).
void BM_SceneEntries(benchmark::State& state) {
    preloadSharedPictures();
    Director* director = Director::getInstance();
    const std::pair<const char*, Scene* (*)()> scenes[] = {
        {"menu", [] { return MenuSence::createScene(); }},
        {"game chooser", [] { return GateSence::createScene(1, true); }},
        {"object naming", [] { return Game662GameSence::createScene(1); }},
        {"drag-and-match levels", [] { return Game515GateSence::createScene(1, true); }},
        {"drag-and-match", [] { return GameSence515::createScene(5); }},
        {"memory-card levels", [] { return Game583GateSence::createScene(8); }},
        {"memory cards, level 15", [] { return GameSence583::createScene(15, false); }},
        {"hook-game levels", [] { return Game303GateSence::createScene(1, true); }},
        {"hook game", [] { return GameSence303::createScene(2); }},
        {"comment", [] { return CommentSence::createScene(); }},
    };
    for (auto _ : state) {
        for (const auto& [name, open] : scenes) {
            state.PauseTiming();
            showScene(Scene::create(), 40);   // what the last one loaded is let go
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            director->replaceScene(open(), TransitionKind::Fade, 1.0f);
            director->mainLoop(0.025);
            entryMilliseconds[name].push_back(millisecondsSince(start));
        }
    }
    showScene(Scene::create(), 40);
}

// --- memory after playing every scene --------------------------------------------------------
// Run in a process of its own (the bench starts itself with --random-play-memory STEPS), so
// nothing else lives in it: the app is launched headless, its resident memory read at the menu,
// then every scene is opened in turn and played at random (taps on what is shown and anywhere,
// drags, back presses, pauses), and at the end, back at the menu, resident memory is read again.

double residentMiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    double kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %lf kB", &kib) == 1) break;
    std::fclose(status);
    return kib < 0 ? -1 : kib / 1024.0;
}

int randomPlayMemory(int steps) {
    HeadlessDriver::Options options;
    options.assetsDir = FP_ASSETS_DIR;
    HeadlessDriver driver(options);
    AppDelegate app;
    if (!driver.ok()) return 1;
    driver.setSetting("appUseTime_new", 1);   // no first-start dialog
    if (!driver.launch(app)) return 1;
    for (int i = 0; i < 400 && driver.sceneName() != "MenuSence"; ++i) driver.frames(1);
    driver.wait(3);
    const double menu = residentMiB();

    Scene* (*const openers[])() = {
        [] { return GateSence::createScene(1, true); },
        [] { return Game662GameSence::createScene(1); },
        [] { return Game515GateSence::createScene(1, true); },
        [] { return GameSence515::createScene(5); },
        [] { return Game619GameSence::createScene(7, false); },
        [] { return Game583GateSence::createScene(8); },
        [] { return GameSence583::createScene(15, false); },
        [] { return Game303GateSence::createScene(1, true); },
        [] { return GameSence303::createScene(2); },
        [] { return CommentSence::createScene(); },
        [] { return MenuSence::createScene(); },
    };
    const int perScene = std::max(1, steps / static_cast<int>(std::size(openers)));
    Dice dice(17);
    for (int i = 0; i < steps && !driver.ended(); ++i) {
        if (i % perScene == 0) {
            Director::getInstance()->replaceScene(openers[(i / perScene) % std::size(openers)](), TransitionKind::Fade, 0.3f);
            driver.wait(0.4);
        }
        driver.takeEvents();   // as the control protocol's replies take them
        const bool onMenu = driver.sceneName() == "MenuSence";
        // A touch that begins on the menu's exit button or its second dialog's exit button ends the app.
        const auto ends = [&](float x, float y) {
            return onMenu && ((x > 700 && y > 380) || (230 < x && x < 370 && 90 < y && y < 150));
        };
        const auto tapUnlessItEnds = [&](float x, float y) {
            if (!ends(x, y)) driver.tap(x, y);
        };
        const int roll = dice.upTo(100);
        if (roll < 25) {
            std::vector<NodeInfo> shown;
            for (const auto& n : driver.tree())
                if (n.visible && n.picture) shown.push_back(n);
            if (!shown.empty()) {
                const Rect& box = shown[static_cast<std::size_t>(dice.upTo(static_cast<int>(shown.size())))].box;
                tapUnlessItEnds(std::clamp(box.getMidX(), 0.0f, 800.0f), std::clamp(box.getMidY(), 0.0f, 480.0f));
            }
        } else if (roll < 55) {
            tapUnlessItEnds(static_cast<float>(dice.upTo(801)), static_cast<float>(dice.upTo(481)));
        } else if (roll < 72) {
            float x = static_cast<float>(dice.upTo(801)), y = static_cast<float>(dice.upTo(481));
            if (ends(x, y)) continue;
            driver.down(x, y);
            for (int k = dice.upTo(5); k >= 0; --k) {
                x = std::clamp(x + static_cast<float>(dice.upTo(241) - 120), 0.0f, 800.0f);
                y = std::clamp(y + static_cast<float>(dice.upTo(161) - 80), 0.0f, 480.0f);
                driver.move(x, y);
            }
            driver.up(x, y);
        } else if (roll < 77) {
            if (!onMenu) driver.keyBack();
        } else {
            driver.wait(0.05 * (1 + dice.upTo(16)));
        }
    }
    Director::getInstance()->replaceScene(MenuSence::createScene());
    driver.wait(6);   // longer than kept scaled copies of the scenes left stay
    std::printf("%.1f %.1f %d\n", menu, residentMiB(), driver.ended() ? 1 : 0);
    return 0;
}

struct MemoryFigures {
    double menu = -1, after = -1;
} memoryFigures;

void BM_MemoryAfterRandomPlay(benchmark::State& state) {
    for (auto _ : state) {
        const std::string command =
            "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "' --random-play-memory 4000";
        std::FILE* child = ::popen(command.c_str(), "r");
        if (!child) {
            state.SkipWithError("cannot start the random player");
            return;
        }
        int ended = 0;
        if (std::fscanf(child, "%lf %lf %d", &memoryFigures.menu, &memoryFigures.after, &ended) != 3)
            state.SkipWithError("the random player said nothing");
        ::pclose(child);
    }
    state.counters["menu_MiB"] = memoryFigures.menu;
    state.counters["after_MiB"] = memoryFigures.after;
}

BENCHMARK(BM_SteadyStateFrame)->Iterations(2000);
BENCHMARK(BM_MemoryCardsLevel15Frame)->Iterations(400);
BENCHMARK(BM_FruitCardFrame)->Iterations(400);
BENCHMARK(BM_LoadPicturesAsync)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPicturesSequential)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FruitCardEntry)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneEntries)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryAfterRandomPlay)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--random-play-memory") return randomPlayMemory(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    makeAssets();
    registerDrawing();
    HeadlessDriver::Options options;
    options.assetsDir = assetDir.string();
    HeadlessDriver driver(options);
    if (!driver.ok()) {
        std::fprintf(stderr, "bench: the headless platform did not start\n");
        return 1;
    }
    // The bench's own pictures, then the app's (for its scenes).
    FileUtils::getInstance()->setSearchPaths({assetDir.string(), FP_ASSETS_DIR});
    StringTable::getInstance()->loadFile("strings.plist");
    preloadSharedPictures();

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto ratio = [&](const std::string& a, const std::string& b) {
        auto ia = reporter.times.find(a), ib = reporter.times.find(b);
        return ia == reporter.times.end() || ib == reporter.times.end() || ib->second == 0 ? -1.0
                                                                                           : ia->second / ib->second;
    };
    auto figure = [](double value) {
        static char text[32];
        if (value < 0) return "not run";
        std::snprintf(text, sizeof text, "%.3f", value);
        return static_cast<const char*>(text);
    };
    std::printf("\nFigures\n");
    for (const DrawCase& c : drawCases()) {
        // The median of the repetitions' ratios, each engine run against the raw run beside it.
        std::vector<double> ratios;
        for (int rep = 0; rep < kDrawRepetitions; ++rep) {
            const std::string base = "BM_Draw/" + c.name + "/rep:" + std::to_string(rep);
            const auto e = reporter.cpuTimes.find(base + "/engine/min_time:0.150");
            const auto r = reporter.cpuTimes.find(base + "/raw/min_time:0.150");
            if (e != reporter.cpuTimes.end() && r != reporter.cpuTimes.end() && r->second > 0)
                ratios.push_back(e->second / r->second);
        }
        std::sort(ratios.begin(), ratios.end());
        const char* goal = c.name == "1600 sprites of 32x32" || c.name == "1600 sprites of 1x1" ? "   (goal <= 1.15)" : "";
        std::printf("  scene graph / raw SDL, %-22s %s%s", (c.name + ":").c_str(),
                    figure(ratios.empty() ? -1 : ratios[ratios.size() / 2]), goal);
        if (!ratios.empty())
            std::printf("   (median of %zu repetitions, %.3f to %.3f)", ratios.size(), ratios.front(), ratios.back());
        std::printf("\n");
    }
    for (const char* scene : {"bench scene", "memory cards, level 15", "fruit card"}) {
        auto it = allocationsPerFrame.find(scene);
        std::printf("  heap allocations (malloc) per drawn steady frame, %-22s %s   (goal 0)\n",
                    (std::string(scene) + ":").c_str(), figure(it == allocationsPerFrame.end() ? -1 : it->second));
    }
    for (auto [scene, ms] : entryMilliseconds) {
        std::sort(ms.begin(), ms.end());
        std::printf("  entering %-34s %6.1f ms until the first frame of the change (worst of %zu; goal <= 25; median %.1f)\n",
                    (scene + ":").c_str(), ms.back(), ms.size(), ms[ms.size() / 2]);
    }
    std::printf("  resident memory after a 4000-step random play, back at the menu / at the menu: %s   (goal <= 1.3; %.0f / %.0f MiB)\n",
                figure(memoryFigures.menu > 0 ? memoryFigures.after / memoryFigures.menu : -1), memoryFigures.after,
                memoryFigures.menu);
    std::printf("  async / sequential load of %d pictures: %s   (goal <= 0.7; %u hardware threads)\n", kPictures,
                figure(ratio("BM_LoadPicturesAsync/real_time", "BM_LoadPicturesSequential/real_time")),
                std::thread::hardware_concurrency());
    benchmark::Shutdown();
    TextureCache::getInstance()->removeAllTextures();
    std::error_code ec;
    std::filesystem::remove_all(assetDir, ec);
    return 0;
}
