// The texture cache: synchronous and asynchronous loads, failures, and forgetting.
#include <chrono>
#include <fstream>
#include <thread>

#include "RenderFixture.h"
#include "engine/core/MainThread.h"
#include "engine/actions/Animation.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace fp_test;

namespace {

// Runs main-thread work until `done` or a generous time limit.
template <typename Pred>
bool pumpUntil(Pred done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        if (MainThread::runPending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

using TextureCacheTest = RenderFixture;

TEST_F(TextureCacheTest, SynchronousAddCachesByTheGivenName) {
    makePicture("a.png", 8, 4, 0xFFFF0000);
    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    Texture* t = cache->addImage("a.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 8);
    EXPECT_EQ(t->getPixelsHigh(), 4);
    EXPECT_EQ(t->getPath(), "a.png");
    EXPECT_EQ(cache->addImage("a.png"), t);
    EXPECT_EQ(cache->getTextureForKey("a.png"), t);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);

    // A sprite keeps its texture alive after the cache lets it go.
    t->retain();
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(t->getReferenceCount(), 1u);
    t->release();
}

TEST_F(TextureCacheTest, AsyncLoadsCallBackOnceEachOnTheMainThread) {
    constexpr int count = 12;
    for (int i = 0; i < count; ++i) makePicture("p" + std::to_string(i) + ".png", 64, 64, 0xFF00FF00);
    TextureCache* cache = TextureCache::getInstance();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> calls(count + 2, 0);
    std::vector<Texture*> got(count + 2, nullptr);
    bool offMain = false;
    for (int i = 0; i < count; ++i) {
        cache->addImageAsync("p" + std::to_string(i) + ".png", [&, i](Texture* t) {
            ++calls[i];
            got[i] = t;
            offMain |= std::this_thread::get_id() != mainThread;
        });
    }
    // A missing file and an undecodable one fail, once each.
    std::ofstream(dir_ / "broken.png") << "not a png";
    cache->addImageAsync("nowhere.png", [&](Texture* t) { ++calls[count]; got[count] = t; });
    cache->addImageAsync("broken.png", [&](Texture* t) { ++calls[count + 1]; got[count + 1] = t; });

    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(calls.begin(), calls.end(), [](int c) { return c > 0; });
    }));
    // Nothing more arrives later.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    MainThread::runPending();
    for (int i = 0; i < count + 2; ++i) EXPECT_EQ(calls[i], 1) << i;
    EXPECT_FALSE(offMain);
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(got[i], nullptr);
        EXPECT_EQ(cache->getTextureForKey("p" + std::to_string(i) + ".png"), got[i]);
    }
    EXPECT_EQ(got[count], nullptr);
    EXPECT_EQ(got[count + 1], nullptr);
    EXPECT_EQ(cache->getTextureForKey("broken.png"), nullptr);
}

