// Animated GIFs: frames composed as browsers show them, played on the scheduler's clock, the
// same in both modes; broken input gives no sprite and never a crash.
//
// samples/compose.gif (written by the asset generator) is 16 × 16 and plays twice:
//   0  (0,0)   16×16 red, 0.2 s, keep
//   1  (4,4)   8×8 interlaced, rows blue/yellow from its top, its top-left pixel transparent,
//              0.1 s (written as 0), clear to background
//   2  (2,2)   4×4 green, 0.1 s (written as 1), restore previous
//   3  (12,12) 4×4 white from its own colour table, 0.25 s
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/render/Texture.h"
#include "engine/scene/GifDecoder.h"
#include "engine/scene/GifSprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "render/TextureImpl.h"

using namespace engine;
using namespace fp_test;

namespace {

using Mode = GifSprite::Mode;
constexpr Mode kModes[] = {Mode::CachedFrames, Mode::DecodeWhenDue};

std::vector<std::uint8_t> sample(const std::string& name) {
    const char* assets = std::getenv("FRUITPLAY_ASSETS");
    return FileUtils::getInstance()->getDataFromFile(std::string(assets ? assets : "") + "/samples/" + name);
}

// A frame drawn as text, top row first: R red, G green, B blue, Y yellow, W white, . transparent.
std::vector<std::uint32_t> grid(const std::vector<std::string>& rows) {
    static const std::map<char, std::uint32_t> colours = {{'R', 0xFFFF0000}, {'G', 0xFF00FF00}, {'B', 0xFF0000FF},
                                                           {'Y', 0xFFFFFF00}, {'W', 0xFFFFFFFF}, {'.', 0}};
    std::vector<std::uint32_t> out;
    for (const auto& row : rows)
        for (char c : row) out.push_back(colours.at(c));
    return out;
}

std::vector<std::uint32_t> repeatRows(std::initializer_list<std::pair<int, std::string>> bands) {
    std::vector<std::string> rows;
    for (const auto& [count, row] : bands) rows.insert(rows.end(), count, row);
    return grid(rows);
}

const std::string kRed16(16, 'R');

const std::vector<std::vector<std::uint32_t>> kComposeFrames = {
    repeatRows({{16, kRed16}}),
    repeatRows({{4, kRed16},
                {1, "RRRRRBBBBBBBRRRR"},   // the frame's transparent top-left pixel keeps the red
                {1, "RRRRYYYYYYYYRRRR"},
                {1, "RRRRBBBBBBBBRRRR"},
                {1, "RRRRYYYYYYYYRRRR"},
                {1, "RRRRBBBBBBBBRRRR"},
                {1, "RRRRYYYYYYYYRRRR"},
                {1, "RRRRBBBBBBBBRRRR"},
                {1, "RRRRYYYYYYYYRRRR"},
                {4, kRed16}}),
    // Frame 1 cleared to transparent, frame 2 drawn over part of the hole.
    repeatRows({{2, kRed16}, {2, "RRGGGGRRRRRRRRRR"}, {2, "RRGGGG......RRRR"}, {6, "RRRR........RRRR"}, {4, kRed16}}),
    // Frame 2's place put back as it was before it (red, and the hole), frame 3 in white.
    repeatRows({{4, kRed16}, {8, "RRRR........RRRR"}, {4, "RRRRRRRRRRRRWWWW"}}),
};

// The pixels a sprite shows now, 0xAARRGGBB, rows top first.
std::vector<std::uint32_t> shown(const GifSprite* sprite) {
    const SDL_Surface* s = sprite->getTexture()->impl()->surface;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * s->w, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch,
                    s->w * sizeof(std::uint32_t));
    return out;
}

int stderrLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

} // namespace

