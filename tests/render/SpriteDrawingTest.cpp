// Pixel probes: pictures, colour layers, lines and clips land where their nodes say.
#include <functional>

#include "RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace fp_test;

namespace {

// Renders small scenes made from generated pictures and reads single points of the captured frame,
// in scene coordinates with y upward. A table of sprite settings runs through one shared test,
// while the other tests build their own scenes and often change a node and draw again to see that
// the change takes effect. Picture files must exist before a sprite asks for them, and a probe
// reads the latest capture, so each change needs a new draw before it is probed. Black probes
// matter as much as coloured ones: they show where a picture ends.
struct Probe {
    float x, y;
    Rgb expected;
};

// Unchanged, the sprite covers x 80 to 120 and y 90 to 110, with green from x 110. Probes keep a
// few pixels away from edges so that rounding does not decide them.
struct SpriteCase {
    const char* name;
    std::function<void(Sprite*)> setup;   // the sprite starts at (100, 100), anchored at its centre
    std::vector<Probe> probes;
};

// The picture is 40 × 20: red, with its right quarter (columns 30..39) green.
const SpriteCase kSpriteCases[] = {
    {"plain", [](Sprite*) {},
     {{85, 100, kRed}, {115, 100, kGreen}, {100, 108, kRed}, {100, 112, kBlack}, {78, 100, kBlack}, {123, 100, kBlack}}},
    {"anchoredAtCorner", [](Sprite* s) { s->setAnchorPoint(Vec2(0, 0)); },
     {{102, 102, kRed}, {135, 118, kGreen}, {98, 100, kBlack}, {110, 122, kBlack}}},
    {"scaled", [](Sprite* s) { s->setScale(2.0f, 0.5f); },
     {{65, 100, kRed}, {135, 100, kGreen}, {100, 103, kRed}, {100, 107, kBlack}, {143, 100, kBlack}}},
    {"rotated90Clockwise", [](Sprite* s) { s->setRotation(90); },   // the green end points down
     {{100, 115, kRed}, {100, 85, kGreen}, {112, 100, kBlack}, {100, 123, kBlack}}},
    {"rotated45", [](Sprite* s) { s->setRotation(45); },
     // Local +x points to the lower right: (cos 45, -sin 45).
     {{100 + 12, 100 - 12, kGreen}, {100 - 10, 100 + 10, kRed}, {100 + 12, 100 + 12, kBlack}}},
    {"skewedX45", [](Sprite* s) { s->setSkewX(45); },   // the top edge leans right
     {{125, 108, kGreen}, {75, 108, kBlack}, {75, 92, kRed}, {125, 92, kBlack}}},
    {"flippedX", [](Sprite* s) { s->setFlippedX(true); }, {{85, 100, kGreen}, {115, 100, kRed}}},
    {"flippedXAndRotated180", [](Sprite* s) { s->setFlippedX(true); s->setRotation(180); },
     {{115, 100, kGreen}, {85, 100, kRed}}},
    {"halfOpacity", [](Sprite* s) { s->setOpacity(128); }, {{85, 100, {128, 0, 0}}, {115, 100, {0, 128, 0}}}},
    {"tinted", [](Sprite* s) { s->setColor(Color3B{255, 0, 255}); }, {{85, 100, kRed}, {115, 100, kBlack}}},
    {"hidden", [](Sprite* s) { s->setVisible(false); }, {{85, 100, kBlack}, {115, 100, kBlack}}},
    {"rotatedAndHalfOpacity", [](Sprite* s) { s->setRotation(90); s->setOpacity(128); },
     {{100, 115, {128, 0, 0}}, {100, 85, {0, 128, 0}}}},
    {"skewedAndHalfOpacity", [](Sprite* s) { s->setSkewX(45); s->setOpacity(128); },
     {{125, 108, {0, 128, 0}}, {75, 92, {128, 0, 0}}}},
};

// GoogleTest calls this to show the case in messages; without it the struct would be printed as
// raw bytes.
void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

class SpriteProbe : public RenderFixture, public ::testing::WithParamInterface<SpriteCase> {};

} // namespace

