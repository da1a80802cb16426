#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <atomic>
#include <functional>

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
    EXPECT_EQ(dir.names(), std::vector<std::string>{"settings.txt"});   // no temporary file left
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
        {"bad escape", "fruitplay-settings 1\na%4=1\nend 1\n"},
        {"text after the closing line", good + "b=2\n"},
        {"count counts neither the lines nor the keys", "fruitplay-settings 1\na=1\na=2\nb=3\nend 1\n"},
        {"a line with no '='", "fruitplay-settings 1\na=1\nb\nend 2\n"},
        {"an empty value", "fruitplay-settings 1\na=\nend 1\n"},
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

TEST(Settings, HandWrittenFilesLoadEveryValue) {
    // Files this store would not write itself, but whose every value can be read: they load and
    // stay where they are.
    struct Case {
        const char* what;
        std::string content;
        std::map<std::string, int> values;
    };
    const Case cases[] = {
        {"keys in another order",
         "fruitplay-settings 1\nsavedItemNo=3\nappUseTime_new=1\nitemId_game583=7\nend 3\n",
         {{"savedItemNo", 3}, {"appUseTime_new", 1}, {"itemId_game583", 7}}},
        {"a key twice: the last counts, the count of lines", "fruitplay-settings 1\nb=1\na=1\nb=2\nend 3\n",
         {{"a", 1}, {"b", 2}}},
        {"a key twice, the count of keys", "fruitplay-settings 1\na=1\na=2\nend 1\n", {{"a", 2}}},
        {"numbers with leading zeros", "fruitplay-settings 1\na=007\nb=-010\nend 2\n", {{"a", 7}, {"b", -10}}},
        {"an escape where none is needed", "fruitplay-settings 1\n%61=1\nend 1\n", {{"a", 1}}},
        {"no line break at the end", "fruitplay-settings 1\na=1\nend 1", {{"a", 1}}},
        {"CR LF line ends and blank lines", "fruitplay-settings 1\r\n\r\na=1\r\n\nb=2\r\nend 2\r\n\n", {{"a", 1}, {"b", 2}}},
        {"no keys at all", "fruitplay-settings 1\nend 0\n", {}},
    };
    auto* settings = Settings::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.write("settings.txt", c.content);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(settings->open(file));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(settings->allIntegers(), c.values);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"settings.txt"});   // nothing set aside
        // The next write is in the store's own form and keeps every value.
        EXPECT_TRUE(settings->setInteger("z", 9));
        std::map<std::string, int> expected = c.values;
        expected["z"] = 9;
        EXPECT_EQ(readFile(file), Settings::format(expected));
    }
}

TEST(Settings, WhatIsNotARegularFileIsNeverReadAndIsSetAside) {
    // A FIFO would block a plain open for ever, /dev/zero would be read without end: neither is
    // read, both are moved aside like a corrupt file, and the store works again at once.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0) << std::strerror(errno); }},
        {"a link to /dev/zero", [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); }},
        {"a link to a FIFO",
         [](const std::string& f) {
             ASSERT_EQ(::mkfifo((f + "-fifo").c_str(), 0644), 0);
             std::filesystem::create_symlink(f + "-fifo", f);
         }},
        {"a link to itself", [](const std::string& f) { std::filesystem::create_symlink(f, f); }},
    };
    auto* settings = Settings::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.file("settings.txt");
        c.make(file);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(settings->open(file));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(settings->readError(), "");
        struct stat st;
        EXPECT_EQ(::lstat((file + ".bad-1").c_str(), &st), 0);   // the odd thing itself, moved
        EXPECT_TRUE(settings->setInteger("a", 1));
        EXPECT_TRUE(settings->open(file));
        EXPECT_EQ(settings->getInteger("a", 0), 1);
    }
}