TEST(GifDecoding, ComposesOffsetsTransparencyInterlaceAndDisposals) {
    const auto bytes = sample("compose.gif");
    ASSERT_FALSE(bytes.empty()) << "the asset generator's samples/compose.gif";
    std::string error;
    auto gif = decodeGif(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(gif) << error;
    EXPECT_EQ(gif->width, 16);
    EXPECT_EQ(gif->height, 16);
    EXPECT_EQ(gif->loopCount, 1);
    ASSERT_EQ(gif->frames.size(), kComposeFrames.size());
    const int delays[] = {20, 10, 10, 25};   // 0 and 1 hundredths are shown for 0.1 s
    for (std::size_t i = 0; i < kComposeFrames.size(); ++i) {
        EXPECT_EQ(gif->frames[i].pixels, kComposeFrames[i]) << "frame " << i;
        EXPECT_EQ(gif->frames[i].delay, delays[i]) << "frame " << i;
    }

    // Frame by frame, and again after a rewind, from a fresh transparent canvas.
    GifDecoder decoder;
    ASSERT_TRUE(decoder.open(bytes.data(), bytes.size()));
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < kComposeFrames.size(); ++i) {
            ASSERT_TRUE(decoder.next()) << decoder.error();
            EXPECT_EQ(decoder.frameIndex(), static_cast<int>(i));
            EXPECT_EQ(std::vector<std::uint32_t>(decoder.pixels(), decoder.pixels() + 256), kComposeFrames[i])
                << "pass " << pass << " frame " << i;
        }
        EXPECT_FALSE(decoder.next());
        EXPECT_TRUE(decoder.atEnd());
        EXPECT_EQ(decoder.error(), "");
        ASSERT_TRUE(decoder.rewind());
    }
    std::vector<int> scanned;
    ASSERT_TRUE(decoder.scan(scanned));
    EXPECT_EQ(scanned, std::vector<int>(std::begin(delays), std::end(delays)));
}