// Skew example: at (125, 108) the point is 8 above the centre, so a 45 degree lean has moved it 8
// to the right. Its local x is 25 - 8 = 17, inside the green part from 10 to 20. At (75, 92) the
// same sum gives -17, which is red.
TEST_P(SpriteProbe, DrawsWhereTheNodeSays) {
    makePicture("red.png", 40, 20, 0xFFFF0000, 30, 0xFF00FF00);
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("red.png");
    ASSERT_NE(sprite->getTexture(), nullptr);
    sprite->setPosition(100, 100);
    // Runs after the position is set and before the sprite joins the scene, so a case may override
    // anything but the picture.
    GetParam().setup(sprite);
    scene->addChild(sprite);
    draw(scene);
    // The tolerance of 12 absorbs rounding in blending: opacity 128 over black turns 255 into
    // about 128.
    for (const Probe& p : GetParam().probes) EXPECT_TRUE(near(at(p.x, p.y), p.expected, 12)) << "at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Transforms, SpriteProbe, ::testing::ValuesIn(kSpriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SpriteDrawing = RenderFixture;

// The sprite itself stays white and opaque, so both the red and the halving can only come from its
// parent: 255 × 128 / 255 = 128 in red, and zero in green and blue.
TEST_F(SpriteDrawing, OpacityAndColourOfAncestorsApply) {
    makePicture("white.png", 20, 20, 0xFFFFFFFF);
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor(Color3B{255, 0, 0});
    Sprite* sprite = Sprite::create("white.png");
    sprite->setPosition(50, 50);
    // The parent stays at the origin, so the sprite's position is also its place in the scene.
    parent->addChild(sprite);
    scene->addChild(parent);
    draw(scene);
    EXPECT_TRUE(near(at(50, 50), {128, 0, 0}, 12));
}

TEST_F(SpriteDrawing, SpritesSharingAPictureEachKeepTheirOwnTint) {
    // One picture drawn plain, tinted, half transparent and rotated (drawn as a quad) in one frame,
    // then again with the tints traded: the picture's modulation follows every draw.
    makePicture("white.png", 20, 20, 0xFFFFFFFF);
    Scene* scene = Scene::create();
    Sprite* sprites[4];
    for (int i = 0; i < 4; ++i) {
        sprites[i] = Sprite::create("white.png");
        // Centres fall at x 50, 100, 150 and 200, the points probed after each draw.
        sprites[i]->setPosition(50.0f + 50.0f * static_cast<float>(i), 50);
        scene->addChild(sprites[i]);
    }
    sprites[1]->setColor(Color3B{0, 0, 255});
    sprites[2]->setOpacity(128);
    sprites[3]->setRotation(30);
    sprites[3]->setColor(Color3B{0, 255, 0});
    draw(scene);
    EXPECT_TRUE(near(at(50, 50), kWhite, 12));
    EXPECT_TRUE(near(at(100, 50), kBlue, 12));
    EXPECT_TRUE(near(at(150, 50), {128, 128, 128}, 12));
    EXPECT_TRUE(near(at(200, 50), kGreen, 12));

    // Each sprite now needs a different modulation from its last one, so a value left over from
    // the first frame would show. The fourth keeps its rotation, which tests the quad path with a
    // changed tint too.
    sprites[0]->setColor(Color3B{255, 0, 0});
    sprites[1]->setColor(Color3B::WHITE);
    sprites[2]->setOpacity(255);
    sprites[3]->setColor(Color3B::WHITE);
    draw(scene);
    EXPECT_TRUE(near(at(50, 50), kRed, 12));
    EXPECT_TRUE(near(at(100, 50), kWhite, 12));
    EXPECT_TRUE(near(at(150, 50), kWhite, 12));
    EXPECT_TRUE(near(at(200, 50), kWhite, 12));
}

// A failed load still yields a usable node: no texture, zero size, and the requested name kept.
TEST_F(SpriteDrawing, MissingPictureIsSimplyAbsent) {
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("no_such_picture.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size());
    EXPECT_EQ(sprite->getPictureName(), "no_such_picture.png");
    Sprite* fromCache = Sprite::createFromCache("not_cached.png");
    ASSERT_NE(fromCache, nullptr);
    EXPECT_EQ(fromCache->getTexture(), nullptr);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    scene->addChild(fromCache);
    draw(scene);
    // Counts over the whole screen, so a placeholder drawn anywhere would fail.
    EXPECT_EQ(litPixels(0, 0, 800, 480), 0);
}

TEST_F(SpriteDrawing, TextureSwapChangesPictureSizeAndName) {
    makePicture("small_red.png", 10, 10, 0xFFFF0000);
    makePicture("big_blue.png", 60, 30, 0xFF0000FF);
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("small_red.png");
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    draw(scene);
    EXPECT_TRUE(near(at(100, 100), kRed));
    // The small picture reaches only x 105, so this point is background.
    EXPECT_TRUE(near(at(120, 100), kBlack));

    sprite->setTexture("big_blue.png");
    EXPECT_EQ(sprite->getContentSize(), Size(60, 30));
    std::string picture;
    ASSERT_TRUE(sprite->describePicture(picture));
    EXPECT_EQ(picture, "big_blue.png");
    draw(scene);
    EXPECT_TRUE(near(at(100, 100), kBlue));
    // The blue picture covers x 70 to 130 and y 85 to 115. This point lies outside the old 10 × 10
    // area, so it proves the drawn size changed along with the picture.
    EXPECT_TRUE(near(at(125, 110), kBlue));

    // Swapping to a cached texture object reports the name it was cached under.
    sprite->setTexture(TextureCache::getInstance()->getTextureForKey("small_red.png"));
    EXPECT_EQ(sprite->getPictureName(), "small_red.png");
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    // The cast selects the texture overload, since a bare nullptr could also match the one taking
    // a name.
    sprite->setTexture(static_cast<Texture*>(nullptr));
    EXPECT_EQ(sprite->getContentSize(), Size());
    draw(scene);
    EXPECT_EQ(litPixels(0, 0, 800, 480), 0);
}

TEST_F(SpriteDrawing, TextureRectShowsPartOfThePicture) {
    makePicture("halves.png", 40, 20, 0xFFFF0000, 20, 0xFF00FF00);
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("halves.png");
    sprite->setTextureRect(Rect(20, 0, 20, 20));   // the green half
    // The content size follows the rectangle, so the centred sprite covers x 90 to 110. Green at
    // both 92 and 108 rules out the whole picture being squeezed into that width.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    draw(scene);
    EXPECT_TRUE(near(at(92, 100), kGreen));
    EXPECT_TRUE(near(at(108, 100), kGreen));
}

TEST_F(SpriteDrawing, AliasedAndAntiAliasedScaling) {
    // A 2 × 1 picture, red | blue, scaled 20×: nearest filtering keeps a hard edge in the middle,
    // linear filtering blends it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    static_cast<Uint32*>(s->pixels)[0] = 0xFFFF0000;
    static_cast<Uint32*>(s->pixels)[1] = 0xFF0000FF;
    IMG_SavePNG(s, (dir_ / "edge.png").string().c_str());
    SDL_FreeSurface(s);

    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("edge.png");
    sprite->setScale(20);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    // Filtering belongs to the texture, not the sprite, so it would affect every sprite sharing
    // this picture.
    sprite->getTexture()->setAliasTexParameters();
    draw(scene);
    // The seam is at x 100. At x 98 the source position is 18 / 20 = 0.9, still in the red pixel,
    // so nearest filtering gives pure red, hence the tight tolerance of 2.
    const Rgb hard = at(98, 100);
    EXPECT_TRUE(near(hard, kRed, 2));
    // Changed after the texture has already been drawn, so the new filter must also reach whatever
    // the first draw prepared.
    sprite->getTexture()->setAntiAliasTexParameters();
    draw(scene);
    const Rgb soft = at(98, 100);
    // Position 0.9 lies between the pixel centres 0.5 and 1.5, giving roughly 40% blue and 60%
    // red. A bound of 20 on both channels proves mixing without fixing the exact weights.
    EXPECT_GT(soft.b, 20);
    EXPECT_GT(soft.r, 20);
}

TEST_F(SpriteDrawing, ColourLayerLinesAndDots) {
    Scene* scene = Scene::create();
    // The position is the layer's lower-left corner, so it covers x 300 to 500 and y 300 to 400;
    // the probe at x 510 is just outside.
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 255, 255}, 200, 100);
    layer->setPosition(300, 300);
    scene->addChild(layer);
    DrawNode* lines = DrawNode::create();
    lines->setLineWidth(2);
    lines->drawLine(Vec2(10, 50), Vec2(200, 50), Color4F{1, 1, 1, 1});
    lines->drawDot(Vec2(600, 100), 10, Color4F{0, 1, 0, 1});
    // Half alpha over black gives about 128 red.
    lines->drawSolidRect(Vec2(600, 300), Vec2(650, 350), Color4F{1, 0, 0, 0.5f});
    scene->addChild(lines);
    draw(scene);
    EXPECT_TRUE(near(at(310, 310), kBlue));
    EXPECT_TRUE(near(at(490, 390), kBlue));
    EXPECT_TRUE(near(at(510, 310), kBlack));
    // The line is only two pixels thick, so its probe gets a wider tolerance than the filled
    // shapes.
    EXPECT_TRUE(near(at(100, 50), kWhite, 40));
    EXPECT_TRUE(near(at(100, 55), kBlack));
    EXPECT_TRUE(near(at(600, 100), kGreen));
    EXPECT_TRUE(near(at(600, 115), kBlack));
    EXPECT_TRUE(near(at(625, 325), {128, 0, 0}, 12));

    // Shapes stay in the node until cleared, so the next draw must show black where the line was.
    lines->clear();
    EXPECT_TRUE(lines->isEmpty());
    draw(scene);
    EXPECT_TRUE(near(at(100, 50), kBlack));
}

