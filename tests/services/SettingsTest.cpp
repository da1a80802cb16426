#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/EventLog.h"
#include "engine/services/Settings.h"

using engine::Settings;

TEST(Settings, EverySetIsOnDiskForTheNextStore) {
    TempDir dir;
    auto* settings = Settings::getInstance();
    std::string file = dir.file("settings.txt");
    EXPECT_FALSE(settings->open(file));   // fresh: nothing there yet
    EXPECT_EQ(settings->getInteger("savedItemNo", 1), 1);

    // Keys are arbitrary text; the file format must carry '=', '%', line breaks and UTF-8.
    const std::string oddKey = "a=b%c\nd\t苹果";
    const std::string endLikeKey = "end 1";   // looks like the closing line
    EXPECT_TRUE(settings->setInteger("savedItemNo", 3));
    EXPECT_TRUE(settings->setInteger(endLikeKey, 5));
    EXPECT_TRUE(settings->setInteger("appUseTime_new", -7));
    EXPECT_TRUE(settings->setInteger(oddKey, 2147483647));
    EXPECT_TRUE(settings->setInteger("savedItemNo", 4));   // overwrite

    // A new load from the same file, as a restarted process would do.
    EXPECT_TRUE(settings->open(file));
    std::map<std::string, int> expected{
        {"savedItemNo", 4}, {"appUseTime_new", -7}, {oddKey, 2147483647}, {endLikeKey, 5}};
    EXPECT_EQ(settings->allIntegers(), expected);
    EXPECT_EQ(settings->getInteger("missing", 9), 9);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST(Settings, SetRecordsAnEvent) {
    TempDir dir;
    auto* log = engine::EventLog::getInstance();
    log->setEnabled(true);
    log->drain();
    Settings::getInstance()->open(dir.file("s.txt"));
    Settings::getInstance()->setInteger("pageNo_game515", 2);
    auto events = log->drain();
    log->setEnabled(false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].toJson(), R"({"type":"setting","key":"pageNo_game515","value":2})");
}

TEST(Settings, CorruptStoreIsSetAsideAndDefaultsUsed) {
    const std::string good = "fruitplay-settings 1\na=1\nend 1\n";
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02 not a settings file"},
        {"empty", ""},
        {"truncated before the closing line", "fruitplay-settings 1\na=1\n"},
        {"truncated inside a line", "fruitplay-settings 1\na="},
        {"count does not match", "fruitplay-settings 1\na=1\nend 2\n"},
        {"value is not a number", "fruitplay-settings 1\na=x\nend 1\n"},
        {"value out of range", "fruitplay-settings 1\na=99999999999\nend 1\n"},
        {"duplicate key", "fruitplay-settings 1\na=1\na=2\nend 2\n"},
        {"bad escape", "fruitplay-settings 1\na%4=1\nend 1\n"},
        {"text after the closing line", good + "b=2\n"},
        {"keys out of order", "fruitplay-settings 1\nb=1\na=1\nend 2\n"},
        {"a number not written plainly", "fruitplay-settings 1\na=007\nend 1\n"},
        {"an escape where none is needed", "fruitplay-settings 1\n%61=1\nend 1\n"},
        {"no line break at the end", "fruitplay-settings 1\na=1\nend 1"},
    };
    auto* settings = Settings::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string file = dir.write("settings.txt", c.content);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(settings->open(file));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(settings->getInteger("a", 5), 5);
        EXPECT_EQ(readFile(file + ".bad-1"), c.content);   // kept for inspection, not lost
        // The store works again at once and writes a sound file.
        EXPECT_TRUE(settings->setInteger("a", 6));
        EXPECT_TRUE(settings->open(file));
        EXPECT_EQ(settings->getInteger("a", 5), 6);
    }
    // The good file itself loads.
    TempDir dir;
    EXPECT_TRUE(settings->open(dir.write("settings.txt", good)));
    EXPECT_EQ(settings->getInteger("a", 0), 1);
}

TEST(Settings, UnreadableStoreIsSetAside) {
    TempDir dir;
    std::string file = dir.file("settings.txt");
    std::filesystem::create_directory(file);   // a directory where the file should be
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Settings::getInstance()->open(file));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unreadable"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(file + ".bad-1"));
    EXPECT_TRUE(Settings::getInstance()->setInteger("k", 1));
}

TEST(Settings, EachCorruptionKeepsItsOwnCopyAndTheNewestFiveStay) {
    TempDir dir;
    auto* settings = Settings::getInstance();
    const std::string file = dir.file("settings.txt");
    for (int i = 1; i <= 7; ++i) {
        dir.write("settings.txt", "broken " + std::to_string(i));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(settings->open(file));
        const std::string err = testing::internal::GetCapturedStderr();
        // The one line names the copy.
        EXPECT_NE(err.find(file + ".bad-" + std::to_string(i)), std::string::npos) << err;
        if (i == 2) {   // a second corruption never overwrites the first copy
            EXPECT_EQ(readFile(file + ".bad-1"), "broken 1");
            EXPECT_EQ(readFile(file + ".bad-2"), "broken 2");
        }
    }
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::filesystem::exists(file + ".bad-" + std::to_string(i)), i > 2);
        if (i > 2) {
            EXPECT_EQ(readFile(file + ".bad-" + std::to_string(i)), "broken " + std::to_string(i));
        }
    }
}

TEST(Settings, AnOversizedFileIsSetAsideUnread) {
    TempDir dir;
    // Well formed, but far larger than any store of integers: it is not parsed.
    std::string content = "fruitplay-settings 1\n";
    int keys = 0;
    while (content.size() <= 1024 * 1024) content += "key" + std::to_string(keys++) + "=1\n";
    content += "end " + std::to_string(keys) + "\n";
    const std::string file = dir.write("settings.txt", content);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Settings::getInstance()->open(file));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("too large"), std::string::npos);
    EXPECT_EQ(Settings::getInstance()->getInteger("key0", -1), -1);
    EXPECT_EQ(std::filesystem::file_size(file + ".bad-1"), content.size());
}

TEST(Settings, UnwritableStoreKeepsValuesInMemory) {
    TempDir dir;
    auto* settings = Settings::getInstance();
    settings->open(dir.file("no-such-dir/settings.txt"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(settings->setInteger("k", 1));
    EXPECT_FALSE(settings->setInteger("k", 2));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(settings->getInteger("k", 0), 2);
}
