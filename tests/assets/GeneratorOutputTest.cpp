// The generator writes the same bytes whatever the number of threads it draws on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

namespace fp_assets_test {
namespace {

namespace fs = std::filesystem;

// Every file under `dir`, by path relative to it, with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& dir) {
    // The map is ordered by relative path, so the order in which the file system lists entries has
    // no effect on the comparison.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        out[fs::relative(entry.path(), dir).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

TEST(Generator, WritesTheSameBytesOnTwoThreadsAsOnAll) {
#ifndef FP_ASSETGEN
    GTEST_SKIP() << "this build reuses another build's assets: no generator";
#else
    // The process id keeps test runs going on at the same time out of each other's folders.
    // Clearing it first removes what an earlier process with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("fp_assetgen_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto generate = [&](const std::string& name, const std::string& threadOption) {
        // The single quotes let paths with spaces through the shell. FP_CONTENT_DIR is joined to
        // its neighbours by literal concatenation, so it must be defined as a string literal.
        const std::string command = std::string("'") + FP_ASSETGEN + "' " + threadOption + " '" FP_CONTENT_DIR "' '" +
                                    (root / name).string() + "' '" + (root / (name + ".voices")).string() + "' > /dev/null";
        return std::system(command.c_str());
    };
    ASSERT_EQ(generate("two", "-j2"), 0);
    ASSERT_EQ(generate("all", ""), 0);
    const auto two = filesUnder(root / "two"), all = filesUnder(root / "all");
    // Two empty outputs would be equal too, so a minimum count is required first.
    EXPECT_GT(two.size(), 500u);
    // With equal counts, finding each name of one run in the other proves that both wrote the same
    // set of names.
    ASSERT_EQ(two.size(), all.size());
    for (const auto& [name, bytes] : two) {
        auto it = all.find(name);
        ASSERT_NE(it, all.end()) << name;
        // Comparing inside EXPECT_TRUE makes a failure print the name and not the bytes of both
        // files.
        EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    // The .voices files lie beside the output folders, so filesUnder has not seen them. One that
    // cannot be opened reads as empty, which the check for emptiness catches.
    std::ifstream a(root / "two.voices", std::ios::binary), b(root / "all.voices", std::ios::binary);
    const std::string voicesTwo(std::istreambuf_iterator<char>(a), {}), voicesAll(std::istreambuf_iterator<char>(b), {});
    EXPECT_FALSE(voicesTwo.empty());
    EXPECT_EQ(voicesTwo, voicesAll);
    fs::remove_all(root);
#endif
}

} // namespace
} // namespace fp_assets_test