TEST_F(TextureCacheTest, CachedPictureCompletesAtOnceAndDuplicatesShareOneLoad) {
    makePicture("c.png", 4, 4, 0xFF0000FF);
    makePicture("d.png", 4, 4, 0xFF0000FF);
    TextureCache* cache = TextureCache::getInstance();
    Texture* cached = cache->addImage("c.png");
    int immediate = 0;
    cache->addImageAsync("c.png", [&](Texture* t) {
        EXPECT_EQ(t, cached);
        ++immediate;
    });
    EXPECT_EQ(immediate, 1);   // during the call, before any main-thread work ran

    int first = 0, second = 0;
    Texture* a = nullptr;
    Texture* b = nullptr;
    cache->addImageAsync("d.png", [&](Texture* t) { ++first; a = t; });
    cache->addImageAsync("d.png", [&](Texture* t) { ++second; b = t; });
    ASSERT_TRUE(pumpUntil([&] { return first && second; }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);
}

TEST_F(TextureCacheTest, SynchronousLoadWhileAsyncPendingKeepsOneTexture) {
    makePicture("e.png", 4, 4, 0xFF0000FF);
    TextureCache* cache = TextureCache::getInstance();
    Texture* async = nullptr;
    int calls = 0;
    cache->addImageAsync("e.png", [&](Texture* t) { ++calls; async = t; });
    Texture* sync = cache->addImage("e.png");
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(async, sync);
    EXPECT_EQ(cache->size(), 1u);
}

TEST_F(TextureCacheTest, RemoveAllForgetsPendingRequests) {
    for (int i = 0; i < 8; ++i) makePicture("f" + std::to_string(i) + ".png", 256, 256, 0xFF0000FF);
    TextureCache* cache = TextureCache::getInstance();
    int calls = 0;
    for (int i = 0; i < 8; ++i) cache->addImageAsync("f" + std::to_string(i) + ".png", [&](Texture*) { ++calls; });
    cache->removeAllTextures();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    MainThread::runPending();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cache->size(), 0u);
    // The cache works normally afterwards.
    int later = 0;
    cache->addImageAsync("f0.png", [&](Texture* t) { later += t ? 1 : 100; });
    ASSERT_TRUE(pumpUntil([&] { return later > 0; }));
    EXPECT_EQ(later, 1);
}

// ---- letting go of pictures when scenes change ------------------------------------------------

namespace {

Scene* sceneShowing(const std::vector<std::string>& pictures) {
    Scene* scene = Scene::create();
    float x = 50;
    for (const auto& name : pictures) {
        Sprite* s = Sprite::create(name);
        s->setPosition(x += 60, 100);
        scene->addChild(s);
    }
    return scene;
}

} // namespace

TEST(TextureCacheScenes, ALeftScenesPicturesGoPreloadsAndPicturesInUseStay) {
    TempDir dir;
    for (const char* name : {"shared.png", "old.png", "both.png", "new.png", "held.png", "frame.png", "later.png"})
        writePicture((dir.path() / name).string(), 16, 16, 0xFF336699);
    HeadlessDriver::Options options;
    options.assetsDir = dir.path().string();
    HeadlessDriver driver(options);
    ASSERT_TRUE(driver.ok());
    TextureCache* cache = TextureCache::getInstance();
    cache->addImageAsync("shared.png", nullptr);   // as the loading scene preloads
    cache->waitForAsyncDecodes();
    MainThread::runPending();
    ASSERT_TRUE(cache->isPreloaded("shared.png"));

    driver.runScene(sceneShowing({"old.png", "both.png"}));
    // Held outside any scene: by the test, and by an animation waiting to run.
    Texture* held = cache->addImage("held.png");
    held->retain();
    auto* animation = Animation::create();
    animation->addSpriteFrameWithFile("frame.png");
    animation->retain();
    cache->addImage("later.png");   // asked for by the scene, shown by nobody
    driver.frames(2);

    driver.runScene(sceneShowing({"both.png", "new.png"}));
    driver.frames(1);
    EXPECT_EQ(cache->getTextureForKey("old.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("later.png"), nullptr);
    for (const char* stays : {"shared.png", "both.png", "new.png", "held.png", "frame.png"})
        EXPECT_NE(cache->getTextureForKey(stays), nullptr) << stays;
    // A picture let go loads again when asked for.
    EXPECT_NE(cache->addImage("old.png"), nullptr);

    // Through a transition: both scenes are in use until it ends.
    Director::getInstance()->replaceScene(sceneShowing({"shared.png"}), TransitionKind::Fade, 0.5f);
    driver.frames(3);
    ASSERT_TRUE(driver.inTransition());
    EXPECT_NE(cache->getTextureForKey("new.png"), nullptr);
    driver.wait(0.6);
    ASSERT_FALSE(driver.inTransition());
    for (const char* gone : {"new.png", "both.png", "old.png"}) EXPECT_EQ(cache->getTextureForKey(gone), nullptr) << gone;
    EXPECT_NE(cache->getTextureForKey("shared.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("held.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("frame.png"), nullptr);

    animation->release();
    held->release();
}
