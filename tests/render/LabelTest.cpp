// Labels: every script the program shows has glyphs, text boxes wrap and align, and the
// content size follows the text.
#include <fstream>

#include "RenderFixture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "render/FontManager.h"

using namespace engine;
using namespace fp_test;

namespace {
// Chinese, pinyin with every tone mark (and ü), IPA as the fruit cards show it.
const char* kMixedText = "苹果 píng guǒ āáǎà ēéěè īíǐì ōóǒò ūúǔù ǖǘǚǜü [ˈæpəl] ɑɔɪʊʃʒθðŋ apple";
} // namespace

using LabelDrawing = RenderFixture;

TEST_F(LabelDrawing, EveryGlyphOfChinesePinyinAndIpaIsProvided) {
    // "Arial" is a system name; "fonts/kt.ttf" is absent here, so the default font stands in.
    for (const char* font : {"Arial", "Marker Felt", "fonts/kt.ttf"}) {
        EXPECT_EQ(FontManager::instance().countMissingGlyphs(font, 30, kMixedText), 0) << font;
    }
    // The check itself sees a character nothing draws (a private-use code point).
    EXPECT_EQ(FontManager::instance().countMissingGlyphs("Arial", 30, "a\xEE\x80\x80"), 1);
}

TEST_F(LabelDrawing, AChineseTtfAssetIsUsedFirst) {
    // The assets name their fonts by file; a real TTF copied under the asked-for name is found
    // through the asset search path.
    std::filesystem::create_directories(dir_ / "fonts");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir_ / "fonts" / "kt.ttf");
    const FontManager::FontFile f = FontManager::instance().resolve("fonts/kt.ttf");
    EXPECT_EQ(f.path, (dir_ / "fonts" / "kt.ttf").string());
    const auto& fonts = FontManager::instance().chain("fonts/kt.ttf", 20);
    ASSERT_FALSE(fonts.empty());
    EXPECT_STREQ(TTF_FontFaceFamilyName(fonts.front()), "DejaVu Sans");
    // Without the asset the default font leads the chain.
    std::filesystem::remove(dir_ / "fonts" / "kt.ttf");
    EXPECT_STRNE(TTF_FontFaceFamilyName(FontManager::instance().chain("fonts/kt.ttf", 20).front()), "DejaVu Sans");
}

TEST_F(LabelDrawing, TheAssetsFontMapNamesSystemFontsDefaultAndFallbacks) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "fonts");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir_ / "fonts" / "Sans.ttf");
    fs::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", dir_ / "fonts" / "cjk.ttc");
    std::ofstream(dir_ / "fonts" / "fonts.map") << "# map\nArial = Sans.ttf\ndefault = cjk.ttc#0\n"
                                                   "fallback = cjk.ttc#0\nfallback = Sans.ttf\nBroken = none.ttf\n";
    FontManager& fonts = FontManager::instance();
    EXPECT_EQ(fonts.resolve("Arial").path, (dir_ / "fonts" / "Sans.ttf").string());
    EXPECT_EQ(fonts.resolve("Broken").path, "");   // a listed file that is not there
    EXPECT_STREQ(TTF_FontFaceFamilyName(fonts.chain("Arial", 24).front()), "DejaVu Sans");
    const auto& unknown = fonts.chain("Comic Neue", 24);
    ASSERT_EQ(unknown.size(), 2u);   // the default leads; it is also the first fallback
    EXPECT_STREQ(TTF_FontFaceFamilyName(unknown[0]), "WenQuanYi Micro Hei");
    EXPECT_STREQ(TTF_FontFaceFamilyName(unknown[1]), "DejaVu Sans");
}

