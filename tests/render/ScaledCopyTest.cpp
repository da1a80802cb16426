// Smooth-filtered pictures drawn at another size come from kept scaled copies on the software
// renderer; every pixel is the one SDL's own scaled copy gives, clipped or not, at any edge.
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "RenderFixture.h"
#include "engine/render/Texture.h"
#include "render/SdlRenderer.h"
#include "render/TextureImpl.h"

using namespace engine;
using namespace fp_test;

namespace {

// Draws one noise picture through the renderer for two frames, then draws the same rectangles
// straight onto the same SDL renderer and asks for an identical screenshot. Cases are written in
// SDL's top-left pixels and converted to bottom-left scene coordinates only for the renderer's
// half. The SDL half borrows the renderer's own device texture and comes last, since it clears the
// target and changes the texture's modulation. A second test counts the kept copies while pictures
// are drawn and after a long stretch without them.
struct ScaledCase {
    const char* name;
    SDL_Rect source;               // texture pixels
    SDL_Rect target;               // SDL pixels (origin top-left)
    std::optional<SDL_Rect> clip;  // SDL pixels
    Color4B tint;
};

const Color4B kPlain{255, 255, 255, 255};
// Most sizes give fractional scales: 64 to 150 is about 2.34 across and 48 to 101 about 2.10 down,
// so a sampling position off by a fraction shows. In clippedAway the target ends at x 223 while
// the clip starts at x 500, so nothing may appear.
const ScaledCase kCases[] = {
    {"enlarged", {0, 0, 64, 48}, {100, 100, 150, 101}, std::nullopt, kPlain},
    {"shrunk", {0, 0, 64, 48}, {300, 50, 23, 17}, std::nullopt, kPlain},
    {"partOfThePicture", {10, 5, 30, 30}, {200, 200, 77, 61}, std::nullopt, kPlain},
    {"tintedAndHalfSeen", {0, 0, 64, 48}, {120, 80, 99, 70}, std::nullopt, Color4B{255, 128, 40, 128}},
    {"overTheLeftEdge", {0, 0, 64, 48}, {-37, 100, 130, 97}, std::nullopt, kPlain},
    {"overTheBottomRightCorner", {0, 0, 64, 48}, {740, 430, 101, 75}, std::nullopt, kPlain},
    {"clippedOnTheLeft", {0, 0, 64, 48}, {90, 100, 133, 95}, SDL_Rect{131, 0, 400, 480}, kPlain},
    {"clippedAllRound", {0, 0, 64, 48}, {90, 100, 133, 95}, SDL_Rect{101, 113, 97, 61}, kPlain},
    {"clippedAndOverTheEdge", {0, 0, 64, 48}, {-20, -15, 133, 95}, SDL_Rect{5, 7, 60, 50}, kPlain},
    {"clippedAway", {0, 0, 64, 48}, {90, 100, 133, 95}, SDL_Rect{500, 300, 50, 50}, kPlain},
};

void PrintTo(const ScaledCase& c, std::ostream* os) { *os << c.name; }

class ScaledCopies : public RenderFixture, public ::testing::WithParamInterface<ScaledCase> {
protected:
    // Noise, so a pixel taken from a neighbouring source pixel shows.
    Texture* noisyPicture() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        // The fixed seed gives the same noise on every run.
        std::mt19937 rng(5);
        auto* px = static_cast<Uint32*>(s->pixels);
        // Setting bit 30 keeps alpha at 64 or more, so no pixel is fully transparent while alpha
        // still varies. One running index suffices because rows of 64 four-byte pixels have no
        // padding.
        for (int i = 0; i < 64 * 48; ++i) px[i] = rng() | 0x40000000u;
        IMG_SavePNG(s, (dir_ / "noise.png").string().c_str());
        SDL_FreeSurface(s);
        return TextureCache::getInstance()->addImage("noise.png");
    }