TEST(Settings, AFileThatCannotBeReadIsLeftAloneAndNeverOverwritten) {
    // Mode 0000 on the file, in a directory anyone may write: a permission error is not a corrupt
    // file. Root reads everything, so the check runs as an unprivileged user in a child process.
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string content = "fruitplay-settings 1\nsavedItemNo=3\nend 1\n";
    const std::string file = dir.write("settings.txt", content);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            Settings store;
            const bool opened = store.open(file);
            const bool refused = !store.setInteger("savedItemNo", 4);
            if (!opened && store.readError() == std::strerror(EACCES) && refused && store.getInteger("savedItemNo", 0) == 4) {
                std::fputs("checked", stderr);
                std::_Exit(0);
            }
            std::fprintf(stderr, "opened=%d readError=%s refused=%d why=%s\n", opened, store.readError().c_str(),
                         refused, store.lastWriteError().c_str());
            std::_Exit(1);
        },
        // Nothing but the child's own word on stderr: open itself writes no line, the caller does.
        testing::ExitedWithCode(0), "^checked$");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"settings.txt"});   // not moved aside, no new file
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(readFile(file), content);
}

TEST(Settings, ASetThatWouldPassTheSizeCapIsRefusedSoTheFileAlwaysLoads) {
    TempDir dir;
    Settings store;
    const std::string file = dir.file("settings.txt");
    store.open(file);
    const std::string longKey(100 * 1024, 'k');   // a few sets reach the cap
    int stored = 0;
    for (;; ++stored) {
        if (!store.setInteger(longKey + std::to_string(stored), stored)) break;
        ASSERT_LT(stored, 100) << "never refused";
    }
    EXPECT_NE(store.lastWriteError().find("limit"), std::string::npos) << store.lastWriteError();
    EXPECT_EQ(store.getInteger(longKey + std::to_string(stored), -1), -1);   // not kept either
    // Changing a key that exists, to a value as long as the old one, still works.
    EXPECT_TRUE(store.setInteger(longKey + "0", 5));
    EXPECT_EQ(store.lastWriteError(), "");
    EXPECT_LE(std::filesystem::file_size(file), Settings::kMaxFileBytes);

    Settings reread;
    EXPECT_TRUE(reread.open(file));
    EXPECT_EQ(reread.allIntegers().size(), static_cast<std::size_t>(stored));
    EXPECT_EQ(reread.getInteger(longKey + "0", -1), 5);
}

TEST(Settings, TwoStoresWritingOneFileNeverLeaveAPartialFile) {
    // Two writers on one file (two programs once did this): each write goes through a temporary
    // file of its own, so every read sees one writer's whole file. A temporary name taken by
    // something else (here a directory) is no obstacle.
    TempDir dir;
    const std::string file = dir.file("settings.txt");
    std::filesystem::create_directory(file + ".tmp");
    Settings first, second;
    first.open(file);
    second.open(file);
    std::atomic<bool> done{false};
    std::atomic<int> failedSets{0};
    auto writer = [&](Settings& store, const std::string& prefix) {
        for (int i = 0; i < 300; ++i)
            if (!store.setInteger(prefix + std::to_string(i % 40), i)) ++failedSets;
    };
    std::thread a(writer, std::ref(first), "a"), b(writer, std::ref(second), "b");
    int partial = 0;
    std::thread reader([&] {
        while (!done) {
            std::map<std::string, int> values;
            const std::string content = readFile(file);
            if (!content.empty() && !Settings::parse(content, values)) ++partial;
        }
    });
    a.join();
    b.join();
    done = true;
    reader.join();
    EXPECT_EQ(failedSets, 0);
    EXPECT_EQ(partial, 0);
    Settings last;
    EXPECT_TRUE(last.open(file));
    std::vector<std::string> names = dir.names();
    EXPECT_EQ(names, (std::vector<std::string>{"settings.txt", "settings.txt.tmp"}));   // no temporary left
}

TEST(Settings, TemporaryFilesOfAWriterThatEndedHalfWayAreRemovedAtTheNextOpen) {
    TempDir dir;
    const std::string file = dir.write("settings.txt", "fruitplay-settings 1\na=1\nend 1\n");
    // A process that is surely gone (pid_max is below this), and this one, writing meanwhile.
    dir.write("settings.txt.tmp-2147483646-0-1f", "half a wri");
    const std::string mine = "settings.txt.tmp-" + std::to_string(::getpid()) + "-0-1f";
    dir.write(mine, "in progress");
    dir.write("settings.txt.tmp-notanumber", "not one of ours");
    Settings store;
    EXPECT_TRUE(store.open(file));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"settings.txt", mine, "settings.txt.tmp-notanumber"}));
}