TEST_F(LabelDrawing, TheFontMapNamesInstalledFontsByFamily) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "fonts");
    std::ofstream(dir_ / "fonts" / "fonts.map") << "fonts/kt.ttf = system: WenQuanYi Micro Hei\n"
                                                   "Arial = system:Liberation Sans\n"
                                                   "Serif = system: DejaVu Serif\n"
                                                   "Nothing = system: No Such Family Anywhere\n"
                                                   "fallback = system: DejaVu Sans\n";
    struct Case {
        const char* name;
        const char* file;   // "" = resolves to nothing
    } cases[] = {
        {"fonts/kt.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
        {"Arial", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
        // Not one of the families the program knows Debian's file for: fontconfig finds it.
        {"Serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
        // Fontconfig answers every question with some font; another family is not taken.
        {"Nothing", ""},
    };
    FontManager& fonts = FontManager::instance();
    for (const Case& c : cases) {
        if (c.file[0] && !fs::exists(c.file)) continue;   // that font package is not installed here
        EXPECT_EQ(fonts.resolve(c.name).path, c.file) << c.name;
    }
    const auto& chain = fonts.chain("fonts/kt.ttf", 24);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_STREQ(TTF_FontFaceFamilyName(chain[0]), "WenQuanYi Micro Hei");
    EXPECT_STREQ(TTF_FontFaceFamilyName(chain[1]), "DejaVu Sans");
}

TEST_F(LabelDrawing, MixedScriptsDrawInk) {
    Scene* scene = Scene::create();
    Label* label = Label::createWithSystemFont("苹果 [ˈæpəl] guǒ", "Arial", 40);
    label->setPosition(400, 240);
    scene->addChild(label);
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 150);
    EXPECT_GT(size.height, 30);
    draw(scene);
    const float x0 = 400 - size.width / 2, y0 = 240 - size.height / 2;
    EXPECT_GT(litPixels(x0, y0, x0 + size.width, y0 + size.height), 200);
    EXPECT_EQ(litPixels(0, 0, x0 - 2, 480), 0);

    // Each piece of the text is drawn: split into thirds, every third has ink.
    for (int i = 0; i < 3; ++i) {
        const float a = x0 + size.width * static_cast<float>(i) / 3, b = x0 + size.width * static_cast<float>(i + 1) / 3;
        EXPECT_GT(litPixels(a, y0, b, y0 + size.height), 20) << "third " << i;
    }
}

TEST_F(LabelDrawing, TextColourAndNodeOpacityTint) {
    Scene* scene = Scene::create();
    Label* label = Label::createWithSystemFont("■", "Arial", 80);   // a solid square
    label->setTextColor(Color4B{255, 0, 0, 255});
    label->setPosition(400, 240);
    scene->addChild(label);
    // The brightest pixel of the label's box, and the most green or blue anywhere in it.
    auto extremes = [&] {
        const Size s = label->getContentSize();
        int maxRed = 0, maxOther = 0;
        for (float y = 240 - s.height / 2; y < 240 + s.height / 2; ++y)
            for (float x = 400 - s.width / 2; x < 400 + s.width / 2; ++x) {
                const Rgb p = at(x, y);
                maxRed = std::max(maxRed, p.r);
                maxOther = std::max({maxOther, p.g, p.b});
            }
        return std::pair<int, int>(maxRed, maxOther);
    };
    draw(scene);
    auto [red, other] = extremes();
    EXPECT_GE(red, 250);
    EXPECT_LE(other, 5);
    label->setOpacity(128);
    draw(scene);
    std::tie(red, other) = extremes();
    EXPECT_NEAR(red, 128, 4);
}

TEST_F(LabelDrawing, TextBoxWrapsAndKeepsItsSize) {
    Label* one = Label::createWithSystemFont("word word word word word word", "Arial", 20);
    const float lineHeight = one->getContentSize().height;
    Label* boxed = Label::createWithSystemFont("word word word word word word", "Arial", 20, Size(120, 0));
    EXPECT_EQ(boxed->getContentSize().width, 120);
    EXPECT_GE(boxed->getContentSize().height, 2.5f * lineHeight);   // three lines or more

    // Chinese wraps between characters, without spaces.
    Label* chinese = Label::createWithSystemFont("这是一个很长的句子需要换行才能显示完整", "Arial", 20, Size(100, 0));
    EXPECT_GE(chinese->getContentSize().height, 2.5f * lineHeight);

    // A fixed box keeps its size whatever the text.
    Label* fixed = Label::createWithSystemFont("a", "Arial", 20, Size(300, 200));
    EXPECT_EQ(fixed->getContentSize(), Size(300, 200));
    fixed->setString("a much longer text than before, wrapping over several lines of the box");
    EXPECT_EQ(fixed->getContentSize(), Size(300, 200));
}

TEST_F(LabelDrawing, ContentSizeFollowsTextAndFont) {
    Label* label = Label::createWithSystemFont("0%", "Arial", 30);
    const Size small = label->getContentSize();
    label->setString("100%");
    EXPECT_GT(label->getContentSize().width, small.width);
    label->setFontSize(60);
    EXPECT_GT(label->getContentSize().height, small.height * 1.5f);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size());
    std::string text = "x";
    ASSERT_TRUE(label->describeText(text));
    EXPECT_EQ(text, "");
    label->setString("two\nlines");
    EXPECT_GT(label->getContentSize().height, small.height * 2.5f);
}

TEST_F(LabelDrawing, AlignmentInsideTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float inkX, inkY;   // where ink must be, relative to the box's bottom-left corner
        float emptyX, emptyY;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 10, 185, 290, 15},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 290, 15, 10, 185},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 150, 100, 10, 185},
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        Label* label = Label::createWithSystemFont("■", "Arial", 30, Size(300, 200), c.h, c.v);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(100, 100);
        scene->addChild(label);
        draw(scene);
        EXPECT_GT(litPixels(100 + c.inkX - 10, 100 + c.inkY - 10, 100 + c.inkX + 10, 100 + c.inkY + 10), 50)
            << static_cast<int>(c.h) << "/" << static_cast<int>(c.v);
        EXPECT_EQ(litPixels(100 + c.emptyX - 10, 100 + c.emptyY - 10, 100 + c.emptyX + 10, 100 + c.emptyY + 10), 0);
        AutoreleasePool::getInstance()->clear();
    }
}