    // Compares whole PNG files: equal pixels written by the same encoder give equal bytes. Each
    // call overwrites the same file, so the bytes are returned rather than the path.
    std::string shotBytes() {
        const std::string path = (dir_ / "shot.png").string();
        EXPECT_TRUE(backend_->writeScreenshot(path));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_P(ScaledCopies, DrawTheSamePixelsAsSdlScalingOnTheSpot) {
    const ScaledCase& c = GetParam();
    auto& r = static_cast<SdlRenderer&>(*renderer());
    Texture* picture = noisyPicture();
    ASSERT_NE(picture, nullptr);
    // Nothing here chooses a filter, so the case relies on a new picture being smooth.
    ASSERT_TRUE(picture->isAntiAliased());
    // The flip needs the target's lower edge: with a height of 480, y 100 and h 101 give 480 - 201
    // = 279.
    const float h = r.getSize().height;
    // The target and clip in scene coordinates (origin bottom-left).
    const AffineTransform place{static_cast<float>(c.target.w) / c.source.w, 0, 0,
                                static_cast<float>(c.target.h) / c.source.h, static_cast<float>(c.target.x),
                                h - static_cast<float>(c.target.y + c.target.h)};
    std::string kept;
    for (int frame = 0; frame < 2; ++frame) {   // made, then drawn from the kept copy
        r.beginFrame();
        if (c.clip) {
            r.pushClip(Rect(static_cast<float>(c.clip->x), h - static_cast<float>(c.clip->y + c.clip->h),
                            static_cast<float>(c.clip->w), static_cast<float>(c.clip->h)));
        }
        r.drawTexture(*picture, Rect(static_cast<float>(c.source.x), static_cast<float>(c.source.y),
                                     static_cast<float>(c.source.w), static_cast<float>(c.source.h)),
                      Size(static_cast<float>(c.source.w), static_cast<float>(c.source.h)), place, c.tint);
        if (c.clip) r.popClip();
        r.invalidate();
        r.endFrame();
        // The second pass overwrites the first, so the frame compared below is the one drawn once
        // a copy could already exist.
        kept = shotBytes();
    }
    // A count of one after two frames shows that the second frame added no copy. The fully clipped
    // case draws nothing visible, so its count is left open.
    if (std::string(c.name) != "clippedAway") {
        EXPECT_EQ(r.keptScaledCopies(), 1u);
    }

    // SDL's own scaled copy of the same picture, same places.
    SDL_Renderer* sdl = r.sdl();
    SDL_Texture* device = r.deviceTexture(*picture);
    // SDL keeps clip, draw colour and texture modulation until they are set again, so each is set
    // here instead of inherited from the frames.
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    if (c.clip) SDL_RenderSetClipRect(sdl, &*c.clip);
    SDL_SetTextureColorMod(device, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(device, c.tint.a);
    SDL_RenderCopy(sdl, device, &c.source, &c.target);
    SDL_RenderSetClipRect(sdl, nullptr);
    // Runs the queued SDL commands before the pixels are read.
    SDL_RenderFlush(sdl);
    // A plain comparison keeps a failure from printing two binary PNGs.
    EXPECT_TRUE(kept == shotBytes());
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaledCopies, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, ScaledCopiesGoWhenUnusedAndCrispPicturesHaveNone) {
    auto& r = static_cast<SdlRenderer&>(*renderer());
    makePicture("a.png", 20, 20, 0xFFFF0000);
    makePicture("b.png", 20, 20, 0xFF00FF00);
    Texture* smooth = TextureCache::getInstance()->addImage("a.png");
    Texture* crisp = TextureCache::getInstance()->addImage("b.png");
    crisp->setAliasTexParameters();
    const Rect all(0, 0, 20, 20);
    // One frame with or without the four draws; the empty form lets frames pass with every copy
    // unused.
    const auto frame = [&](bool draw) {
        r.beginFrame();
        if (draw) {
            // The 20-pixel picture becomes 60 wide here and 40 wide in the next draw, so it needs
            // two separate copies.
            r.drawTexture(*smooth, all, all.size, AffineTransform{3, 0, 0, 3, 10, 10}, kPlain);
            r.drawTexture(*smooth, all, all.size, AffineTransform{2, 0, 0, 2, 100, 10}, kPlain);
            r.drawTexture(*crisp, all, all.size, AffineTransform{3, 0, 0, 3, 200, 10}, kPlain);
            r.drawTexture(*smooth, all, all.size, AffineTransform{1, 0, 0, 1, 300, 10}, kPlain);   // its own size
        }
        r.invalidate();
        r.endFrame();
    };
    for (int i = 0; i < 10; ++i) frame(true);
    EXPECT_EQ(r.keptScaledCopies(), 2u);   // one per size, made once
    // Checks that the copies are gone by the end of 400 idle frames, not at which frame they go.
    for (int i = 0; i < 400; ++i) frame(false);
    EXPECT_EQ(r.keptScaledCopies(), 0u);
}
