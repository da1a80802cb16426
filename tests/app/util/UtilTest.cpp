/*
 * Checks the text conversions, the date text and the flipped y axis with fixed inputs and exact
 * results. Each test calls the helpers directly, with no driver or scene.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "util/DateUtils.h"
#include "util/GYPoint.h"
#include "util/GameUtil.h"

namespace {

// The buffer is filled with 0x7f beforehand, so bytes the conversion never wrote can be told from
// zeros it did write.
std::vector<unsigned char> toUnicode(const char* text, int* result) {
    std::vector<char> buf(64, '\x7f');
    *result = GameUtil::Utf8ToUnicode(text, buf.data());
    return std::vector<unsigned char>(buf.begin(), buf.end());
}

TEST(GameUtil, Utf8ToUnicodeWritesLittleEndianUnitsAndTerminator) {
    int n = 0;
    auto out = toUnicode("A\xE4\xB8\xAD", &n);   // "A中"
    // Two characters of two bytes each; the terminator is not counted. 中 is U+4E2D, stored low
    // byte first as 2D 4E.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(out[1], 0x00);
    EXPECT_EQ(out[2], 0x2D);
    EXPECT_EQ(out[3], 0x4E);
    EXPECT_EQ(out[4], 0x00);
    EXPECT_EQ(out[5], 0x00);

    out = toUnicode("", &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0x00);
}

TEST(GameUtil, Utf8ToUnicodeRefusesOtherForms) {
    int n = 0;
    toUnicode("\xF0\x9F\x8D\x8E", &n);   // a 4-byte sequence (an emoji)
    EXPECT_EQ(n, -1);
    auto out = toUnicode("ab\xC3(", &n);  // bad continuation byte after two good characters
    EXPECT_EQ(n, -1);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[2], 'b');
    // Two good characters fill bytes 0 to 3, so byte 4 still holds the filler.
    EXPECT_EQ(out[4], 0x7f);             // no terminator written
}

TEST(GameUtil, HexTexts) {
    EXPECT_EQ(GameUtil::toTheHex(""), "");
    EXPECT_EQ(GameUtil::toTheHex("AB"), "4142");
    EXPECT_EQ(GameUtil::toTheHex("\xFF"), "FF");
    EXPECT_EQ(GameUtil::getFontUnicode16Str("\xE4\xB8\xAD"), "4E2D");
    EXPECT_EQ(GameUtil::getFontUnicode16Str("A"), "0041");
}

TEST(DateUtils, TimeTextHasNoLeadingZeros) {
    // The expected text is in local time, so the zone is fixed first.
    setenv("TZ", "UTC", 1);
    tzset();
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    double seconds = static_cast<double>(timegm(&t));
    // The 0.9 is cut off, not rounded up; month 2 counts from zero, so it prints as 3.
    EXPECT_EQ(DateUtils::getTimeStringByMills(seconds + 0.9), "2026-3-7 9:5");
    EXPECT_EQ(DateUtils::getMillSecond(), static_cast<double>(static_cast<long long>(DateUtils::getMillSecond())));
}

TEST(GYPoint, FlipsTheYAxis) {
    // The flip is 480 - y; x passes through unchanged.
    EXPECT_EQ(GYPoint(100, 0).getGl_Y(), 480);
    EXPECT_EQ(GYPoint(100, 480).getGl_Y(), 0);
    EXPECT_EQ(GYPoint(100, 480).getGl_X(), 100);
}

} // namespace
