/*
 * Drives the engine from outside through HeadlessDriver, with input in design units, and reads
 * back the node tree, the events and the pixels. A test builds a driver from options(), hands it a
 * scene holding a TapLayer, then taps, sends keys or advances frames, and checks the layer's
 * counters or what the driver reports. The pictures come from a temporary folder shared by the
 * suite. The engine is global, so a driver's lifetime bounds a test's state: loops and inner
 * blocks destroy one driver before the next takes over, and the attached driver is the exception
 * that shares.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/services/Audio.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Plain-coloured pictures written for the test, in a folder used as the asset directory.
class PictureFolder {
public:
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    PictureFolder() {
        dir_ = fs::temp_directory_path() / ("fp-engine-pictures-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // The two solid colours let a screenshot tell the pictures apart, and the 10 × 10 frames
        // differ in size from red.png, so a restored picture can also be recognised by its size.
        write("red.png", 40, 20, 255, 0, 0);
        write("green.png", 40, 20, 0, 255, 0);
        write("frame1.png", 10, 10, 10, 0, 0);
        write("frame2.png", 10, 10, 20, 0, 0);
        write("frame3.png", 10, 10, 30, 0, 0);
    }
    // The error_code form reports failure without throwing, as an exception leaving a destructor
    // would end the process.
    ~PictureFolder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return dir_.string(); }

private:
    void write(const std::string& name, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        IMG_SavePNG(s, (dir_ / name).c_str());
        SDL_FreeSurface(s);
    }
    fs::path dir_;
};

// An app-style layer: a sprite it hit-tests on touch, a keyboard listener, and counters.
class TapLayer : public Layer {
public:
    static TapLayer* create() { return createAutoreleased<TapLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        const Size win = Director::getInstance()->getWinSize();
        auto* background = Sprite::create("green.png");
        background->setPosition(win.width * 0.5f, win.height * 0.5f);
        // A negative z draws the background before the layer itself, which is why tree() lists it
        // ahead of its parent.
        addChild(background, -1);
        target = Sprite::create("red.png");
        // With a win size of 800 × 480 this is (200, 240) at scale 1, the numbers the tests below
        // tap and compare.
        target->setPosition(win.width / 100 * 25, win.height / 100 * 50);   // (25 %, 50 %)
        target->setScale(win.width / 800, win.height / 480);
        addChild(target);
        auto* touch = EventListenerTouchOneByOne::create();
        // Claims the press whether or not it hits the target. hits therefore counts presses on the
        // picture, while ends counts the gestures that reached the layer at all, and the
        // difference tells a miss from a touch that was not delivered.
        touch->onTouchBegan = [this](Touch* t, Event*) {
            // The bounding box is in the coordinates of the target's parent, this layer, so the
            // touch has to be converted to the same space first.
            if (target->getBoundingBox().containsPoint(convertTouchToNodeSpace(t))) ++hits;
            return true;
        };
        touch->onTouchEnded = [this](Touch*, Event*) { ++ends; };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode code, Event*) {
            if (code == KEY_BACK) ++backs;
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
        return true;
    }
    Sprite* target = nullptr;
    int hits = 0, ends = 0, backs = 0;
};

Scene* sceneWith(Layer* layer) {
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

class HeadlessDriverTest : public ::testing::Test {
protected:
    // Written once for the suite. options() reads the pointer, so it can be called only between
    // this and TearDownTestSuite.
    static void SetUpTestSuite() { pictures = new PictureFolder(); }
    static void TearDownTestSuite() {
        delete pictures;
        pictures = nullptr;
    }
    // The size is the window's, in pixels. The default equals the design size, so there one design
    // unit is one pixel.
    static HeadlessDriver::Options options(int width = 800, int height = 480) {
        HeadlessDriver::Options o;
        o.width = width;
        o.height = height;
        o.assetsDir = pictures->path();
        return o;
    }
    static inline PictureFolder* pictures = nullptr;
};

} // namespace

// Design units map to window pixels, so the same tap hits the same picture in a bigger window.
TEST_F(HeadlessDriverTest, TapInDesignUnitsHitsTheSamePictureAtAnyWindowSize) {
    for (auto [w, h] : {std::pair{800, 480}, std::pair{1600, 960}}) {
        SCOPED_TRACE(w);
        // Lives for one round of the loop, so the first window's engine is torn down before the
        // second is set up.
        HeadlessDriver driver(options(w, h));
        ASSERT_TRUE(driver.ok());
        TapLayer* layer = TapLayer::create();
        driver.runScene(sceneWith(layer));
        EXPECT_EQ(driver.sceneName(), "TapLayer");
        // The picture covers 180 to 220 across and 230 to 250 up, so (219, 231) is inside it near
        // a corner.
        driver.tap(200 + 19, 240 - 9);   // inside the 40 × 20 picture centred at (200, 240)
        // 222 lies 2 units beyond the right edge. The layer still claims the press, hence one hit
        // but two ends.
        driver.tap(200 + 22, 240);       // just outside
        EXPECT_EQ(layer->hits, 1);
        EXPECT_EQ(layer->ends, 2);
        driver.keyBack();
        EXPECT_EQ(layer->backs, 1);

        auto red = driver.findPicture("red.png");
        ASSERT_TRUE(red);
        EXPECT_FLOAT_EQ(red->x, 200);
        // The left edge is 200 − 40/2 = 180. These values are design units, so they stay the same
        // in the window of double size.
        EXPECT_FLOAT_EQ(red->box.origin.x, 180);
        EXPECT_FLOAT_EQ(red->box.size.height, 20);
    }
}

// The window's letterbox: a press on a bar is outside the design frame and reaches nobody (nor
// do its moves and end); the frame's own edge still belongs to the frame.
TEST_F(HeadlessDriverTest, APressOnABarReachesNobody) {
    struct Case {
        int w, h;
        Vec2 onBar;   // a design point that falls on a bar of this window (or off an 800 × 480 one)
    };
    // A 600 × 600 window shows the design at 0.75, 450 pixels high with bars of 75; y = 540 is 60
    // units above the frame, or 45 pixels into a bar. In 1920 × 1080 the scale is 2.25 and the
    // side bars are 60 pixels, so x = −20 is also 45 pixels in. The 800 × 480 window has no bars,
    // and the point falls outside it.
    for (const Case& c : {Case{600, 600, Vec2(400, 540)}, Case{1920, 1080, Vec2(-20, 240)},
                          Case{800, 480, Vec2(400, 540)}}) {
        SCOPED_TRACE(c.w);
        HeadlessDriver driver(options(c.w, c.h));
        ASSERT_TRUE(driver.ok());
        TapLayer* layer = TapLayer::create();
        driver.runScene(sceneWith(layer));
        driver.tap(c.onBar.x, c.onBar.y);
        // The gesture begins on the bar but moves to the target and ends there. Neither counter
        // may rise, since a press that was not delivered has no claimant to hear the rest.
        driver.down(c.onBar.x, c.onBar.y);
        driver.move(200, 240);
        driver.up(200, 240);
        EXPECT_EQ(layer->ends, 0);
        EXPECT_EQ(layer->hits, 0);
        // One tap on the target and two on opposite corners. Three ends show that 0 and the full
        // 800 × 480 both count as inside the frame.
        driver.tap(200, 240);
        driver.tap(0, 0);
        driver.tap(800, 480);
        EXPECT_EQ(layer->hits, 1);
        EXPECT_EQ(layer->ends, 3);
    }
}

// A driver attached to a platform already running (the browser page's) drives and reads the
// running scene through the same calls, and going away leaves the platform, the scene and the
// event log as they were.
TEST_F(HeadlessDriverTest, AnAttachedDriverDrivesTheRunningSceneAndTearsNothingDown) {
    HeadlessDriver owner(options(1600, 960));
    ASSERT_TRUE(owner.ok());
    TapLayer* layer = TapLayer::create();
    owner.runScene(sceneWith(layer));
    // Empties the log, so that the events found after the inner block must come from what happens
    // in it.
    owner.takeEvents();
    {
        // Size and asset folder are left at their defaults: with attach set, the driver uses the
        // window and data directory the owner already has. The block destroys it while the owner
        // lives on.
        HeadlessDriver::Options o;
        o.attach = true;
        HeadlessDriver attached(o);
        ASSERT_TRUE(attached.ok());
        EXPECT_EQ(attached.dataDir(), owner.dataDir());
        EXPECT_EQ(attached.sceneName(), "TapLayer");
        EXPECT_EQ(attached.tree().size(), owner.tree().size());
        attached.tap(200, 240);   // through the running window's letterbox, in design units
        attached.keyBack();
        EXPECT_EQ(layer->hits, 1);
        EXPECT_EQ(layer->backs, 1);
        EXPECT_TRUE(attached.setSetting("attachedKey", 3));
    }
    // The scene must still be running with its one layer after the attached driver is gone.
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren().size(), 1u);
    EXPECT_EQ(owner.sceneName(), "TapLayer");
    EXPECT_EQ(owner.settings()["attachedKey"], 3);
    EXPECT_FALSE(owner.takeEvents().empty());   // the log is still on: the write was recorded
    owner.tap(200, 240);
    EXPECT_EQ(layer->hits, 2);
}

TEST_F(HeadlessDriverTest, TreeListsEveryNodeInDrawingOrder) {
    HeadlessDriver driver(options());
    TapLayer* layer = TapLayer::create();
    Sprite* hiddenParent = Sprite::create("missing.png");   // no picture: no texture, zero size
    hiddenParent->setVisible(false);
    hiddenParent->setTag(9);
    hiddenParent->addChild(Sprite::create("frame1.png"));
    // z 2 puts this branch after red.png, which has z 0, so it ends the list.
    layer->addChild(hiddenParent, 2);
    driver.runScene(sceneWith(layer));

    const auto nodes = driver.tree();
    // The order is the scene, the green background, the layer, the red target, the hidden sprite
    // and its child. parent is an index into this same list and can point forwards: the background
    // at 1 names the layer at 2.
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[0].type, "Scene");
    EXPECT_EQ(nodes[1].picture, "green.png");   // z −1: drawn before its layer
    EXPECT_EQ(nodes[1].z, -1);
    EXPECT_EQ(nodes[1].parent, 2);
    EXPECT_EQ(nodes[2].type, "Layer");
    EXPECT_EQ(nodes[2].parent, 0);
    EXPECT_EQ(nodes[3].picture, "red.png");
    EXPECT_EQ(nodes[4].tag, 9);
    EXPECT_EQ(nodes[4].picture, "missing.png");
    EXPECT_EQ(nodes[4].box.size, Size(0, 0));
    EXPECT_FALSE(nodes[4].visible);
    EXPECT_EQ(nodes[5].picture, "frame1.png");
    EXPECT_FALSE(nodes[5].visible);   // an ancestor is hidden
    // The picture is in the tree, but findPicture skips nodes that are not shown.
    EXPECT_FALSE(driver.findPicture("frame1.png"));
}

// Frame i shows from i × delay; the tree reports the frame shown; the restore switch puts the
// first picture back at the end.
TEST_F(HeadlessDriverTest, AnimationShowsEachFrameOnTimeAndRestoresOnRequest) {
    HeadlessDriver driver(options());
    TapLayer* layer = TapLayer::create();
    driver.runScene(sceneWith(layer));
    auto* animation = Animation::create();
    for (int i = 1; i <= 3; ++i) animation->addSpriteFrameWithFile("frame" + std::to_string(i) + ".png");
    animation->addSpriteFrameWithFile("nothere.png");   // keeps its slot, shows nothing new
    animation->setDelayPerUnit(0.1f);
    animation->setRestoreOriginalFrame(true);
    // Four slots of 0.1 s make 0.4 s, or 16 frames; the slot without a picture counts in full.
    layer->target->runAction(Animate::create(animation));

    // Index 3 is the target in drawing order, after the scene, the background and the layer. The
    // lookup is repeated at each call because the tree is a snapshot.
    auto shown = [&] { return driver.tree()[3].picture.value_or(""); };
    std::vector<std::string> seen;
    // Absolute frame numbers on both sides of the changes: frame 4 is 0.1 s and shows the second
    // picture, frame 8 the third. Frame 12 opens the slot without a picture, so frame3.png stays
    // on through 15.
    for (int frame : {1, 3, 4, 7, 8, 11, 12, 15}) {
        driver.frames(frame - static_cast<int>(Director::getInstance()->getTotalFrames()));
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"frame1.png", "frame1.png", "frame2.png", "frame2.png", "frame3.png",
                                              "frame3.png", "frame3.png", "frame3.png"}));
    driver.frames(1);   // 0.4 s: done, the original comes back
    EXPECT_EQ(shown(), "red.png");
    // The size comes back with the picture, from 10 × 10 to 40 × 20.
    EXPECT_EQ(layer->target->getContentSize(), Size(40, 20));
}

// The pattern of a one-shot burst: frames once, then the picture removes itself; it lives
// exactly count × delay.
TEST_F(HeadlessDriverTest, OneShotAnimationRemovesItsPictureAfterCountTimesDelay) {
    HeadlessDriver driver(options());
    TapLayer* layer = TapLayer::create();
    driver.runScene(sceneWith(layer));
    auto* burst = Sprite::create("frame1.png");
    layer->addChild(burst, 3);
    auto* animation = Animation::create();
    animation->addSpriteFrameWithFile("frame1.png");
    animation->setDelayPerUnit(0.2f);
    burst->runAction(Sequence::create(Animate::create(animation), RemoveSelf::create(), nullptr));
    // 0.175 s is 7 frames, one short of the 0.2 s the picture lasts. RemoveSelf takes no time, so
    // it acts in frame 8, the same frame in which the animation ends.
    driver.wait(0.175);
    EXPECT_TRUE(driver.findPicture("frame1.png"));
    driver.frames(1);
    EXPECT_FALSE(driver.findPicture("frame1.png"));
}

TEST_F(HeadlessDriverTest, ScreenshotShowsTheDrawnFrame) {
    HeadlessDriver driver(options());
    driver.runScene(sceneWith(TapLayer::create()));
    // A frame has to be drawn before there is something to capture.
    driver.frames(1);
    // Kept in the driver's data directory, which goes away with the driver.
    const std::string png = driver.dataDir() + "shot.png";
    ASSERT_TRUE(driver.screenshot(png));
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr);
    // Converting fixes the byte order to red, green, blue, alpha, whatever format the loader
    // chose; the pixel reader below depends on it.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    auto pixel = [&](int x, int yUp) {
        // Surface rows run from the top down while design units count upwards, so y is flipped:
        // 240 in a picture 480 high is row 239. The step is pitch, in bytes, because a row may be
        // padded beyond width × 4.
        const auto* row = static_cast<const Uint8*>(shot->pixels) + (shot->h - 1 - yUp) * shot->pitch;
        const Uint8* p = row + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(200, 240), (std::array<int, 3>{255, 0, 0}));   // the red picture
    EXPECT_EQ(pixel(400, 240), (std::array<int, 3>{0, 255, 0}));   // the green background
    SDL_FreeSurface(shot);
}

TEST_F(HeadlessDriverTest, TransitionReportsTheIncomingSceneAndTakesItsDuration) {
    HeadlessDriver driver(options());
    driver.runScene(sceneWith(TapLayer::create()));
    // Drops the events of the first scene, so the single event expected at the end belongs to the
    // replacement.
    driver.takeEvents();
    // A class of its own gives the incoming scene a name different from TapLayer, so sceneName
    // shows which of the two is being reported.
    struct NextSence : Layer {
        static NextSence* create() { return createAutoreleased<NextSence>(); }
    };
    Director::getInstance()->replaceScene(sceneWith(NextSence::create()), TransitionKind::RotoZoom, 0.5f);
    driver.frames(1);
    EXPECT_TRUE(driver.inTransition());
    EXPECT_EQ(driver.sceneName(), "NextSence");
    // 20 frames after the frame that started the change, the transition is over. Its end adds no
    // second event.
    driver.wait(0.5);
    EXPECT_FALSE(driver.inTransition());
    const auto events = driver.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].toJson(), R"({"type":"scene","scene":"NextSence","transition":"rotoZoom","duration":0.5})");
}

TEST_F(HeadlessDriverTest, LaunchRunsTheApplicationAndTheClockIsVirtual) {
    struct App : Application {
        bool applicationDidFinishLaunching() override {
            Director::getInstance()->runWithScene(sceneWith(TapLayer::create()));
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    HeadlessDriver::Options o = options();
    // Sets the start of the virtual clock, in seconds.
    o.clockEpoch = 1000;
    HeadlessDriver driver(o);
    App app;
    // Constructing the object is enough to register it as the instance; launch has not been called
    // yet.
    EXPECT_EQ(Application::getInstance(), &app);
    ASSERT_TRUE(driver.launch(app));
    EXPECT_EQ(driver.sceneName(), "TapLayer");
    EXPECT_EQ(Clock::epochSeconds(), 1000);
    // 2.5 s at 0.025 s are 100 frames, and the total is exactly that, so launch itself ran none.
    // The clock moves by frame time and reports whole seconds: 1000 + 2.5 reads as 1002.
    driver.wait(2.5);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 100u);
    EXPECT_EQ(Clock::epochSeconds(), 1002);
}

// Each driver starts from a clean engine and removes the data directory it made.
TEST_F(HeadlessDriverTest, DestructorLeavesACleanEngine) {
    std::string dir;
    {
        // This driver leaves a changed setting, playing music, a lowered volume and an ended
        // Director. The second driver checks each of them, so state that outlived the first would
        // be seen.
        HeadlessDriver driver(options());
        // Copied out because the check that the directory is gone comes after the driver's
        // destruction.
        dir = driver.dataDir();
        EXPECT_TRUE(fs::is_directory(dir));
        driver.runScene(sceneWith(TapLayer::create()));
        driver.setSetting("k", 3);
        Audio::getInstance()->playBackgroundMusic("red.png");
        Audio::getInstance()->setBackgroundMusicVolume(0.2f);
        ASSERT_TRUE(Audio::getInstance()->isBackgroundMusicPlaying());
        Director::getInstance()->end();
    }
    EXPECT_FALSE(fs::exists(dir));
    HeadlessDriver driver(options());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_FALSE(driver.ended());
    EXPECT_TRUE(driver.takeEvents().empty());
    EXPECT_TRUE(driver.settings().empty());
    // The interval of a clean engine, equal to the 0.025 s frame that the frame counts above rely
    // on.
    EXPECT_EQ(Director::getInstance()->getAnimationInterval(), 0.025);
    EXPECT_FALSE(Audio::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(Audio::getInstance()->getBackgroundMusicVolume(), 1.0f);
}