TEST_F(SpriteDrawing, ClipsNestAndEndWithTheirPop) {
    makePicture("white.png", 400, 400, 0xFFFFFFFF);
    Texture* white = TextureCache::getInstance()->addImage("white.png");
    ASSERT_NE(white, nullptr);
    Renderer& r = *renderer();
    // Moves the picture to cover x 100 to 500 and y 50 to 450. All the white and black probes
    // below fall inside that area, so black there can only come from clipping.
    const AffineTransform at100 = AffineTransform{1, 0, 0, 1, 100, 50};
    r.beginFrame();
    r.pushClip(Rect(100, 50, 200, 200));
    r.pushClip(Rect(150, 100, 300, 300));   // intersected with the first: 150..300 × 100..250
    r.drawTexture(*white, Rect(0, 0, 400, 400), Size(400, 400), at100, Color4B{255, 255, 255, 255});
    r.popClip();
    r.popClip();
    // Lies outside both clips, so it appears only if the two pops have removed them.
    r.drawSolidRect(Rect(600, 400, 20, 20), AffineTransform::identity(), Color4B{255, 0, 0, 255});
    r.endFrame();
    // This test drives the renderer directly instead of through draw, so it must take the capture
    // itself once the frame has ended.
    capture();
    EXPECT_TRUE(near(at(200, 200), kWhite));
    // Inside the first clip but left of the second, so it shows that the inner clip applies. The
    // next two points are inside the second but outside the first, and would be white if the inner
    // clip replaced the outer one.
    EXPECT_TRUE(near(at(120, 200), kBlack));
    EXPECT_TRUE(near(at(320, 200), kBlack));
    EXPECT_TRUE(near(at(200, 260), kBlack));
    EXPECT_TRUE(near(at(610, 410), kRed));
}