TEST(GifDecoding, BrokenTruncatedAndHostileInputGivesAReasonNeverACrash) {
    const auto compose = sample("compose.gif");
    const auto apple = sample("spinning_apple.gif");
    ASSERT_FALSE(compose.empty());
    ASSERT_FALSE(apple.empty());
    std::string error;

    // Cut short of the end: refused with a reason until the first frame is complete; from there
    // on every complete frame is kept, as browsers show them, and without its trailer byte the
    // GIF loses nothing. The small GIF is cut at every length, the larger one at 300 places
    // through its frames and at each of its last bytes.
    auto framesCutAt = [&](const std::vector<std::uint8_t>& whole, std::size_t n) -> std::size_t {
        error.clear();
        auto gif = decodeGif(whole.data(), n, error);
        if (!gif) {
            EXPECT_FALSE(error.empty()) << n;
            return 0;
        }
        EXPECT_EQ(error, "") << n;
        return gif->frames.size();
    };
    auto expectCuts = [&](const std::vector<std::uint8_t>& whole, const std::vector<std::size_t>& cuts,
                          std::size_t allFrames) {
        std::size_t kept = 0;
        for (std::size_t n : cuts) {
            const std::size_t now = framesCutAt(whole, n);
            EXPECT_GE(now, kept) << "a longer piece keeps every frame of a shorter one: " << n;
            kept = now;
        }
        EXPECT_EQ(framesCutAt(whole, whole.size() - 1), allFrames) << "the trailer missing";
    };
    std::vector<std::size_t> cuts;
    std::set<std::size_t> counts;
    for (std::size_t n = 0; n < compose.size(); ++n) {
        cuts.push_back(n);
        error.clear();
        if (auto gif = decodeGif(compose.data(), n, error)) {
            counts.insert(gif->frames.size());
            for (std::size_t i = 0; i < gif->frames.size(); ++i)
                EXPECT_EQ(gif->frames[i].pixels, kComposeFrames[i]) << "cut at " << n << ", frame " << i;
        } else {
            counts.insert(0);
        }
    }
    expectCuts(compose, cuts, kComposeFrames.size());
    EXPECT_EQ(counts, (std::set<std::size_t>{0, 1, 2, 3, 4})) << "each frame comes with its last byte";
    const std::size_t appleFrames = decodeGif(apple.data(), apple.size(), error)->frames.size();
    cuts.clear();
    for (std::size_t n = 0; n < apple.size(); n += apple.size() / 300 + 1) cuts.push_back(n);
    for (std::size_t n = apple.size() - 16; n < apple.size(); ++n) cuts.push_back(n);
    expectCuts(apple, cuts, appleFrames);

    // Junk where the trailer should be, or after it: every frame, the same as the whole GIF.
    std::vector<std::uint8_t> trailerless(compose.begin(), compose.end() - 1);
    const std::vector<std::uint8_t> junk = {0x00, 0xFF, 'j', 'u', 'n', 'k', 0x21, 0xF9, 0x2C, 0x01};
    struct Tail {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Tail tails[] = {
        {"junk for the trailer", [&] { auto b = trailerless; b.insert(b.end(), junk.begin(), junk.end()); return b; }()},
        {"junk after the trailer", [&] { auto b = compose; b.insert(b.end(), junk.begin(), junk.end()); return b; }()},
        {"an extension cut short", [&] { auto b = trailerless; b.insert(b.end(), {0x21, 0xF9, 0x04}); return b; }()},
        {"a frame header cut short", [&] { auto b = trailerless; b.insert(b.end(), {0x2C, 0x00, 0x00}); return b; }()},
    };
    for (const Tail& t : tails) {
        SCOPED_TRACE(t.name);
        error.clear();
        auto gif = decodeGif(t.bytes.data(), t.bytes.size(), error);
        ASSERT_TRUE(gif) << error;
        ASSERT_EQ(gif->frames.size(), kComposeFrames.size());
        for (std::size_t i = 0; i < kComposeFrames.size(); ++i) EXPECT_EQ(gif->frames[i].pixels, kComposeFrames[i]);
        EXPECT_EQ(gif->loopCount, 1);
        GifDecoder decoder;
        ASSERT_TRUE(decoder.open(t.bytes.data(), t.bytes.size()));
        std::vector<int> delays;
        ASSERT_TRUE(decoder.scan(delays)) << decoder.error();
        EXPECT_EQ(delays, (std::vector<int>{20, 10, 10, 25}));
        for (std::size_t i = 0; i < kComposeFrames.size(); ++i) ASSERT_TRUE(decoder.next());
        EXPECT_FALSE(decoder.next());
        EXPECT_TRUE(decoder.atEnd());
        EXPECT_EQ(decoder.error(), "");
    }

    // Every single byte changed: decoded or refused, but in bounds (the sanitizers watch).
    for (std::size_t i = 0; i < compose.size(); ++i) {
        for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            auto bent = compose;
            bent[i] ^= flip;
            error.clear();
            if (auto gif = decodeGif(bent.data(), bent.size(), error)) {
                for (const auto& frame : gif->frames)
                    EXPECT_EQ(frame.pixels.size(), static_cast<std::size_t>(gif->width) * gif->height);
            } else {
                EXPECT_FALSE(error.empty());
            }
        }
    }

    std::mt19937 rng(7);
    std::vector<std::uint8_t> noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    auto withHeader = noise;
    std::memcpy(withHeader.data(), "GIF89a", 6);

    // A header that claims a 65535 × 65535 screen, and one whose first frame claims that size.
    std::vector<std::uint8_t> hugeScreen = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                                            0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    std::vector<std::uint8_t> hugeFrame = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                                           0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"noise", noise},
        {"noise after a GIF header", withHeader},
        {"a PNG signature", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"a screen and no frame", {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0, 0x3B}},
        {"a huge screen", hugeScreen},
        {"a huge first frame", hugeFrame},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(decodeGif(c.bytes.data(), c.bytes.size(), error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    EXPECT_FALSE(decodeGif(nullptr, 100, error));

    // The limits hold for a sound GIF too.
    GifLimits few;
    few.maxFrames = 3;
    EXPECT_FALSE(decodeGif(compose.data(), compose.size(), error, few));
    EXPECT_NE(error.find("frames"), std::string::npos) << error;
    GifLimits small;
    small.maxFrameBytes = 3 * 16 * 16 * 4;
    EXPECT_FALSE(decodeGif(compose.data(), compose.size(), error, small));
    GifLimits tiny;
    tiny.maxPixels = 255;
    EXPECT_FALSE(decodeGif(compose.data(), compose.size(), error, tiny));
}

class GifSpriteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(driver.ok()); }

    // A scene holding the sprites, run with no frame passed yet.
    void run(std::initializer_list<Node*> nodes) {
        Scene* scene = Scene::create();
        for (Node* n : nodes) scene->addChild(n);
        driver.runScene(scene);
    }

    HeadlessDriver driver;
};

