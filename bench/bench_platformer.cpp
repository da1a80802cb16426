// Figures for the platformer's speed goals, on the largest shipped level (the one with the most
// ground tiles) and the generated assets:
//  - the scene's physics step (world step, copying the moving bodies to their sprites, walking,
//    the camera and the fruit test) against a bare b2World::Step loop, with the same walking
//    velocity set, on a world built from the same map (goal: ratio <= 1.05);
//  - a whole headless frame of that level (timers, actions and drawing in software) against a
//    frame of an empty scene (goal: p99 <= 8 ms);
//  - building the level: map read, bodies and sprites (goal: <= 50 ms), with the pictures still
//    to load and with them cached.
// The hero walks back and forth over a stretch with no fruit; the level's fruits are moved out of
// his way but stay visible, so the fruit test checks each of them on every step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Ref.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/TmxMap.h"
#include "games/game410/Game410Tiles.h"
#include "games/game410/GameSence410.h"
#include "util/GameUtil.h"

using namespace engine;

namespace {

int largestLevel = 1;
constexpr int kStepsEachWay = 80;

int groundTiles(int level) {
    auto map = TmxMap::load("game410_gate" + std::to_string(level) + ".tmx");
    const TmxLayer* blocks = map ? map->getLayer("blocks") : nullptr;
    int count = 0;
    for (int c = 0; blocks && c < blocks->getColumns(); ++c)
        for (int r = 0; r < blocks->getRows(); ++r) count += game410::isGroundGid(blocks->getTileGIDAt(c, r));
    return count;
}

// The level running, its fruits moved away from the hero's stretch.
GameSence410* runLevel(int level) {
    Director* director = Director::getInstance();
    director->replaceScene(GameSence410::createScene(level, false));
    director->mainLoop(0.025);
    auto* scene = dynamic_cast<GameSence410*>(director->getRunningScene()->getChildren()[0]);
    for (Sprite* fruit : scene->getFruits()) fruit->setPosition(-1000, -1000);
    return scene;
}

// Walks the hero right and left in turns, as the arrow keys do.
void turn(GameSence410* scene, long step) {
    if (step % kStepsEachWay != 0) return;
    const bool right = (step / kStepsEachWay) % 2 == 0;
    scene->onKeyReleased(right ? KEY_LEFT_ARROW : KEY_RIGHT_ARROW);
    scene->onKeyPressed(right ? KEY_RIGHT_ARROW : KEY_LEFT_ARROW);
}

// The two loops take turns of 40 steps on the same world, each first every other time, so that a
// busy machine and the world's place in memory weigh on both alike. The hero turns round between
// turns, through the arrow keys (not timed); the bare loop walks him the way the scene does.
double stepRatio = -1, sceneStepUs = 0, bareStepUs = 0;

void BM_PhysicsStep(benchmark::State& state) {
    GameSence410* scene = runLevel(largestLevel);
    b2World* world = scene->getWorld();
    b2Body* hero = scene->getHeroBody();
    const float walk = 2.5f * Director::getInstance()->getWinSize().width / 800;
    constexpr int kTurn = kStepsEachWay / 2;
    using Clock = std::chrono::steady_clock;
    Clock::duration inScene{}, bare{};
    long step = 0;
    auto sceneTurn = [&] {
        turn(scene, step);
        const auto start = Clock::now();
        for (int i = 0; i < kTurn; ++i) scene->update4Physics(GameSence410::kTimerInterval);
        inScene += Clock::now() - start;
        step += kTurn;
    };
    auto bareTurn = [&] {
        turn(scene, step);
        const float velocity = scene->getMovement() == GameSence410::kWalkingLeft ? -walk : walk;
        const auto start = Clock::now();
        for (int i = 0; i < kTurn; ++i) {
            world->Step(GameSence410::kWorldStep, 8, 3);
            hero->SetLinearVelocity(b2Vec2(velocity, hero->GetLinearVelocity().y));
        }
        bare += Clock::now() - start;
        step += kTurn;
    };
    bool sceneFirst = true;
    for (auto _ : state) {
        if (sceneFirst) {
            sceneTurn();
            bareTurn();
        } else {
            bareTurn();
            sceneTurn();
        }
        sceneFirst = !sceneFirst;
    }
    benchmark::DoNotOptimize(scene->getHeroSprite()->getPosition());
    const double steps = static_cast<double>(step) / 2;
    sceneStepUs = std::chrono::duration<double, std::micro>(inScene).count() / steps;
    bareStepUs = std::chrono::duration<double, std::micro>(bare).count() / steps;
    stepRatio = bareStepUs > 0 ? sceneStepUs / bareStepUs : -1;
    state.counters["scene_us"] = sceneStepUs;
    state.counters["bare_us"] = bareStepUs;
    state.counters["ratio"] = stepRatio;
}

std::map<std::string, std::pair<double, double>> framePercentiles;   // name → (p50, p99) in ms

void framesOf(benchmark::State& state, const std::string& name, GameSence410* scene) {
    Director* director = Director::getInstance();
    std::vector<double> ms;
    long frame = 0;
    for (auto _ : state) {
        if (scene) turn(scene, frame++ * 3 / 4);   // three physics steps every four frames
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop(0.025);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
    framePercentiles[name] = {at(0.5), at(0.99)};
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}

void BM_LevelFrame(benchmark::State& state) {
    GameSence410* scene = runLevel(largestLevel);
    for (int i = 0; i < 40; ++i) Director::getInstance()->mainLoop(0.025);   // warm up
    framesOf(state, "level", scene);
}

void BM_EmptySceneFrame(benchmark::State& state) {
    Scene* scene = Scene::create();
    scene->addChild(Layer::create());
    Director::getInstance()->replaceScene(scene);
    for (int i = 0; i < 40; ++i) Director::getInstance()->mainLoop(0.025);
    framesOf(state, "empty", nullptr);
}

std::map<bool, double> buildMs;   // pictures to load → mean build time

void BM_BuildLevel(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Director::getInstance()->replaceScene(Scene::create());
        Director::getInstance()->mainLoop(0.025);
        AutoreleasePool::getInstance()->clear();
        if (cold) TextureCache::getInstance()->removeAllTextures();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        Scene* scene = GameSence410::createScene(largestLevel, false);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        scene->retain();
        Director::getInstance()->replaceScene(scene);
        Director::getInstance()->mainLoop(0.025);
        scene->release();
        state.ResumeTiming();
    }
    buildMs[cold] = state.iterations() ? total / static_cast<double>(state.iterations()) : -1;
}

BENCHMARK(BM_PhysicsStep)->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrame)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptySceneFrame)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLevel)->Arg(1)->Arg(0)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    HeadlessDriver::Options options;
    const char* assets = std::getenv("FRUITPLAY_ASSETS");
    options.assetsDir = assets && *assets ? assets : FP_ASSETS_DIR;
    HeadlessDriver driver(options);
    if (!driver.ok()) {
        std::fprintf(stderr, "bench_platformer: the headless platform did not start\n");
        return 1;
    }
    GameUtil::isSoundOpen = false;   // nothing to hear, and no events piling up
    int most = -1;
    for (int level = 1; level <= GameSence410::kLastLevel; ++level) {
        const int tiles = groundTiles(level);
        if (tiles > most) {
            most = tiles;
            largestLevel = level;
        }
    }
    if (most <= 0) {
        std::fprintf(stderr, "bench_platformer: no level maps in %s\n", options.assetsDir.c_str());
        return 1;
    }
    Director::getInstance()->runWithScene(Scene::create());

    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nFigures (level %d, %d ground tiles)\n", largestLevel, most);
    std::printf("  scene physics step / bare world step: %.3f   (goal <= 1.05; %.2f us against %.2f us)\n", stepRatio,
                sceneStepUs, bareStepUs);
    const auto level = framePercentiles["level"], empty = framePercentiles["empty"];
    std::printf("  level frame: p50 %.3f ms, p99 %.3f ms   (goal p99 <= 8 ms); empty scene frame: p50 %.3f ms, "
                "p99 %.3f ms; ratio of p50 %.1f\n",
                level.first, level.second, empty.first, empty.second,
                empty.first > 0 ? level.first / empty.first : -1.0);
    std::printf("  building the level: %.2f ms with its pictures to load, %.2f ms with them cached   (goal <= 50 ms)\n",
                buildMs.count(true) ? buildMs[true] : -1.0, buildMs.count(false) ? buildMs[false] : -1.0);
    benchmark::Shutdown();
    return 0;
}
