#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/services/FileUtils.h"

using engine::FileUtils;

TEST(FileUtils, AtomicWriteReplacesTheFileOrLeavesItAlone) {
    TempDir dir;
    const std::string file = dir.write("shot.png", "old picture");
    std::string error;
    ASSERT_TRUE(FileUtils::writeFileAtomically(file, "new picture", &error)) << error;
    EXPECT_EQ(readFile(file), "new picture");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"shot.png"});   // no temporary file left

    // A write that fails half-way (here: the process may not grow a file beyond 4 KiB) leaves the
    // old file as it was, no temporary file, and a reason.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = FileUtils::writeFileAtomically(file, std::string(64 * 1024, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(file), "new picture");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"shot.png"});   // no temporary file left

    // Nowhere to write, or a target that is not a plain file (a device, a directory).
    for (const std::string& bad : {dir.file("no-such-dir/x.png"), std::string("/dev/full"), dir.path()}) {
        error.clear();
        EXPECT_FALSE(FileUtils::writeFileAtomically(bad, "data", &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}