TEST_F(GifSpriteTest, BothModesPlayTheSameFramesOnTheSchedulersClock) {
    GifSprite* cached = GifSprite::create("samples/compose.gif", Mode::CachedFrames);
    GifSprite* decoding = GifSprite::create("samples/compose.gif", Mode::DecodeWhenDue);
    ASSERT_TRUE(cached && decoding);
    for (GifSprite* s : {cached, decoding}) {
        EXPECT_EQ(s->getFrameCount(), 4);
        EXPECT_EQ(s->getLoopCount(), 1);
        EXPECT_FLOAT_EQ(s->getFrameDelay(0), 0.2f);
        EXPECT_FLOAT_EQ(s->getFrameDelay(1), 0.1f);
        EXPECT_FLOAT_EQ(s->getFrameDelay(2), 0.1f);
        EXPECT_FLOAT_EQ(s->getFrameDelay(3), 0.25f);
        EXPECT_EQ(s->getContentSize().width, 16);
        EXPECT_EQ(s->getPictureName(), "samples/compose.gif");
        EXPECT_EQ(shown(s), kComposeFrames[0]);
    }
    run({cached, decoding});

    // Frames of 0.025 s: 0 for 8 frames, 1 for 4, 2 for 4, 3 for 10, then the second pass, which
    // stays on its last frame.
    std::vector<int> expected;
    for (int pass = 0; pass < 2; ++pass)
        for (auto [frame, count] : {std::pair{0, 8}, {1, 4}, {2, 4}, {3, 10}}) expected.insert(expected.end(), count, frame);
    expected.erase(expected.begin());   // the first of them has passed when the scene starts
    expected.insert(expected.end(), 20, 3);
    for (std::size_t n = 0; n < expected.size(); ++n) {
        driver.frames(1);
        for (GifSprite* s : {cached, decoding}) {
            ASSERT_EQ(s->getCurrentFrame(), expected[n]) << "after " << n + 1 << " frames";
            ASSERT_EQ(shown(s), kComposeFrames[expected[n]]) << "after " << n + 1 << " frames";
        }
        EXPECT_EQ(cached->isFinished(), n + 1 >= 52) << n + 1;
        EXPECT_EQ(decoding->isFinished(), cached->isFinished());
    }
}

TEST_F(GifSpriteTest, ALoopingGifWithCroppedFramesKeepsPlayingAlikeInBothModes) {
    GifSprite* cached = GifSprite::create("samples/spinning_apple.gif", Mode::CachedFrames);
    GifSprite* decoding = GifSprite::create("samples/spinning_apple.gif", Mode::DecodeWhenDue);
    ASSERT_TRUE(cached && decoding);
    EXPECT_EQ(cached->getLoopCount(), 0);
    ASSERT_EQ(cached->getFrameCount(), 12);
    run({cached, decoding});
    std::vector<int> seen(12, 0);
    // Three passes of 12 × 0.08 s.
    for (int n = 0; n < 120; ++n) {
        driver.frames(1);
        ASSERT_EQ(decoding->getCurrentFrame(), cached->getCurrentFrame()) << n;
        ASSERT_EQ(shown(decoding), shown(cached)) << "after " << n + 1 << " frames, frame " << cached->getCurrentFrame();
        ++seen[cached->getCurrentFrame()];
    }
    EXPECT_FALSE(cached->isFinished());
    for (int i = 0; i < 12; ++i) EXPECT_GE(seen[i], 9) << i;   // 3.2 frames each, three passes
    // Cleared to the background between frames: the corners stay transparent.
    auto pixels = shown(cached);
    EXPECT_EQ(pixels.front() >> 24, 0u);
    EXPECT_EQ(pixels.back() >> 24, 0u);
    EXPECT_EQ(pixels[48 * 96 + 48] >> 24, 0xFFu);
}

