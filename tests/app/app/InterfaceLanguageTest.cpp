// Which interface language a locale asks for, and numbers in the words of each language.
#include <gtest/gtest.h>

#include "app/InterfaceLanguage.h"

namespace {

using Language = InterfaceLanguage::Language;

// Only the start of the locale name decides: a zh language part gives Chinese with or without a
// region or encoding, and so do the names that carry no language, such as the empty one and C.
TEST(InterfaceLanguage, ZhLocalesNoLocaleAndCAreChineseEveryOtherLocaleEnglish) {
    const std::pair<const char*, Language> cases[] = {
        {"", Language::Chinese},          {"C", Language::Chinese},           {"POSIX", Language::Chinese},
        {"C.UTF-8", Language::Chinese},   {"zh_CN.UTF-8", Language::Chinese}, {"zh_TW", Language::Chinese},
        {"zh", Language::Chinese},        {"en_US.UTF-8", Language::English}, {"en_GB", Language::English},
        {"de_DE.UTF-8", Language::English}, {"fr", Language::English},      {"ja_JP.UTF-8", Language::English},
    };
    for (auto [locale, language] : cases) EXPECT_EQ(InterfaceLanguage::fromLocaleName(locale), language) << locale;

    // Starts as Chinese so that the first call has to change it; the second then has to change it
    // back.
    Language out = Language::Chinese;
    EXPECT_TRUE(InterfaceLanguage::fromCode("en", out));
    EXPECT_EQ(out, Language::English);
    EXPECT_TRUE(InterfaceLanguage::fromCode("zh", out));
    EXPECT_EQ(out, Language::Chinese);
    // Codes are matched by case, and an empty code is refused rather than read as a default.
    EXPECT_FALSE(InterfaceLanguage::fromCode("EN", out));
    EXPECT_FALSE(InterfaceLanguage::fromCode("", out));
}

TEST(InterfaceLanguage, WritesNumbersInTheWordsOfEachLanguage) {
    // Both writers cover 1 to 99 and return an empty string outside that range. Ten has no leading
    // one in Chinese, while 37 is written three, ten, seven; English joins tens and units with a
    // hyphen.
    const std::tuple<int, const char*, const char*> cases[] = {
        {1, "一", "one"},         {10, "十", "ten"},          {13, "十三", "thirteen"},   {17, "十七", "seventeen"},
        {20, "二十", "twenty"},   {37, "三十七", "thirty-seven"}, {99, "九十九", "ninety-nine"},
        {0, "", ""},              {100, "", ""},              {-5, "", ""},
    };
    for (auto [n, chinese, english] : cases) {
        EXPECT_EQ(InterfaceLanguage::chineseNumber(n), chinese) << n;
        EXPECT_EQ(InterfaceLanguage::englishNumber(n), english) << n;
    }
    InterfaceLanguage::set(Language::English);
    EXPECT_EQ(InterfaceLanguage::numberWords(42), "forty-two");
    EXPECT_EQ(InterfaceLanguage::stringTableFile(), "strings_en.plist");
    EXPECT_EQ(InterfaceLanguage::assetFolder(), "lang/en/");
    // The setting is static, so ending on Chinese is what later tests in the same process will
    // find.
    InterfaceLanguage::set(Language::Chinese);
    EXPECT_EQ(InterfaceLanguage::numberWords(42), "四十二");
    EXPECT_EQ(InterfaceLanguage::stringTableFile(), "strings.plist");
    EXPECT_EQ(InterfaceLanguage::assetFolder(), "");
}

} // namespace
