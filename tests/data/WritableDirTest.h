/*
 * Google Test base fixture that points the engine's FileUtils at a temporary directory and deletes
 * it after the test. A derived SetUp calls this one first, and a derived TearDown calls it last.
 */
#pragma once

#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Gives each test a fresh writable directory, root()/"w/", inside a temporary folder of its own.
class WritableDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "fp_data_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a mutable buffer, and
        // pattern then holds the real name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The trailing slash lets tests append a file name directly.
        writable_ = (root_ / "w").string() + "/";
        ASSERT_TRUE(engine::FileUtils::getInstance()->setWritablePath(writable_));
    }

    void TearDown() override {
        std::error_code ec;
        // A test may have removed write permission, which would block the deletion. The error_code
        // overloads keep cleanup from throwing.
        std::filesystem::permissions(writable_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(root_, ec);
    }

    const std::filesystem::path& root() const { return root_; }
    const std::string& writable() const { return writable_; }

    void writeFile(const std::string& path, const std::string& contents) {
        std::ofstream(path, std::ios::binary) << contents;
    }

    std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Not a SQLite file: SQLite reports SQLITE_NOTADB on first use.
    static std::string garbage() { return std::string(4096, 'x'); }

private:
    std::filesystem::path root_;
    std::string writable_;
};