TEST_F(GifSpriteTest, DrawsItsFramesOverWhatIsBelowInBothModes) {
    for (Mode mode : kModes) {
        GifSprite* sprite = GifSprite::create("samples/compose.gif", mode);
        ASSERT_TRUE(sprite);
        sprite->setAliasTexParameters();   // GIF pixels as sharp squares
        sprite->setScale(10);
        sprite->setPosition(400, 240);   // covers 320..480 × 160..320, 10 pixels a GIF pixel
        run({LayerColor::create(Color4B{0, 0, 255, 255}), sprite});
        const std::string path = driver.dataDir() + "/gif.png";
        Shot shot;
        auto probe = [&](int gx, int gy) {   // the middle of GIF pixel (gx, gy), from its top-left
            return shot.at(320 + gx * 10 + 5.0f, 320 - gy * 10 - 5.0f);
        };
        driver.frames(1);
        ASSERT_EQ(sprite->getCurrentFrame(), 0);
        ASSERT_TRUE(driver.screenshot(path));
        shot = Shot::load(path);
        EXPECT_TRUE(near(probe(8, 8), kRed));
        for (int n = 0; n < 40 && sprite->getCurrentFrame() != 2; ++n) driver.frames(1);
        ASSERT_EQ(sprite->getCurrentFrame(), 2);
        ASSERT_TRUE(driver.screenshot(path));
        shot = Shot::load(path);
        EXPECT_TRUE(near(probe(8, 8), kBlue));   // the cleared hole shows the layer below
        EXPECT_TRUE(near(probe(3, 3), kGreen));
        EXPECT_TRUE(near(probe(0, 0), kRed));
        EXPECT_TRUE(near(probe(15, 15), kRed));
        // Crisp edges: the pixel beside the green square, right at its edge, is not blended.
        EXPECT_EQ(shot.at(320 + 6 * 10 + 0.5f, 320 - 3 * 10 - 5.0f).g, 0) << "frame 2 is drawn smoothed";
    }
}

TEST_F(GifSpriteTest, FileAndMemorySourcesAndRefusedInput) {
    const auto bytes = sample("compose.gif");
    ASSERT_FALSE(bytes.empty());
    for (Mode mode : kModes) {
        GifSprite* fromMemory = GifSprite::createWithData(bytes.data(), bytes.size(), mode);
        ASSERT_TRUE(fromMemory);
        EXPECT_EQ(fromMemory->getPictureName(), "");
        EXPECT_EQ(fromMemory->getFrameCount(), 4);
        EXPECT_EQ(shown(fromMemory), kComposeFrames[0]);
        // The sprite keeps what it needs: the caller's buffer may go.
        std::vector<std::uint8_t> transient = bytes;
        GifSprite* fromTransient = GifSprite::createWithData(transient.data(), transient.size(), mode);
        std::fill(transient.begin(), transient.end(), 0);
        run({fromTransient});
        driver.frames(12);
        EXPECT_EQ(shown(fromTransient), kComposeFrames[2]);
    }

    const std::string assetsFolder = std::filesystem::path(std::getenv("FRUITPLAY_ASSETS")).filename().string();
    struct Case {
        const char* name;
        std::function<GifSprite*(Mode)> make;
    };
    const Case cases[] = {
        {"missing file", [](Mode m) { return GifSprite::create("samples/no-such.gif", m); }},
        // The asset folder's own file, reached by climbing out of it.
        {"name climbing out", [&](Mode m) { return GifSprite::create("../" + assetsFolder + "/samples/compose.gif", m); }},
        // Inside the screen's colour table, before any frame.
        {"cut before its first frame", [&](Mode m) { return GifSprite::createWithData(bytes.data(), 20, m); }},
        {"garbage", [](Mode m) {
             const std::uint8_t junk[] = "GIF89a this is not a picture";
             return GifSprite::createWithData(junk, sizeof junk, m);
         }},
        {"nothing", [](Mode m) { return GifSprite::createWithData(nullptr, 0, m); }},
    };
    for (const auto& c : cases) {
        for (Mode mode : kModes) {
            testing::internal::CaptureStderr();
            GifSprite* sprite = c.make(mode);
            const std::string logged = testing::internal::GetCapturedStderr();
            EXPECT_EQ(sprite, nullptr) << c.name;
            EXPECT_EQ(stderrLines(logged), 1) << c.name << ": " << logged;
            EXPECT_NE(logged.find("GifSprite"), std::string::npos) << logged;
        }
    }
}
