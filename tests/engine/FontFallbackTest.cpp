#include <gtest/gtest.h>

#include <sys/stat.h>

#include "render/FontManager.h"

namespace {

constexpr const char* kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// WenQuanYi Micro Hei lists the third-tone letters of pinyin but has no outline for them; the
// chain must take them from a font that draws them.
TEST(FontFallback, ListedGlyphsWithoutOutlineComeFromTheNextFont) {
    struct stat st {};
    if (::stat(kMicroHei, &st) != 0) GTEST_SKIP() << "no WenQuanYi Micro Hei here";
    auto& fonts = engine::FontManager::instance();
    const auto& chain = fonts.chain(kMicroHei, 40);
    ASSERT_GE(chain.size(), 2u);
    for (char32_t c : {U'ǎ', U'ǐ', U'ǒ', U'ǔ', U'ǚ'}) EXPECT_NE(engine::fontForCodepoint(chain, c), 0) << int(c);
    for (char32_t c : {U'a', U'ā', U'ó', U'苹', U' '}) EXPECT_EQ(engine::fontForCodepoint(chain, c), 0) << int(c);
    EXPECT_EQ(fonts.countMissingGlyphs(kMicroHei, 40, "píng-guǒ 苹果 [ˈæpəl]"), 0);
}

} // namespace
