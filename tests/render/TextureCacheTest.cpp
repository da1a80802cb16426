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
#include "render/TextureImpl.h"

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

// ---- several pictures at once, decoded in parallel -------------------------------------------

TEST_F(TextureCacheTest, PicturesAddedTogetherDrawAsLoadedOneByOne) {
    for (int i = 0; i < 10; ++i)
        makePicture("g" + std::to_string(i) + ".png", 30 + i, 20 + i, 0xFF000000u | (0x1F3F5Fu * static_cast<Uint32>(i + 1)), 10,
                    0xFFFFFFFF);
    // A PNG header over a body that does not decode; a name that is no PNG; a missing one.
    {
        std::ifstream good(dir_ / "g0.png", std::ios::binary);
        std::string head(33, '\0');
        good.read(head.data(), 33);
        const char body[] = "\0\0\0\4IDAT\1\2\3\4\0\0\0\0";   // 4 bytes of no image data, a wrong checksum
        std::ofstream(dir_ / "torn.png", std::ios::binary) << head << std::string(body, sizeof body - 1);
    }
    std::ofstream(dir_ / "text.png") << "not a png";
    TextureCache* cache = TextureCache::getInstance();
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("g" + std::to_string(i) + ".png");
    // Loaded one by one first, then forgotten: the batch must draw the same pixels (scaled, so
    // the smooth-scaled copies read them too).
    const auto drawAll = [&] {
        Node* root = Node::create();
        for (int i = 0; i < 10; ++i) {
            Sprite* s = Sprite::create(names[static_cast<std::size_t>(i)]);
            s->setPosition(40.0f + 70.0f * static_cast<float>(i % 5), 60.0f + 80.0f * static_cast<float>(i / 5));
            s->setScale(1.5f);
            root->addChild(s);
        }
        draw(root);
        return std::move(shot_);
    };
    const Shot oneByOne = drawAll();
    cache->removeAllTextures();

    std::vector<std::string> batch = names;
    batch.insert(batch.end(), {"g3.png", "torn.png", "text.png", "nowhere.png"});
    cache->addImages(batch);
    for (int i = 0; i < 10; ++i) {
        Texture* t = cache->getTextureForKey(names[static_cast<std::size_t>(i)]);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->getPixelsWide(), 30 + i);
        EXPECT_EQ(t->getPixelsHigh(), 20 + i);
        EXPECT_FALSE(cache->isPreloaded(names[static_cast<std::size_t>(i)]));   // a scene's pictures, let go with it
    }
    EXPECT_EQ(cache->getTextureForKey("text.png"), nullptr);     // left to addImage, which reports it
    EXPECT_EQ(cache->getTextureForKey("nowhere.png"), nullptr);
    EXPECT_EQ(cache->addImage("text.png"), nullptr);
    const Shot batched = drawAll();
    for (int y = 0; y < oneByOne.height(); y += 3)
        for (int x = 0; x < oneByOne.width(); x += 3) {
            const Rgb a = oneByOne.at(static_cast<float>(x), static_cast<float>(y));
            const Rgb b = batched.at(static_cast<float>(x), static_cast<float>(y));
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << "," << y;
        }

    // The torn one has its header's size and draws nothing; dropping pictures not yet drawn,
    // or the whole cache with decodes under way, is safe.
    Texture* torn = cache->getTextureForKey("torn.png");
    ASSERT_NE(torn, nullptr);
    Sprite* tornSprite = Sprite::createWithTexture(torn);
    tornSprite->setPosition(400, 400);
    draw(tornSprite);
    EXPECT_EQ(litPixels(380, 380, 420, 420), 0);
    for (int round = 0; round < 3; ++round) {
        cache->removeAllTextures();
        cache->addImages(names);
        cache->removeTextureForKey("g1.png");
        Texture* kept = cache->getTextureForKey("g2.png");
        kept->retain();
        cache->removeAllTextures();
        Sprite* s = Sprite::createWithTexture(kept);
        s->setPosition(100, 100);
        draw(s);   // its pixels are decoded where it is drawn
        EXPECT_GT(litPixels(90, 90, 110, 110), 0);
        kept->release();
    }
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

// A preload stays when no scene shows it, but its device copy (a second copy of every pixel with
// the software renderer) goes with the scene change and is made again when it is drawn again.
TEST(TextureCacheScenes, APreloadNoSceneShowsGivesUpItsDeviceCopyUntilDrawnAgain) {
    TempDir dir;
    for (const char* name : {"shared.png", "other.png"}) writePicture((dir.path() / name).string(), 16, 16, 0xFF336699);
    HeadlessDriver::Options options;
    options.assetsDir = dir.path().string();
    HeadlessDriver driver(options);
    ASSERT_TRUE(driver.ok());
    TextureCache* cache = TextureCache::getInstance();
    cache->addImageAsync("shared.png", nullptr);
    cache->waitForAsyncDecodes();
    MainThread::runPending();
    Texture* shared = cache->getTextureForKey("shared.png");
    ASSERT_NE(shared, nullptr);

    driver.runScene(sceneShowing({"shared.png"}));
    driver.frames(2);
    EXPECT_NE(shared->impl()->device, nullptr);
    const std::string before = (dir.path() / "before.png").string();
    ASSERT_TRUE(driver.screenshot(before));

    driver.runScene(sceneShowing({"other.png"}));
    driver.frames(2);
    ASSERT_EQ(cache->getTextureForKey("shared.png"), shared);
    EXPECT_EQ(shared->impl()->device, nullptr);
    EXPECT_NE(shared->impl()->pixels(), nullptr);
    EXPECT_NE(cache->getTextureForKey("other.png")->impl()->device, nullptr);   // in use: kept

    driver.runScene(sceneShowing({"shared.png"}));
    driver.frames(2);
    EXPECT_NE(shared->impl()->device, nullptr);
    const std::string after = (dir.path() / "after.png").string();
    ASSERT_TRUE(driver.screenshot(after));
    std::ifstream a(before, std::ios::binary), b(after, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
}
