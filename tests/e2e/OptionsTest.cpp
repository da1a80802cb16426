// The binary's command line: --help, and every bad start ends with one clear line and code 2.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// What is left of a finished run, held apart from the process so that it can be checked
// afterwards.
struct Outcome {
    int code;
    std::string out, err;
};

// Runs the program to its end with nothing on its input. Output is read before the wait, and the
// error text before its file is removed; keep that order.
Outcome runFruitplay(const std::vector<std::string>& args) {
    // The process id keeps test programs running side by side apart. Calls within one program
    // reuse the name, which works because each run is over before the next starts.
    std::string errFile = (fs::temp_directory_path() / ("fp-e2e-options-" + std::to_string(::getpid()) + ".txt")).string();
    ChildProcess p(FRUITPLAY_BINARY, args, errFile);
    p.closeInput();
    Outcome o{0, p.readRest(), ""};
    o.code = p.wait();
    o.err = p.stderrText();
    fs::remove(errFile);
    return o;
}

} // namespace

TEST(Options, HelpListsEveryOption) {
    Outcome o = runFruitplay({"--help"});
    EXPECT_EQ(o.code, 0);
    // This list is kept by hand, so a new option is checked only once it is added here. The
    // option's name goes into the failure message, since the loop shares one expectation.
    for (const char* option : {"--data", "--assets", "--window", "--fullscreen", "--kiosk", "--clock",
                               "--comment-host", "--docs-host", "--games", "--headless", "--control", "--version"})
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
}

TEST(Options, VersionAndTheEndOfTheOptions) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
    };
    // The newline belongs to the expected text, as the output is compared whole.
    const std::string version = std::string("fruitplay ") + FRUITPLAY_VERSION + "\n";
    const Case cases[] = {
        {{"--version"}, 0, version},
        {{"--version", "--"}, 0, version},
        {{"--help", "--"}, 0, ""},   // the usage text, checked above
        {{"--version=1"}, 2, ""},
        {{"--", "--version"}, 2, ""},   // after "--" nothing is an option, and nothing else is taken
        {{"--", "stray"}, 2, ""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        Outcome o = runFruitplay(c.args);
        EXPECT_EQ(o.code, c.code) << shown << "\n" << o.err;
        // An empty expected output means "not compared", which is how the --help case passes with
        // its long text.
        if (c.code == 0 && !c.out.empty()) EXPECT_EQ(o.out, c.out) << shown;
        if (c.code == 0) EXPECT_EQ(o.err, "") << shown;
        // Counting newlines checks two things: there is just one message, and its line is ended. A
        // message without its newline would count 0.
        if (c.code == 2) EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << shown << "\n" << o.err;
    }
}

// The program's path is handed over as the argument after the script, where the shell sees it as
// $0, so no character in the path needs escaping. For --help the script reads: exec "$0" --help
// >/dev/full. Because of exec the program replaces the shell, and the exit code is its own.
TEST(Options, HelpOrVersionThatCannotBeWrittenExitsWith1) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        std::string errFile = (fs::temp_directory_path() / ("fp-e2e-full-" + std::to_string(::getpid()) + ".txt")).string();
        // The shell points stdout at /dev/full, where every write fails with "no space".
        ChildProcess p("/bin/sh", {"-c", std::string("exec \"$0\" ") + option + " >/dev/full", FRUITPLAY_BINARY}, errFile);
        p.closeInput();
        EXPECT_EQ(p.wait(), 1);
        const std::string err = p.stderrText();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("fruitplay: cannot write to standard output"), std::string::npos) << err;
        fs::remove(errFile);
    }
}

TEST(Options, BadStartsExitWithCode2AndOneLine) {
    fs::path scratch = fs::temp_directory_path() / ("fp-e2e-bad-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    // Serves two cases below: a data directory that is really a file, and one whose parent is a
    // file.
    std::ofstream(scratch / "plain-file") << "x";
    const std::string aFile = (scratch / "plain-file").string();
    const std::string data = (scratch / "data").string();

    // The host setters name what is wrong with a URL on a line of their own, before ours.
    struct Case {
        std::vector<std::string> args;
        // How many lines are expected on the error stream; the two host cases raise it to 2.
        long lines = 1;
    };
    // The later cases carry a complete headless start, so that the last option is what is left to
    // refuse. The twenty nines for --games are more than 64 bits can hold, so they try overflow,
    // where "seven" and "4x" try text that is not a number.
    const std::vector<Case> cases = {
        {{"--bogus"}},
        {{"--data"}},
        {{"--data="}},
        {{"--window", "800"}},
        {{"--window", "800x"}},
        {{"--window", "10x10"}},
        {{"--window", "abcxdef"}},
        {{"--fullscreen=yes"}},
        {{"--kiosk=on"}},
        {{"--control"}},
        {{"--headless"}},
        {{"--clock", "5"}},
        {{"--games"}},
        {{"--games", "0"}},
        {{"--games", "8"}},
        {{"--games", "-1"}},
        {{"--games", "seven"}},
        {{"--games=4x"}},
        {{"--headless", "--control", "--data", data, "--games", "99999999999999999999"}},
        {{"--headless", "--control", "--data", data, "--clock", "soon"}},
        {{"--headless", "--control", "--data", data, "--fullscreen"}},
        {{"--headless", "--control", "--data", data, "--assets", (scratch / "no-such-dir").string()}},
        {{"--headless", "--control", "--data", aFile}},
        {{"--headless", "--control", "--data", aFile + "/below-a-file"}},
        {{"--headless", "--control", "--data", data, "--comment-host", "ftp://example.org"}, 2},
        {{"--headless", "--control", "--data", data, "--docs-host", "example.org"}, 2},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        Outcome o = runFruitplay(c.args);
        EXPECT_EQ(o.code, 2) << shown << "\n" << o.err;
        EXPECT_EQ(o.out, "") << shown;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), c.lines) << shown << "\n" << o.err;
        // Finds where the last line begins. The search starts at size - 2 to step over the final
        // newline: in "a\nfruitplay: b\n", 15 characters, it finds the newline at 1, so the line
        // begins at 2. With a single line nothing is found and it begins at 0. The size check
        // keeps size - 2 from wrapping round on an empty text.
        std::size_t lastLine = o.err.size() > 1 ? o.err.rfind('\n', o.err.size() - 2) : std::string::npos;
        lastLine = lastLine == std::string::npos ? 0 : lastLine + 1;
        // 11 is the length of the prefix "fruitplay: " with its space.
        EXPECT_EQ(o.err.compare(lastLine, 11, "fruitplay: "), 0) << shown << "\n" << o.err;
    }
    fs::remove_all(scratch);
}

TEST(Options, FirstRunCreatesTheDataDirectoryFromXdgDataHome) {
    fs::path scratch = fs::temp_directory_path() / ("fp-e2e-xdg-" + std::to_string(::getpid()));
    // Leftovers of an earlier run would let the directory check pass without the program creating
    // anything.
    fs::remove_all(scratch);
    ::setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    // No --data here, so the variable decides the place. It is set in the test's own environment,
    // since runFruitplay has no parameter for it, and unset right after the run to keep it from
    // later tests.
    Outcome o = runFruitplay({"--headless", "--control"});
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(fs::is_directory(scratch / "fruitplay"));
    fs::remove_all(scratch);
}

TEST(Options, ASettingsFileThatCannotBeReadEndsTheStartWithOneLineAndIsKept) {
    // Mode 0000: a permission problem, not a corrupt file. Root reads everything, so the program
    // runs as an unprivileged user there.
    fs::path scratch = fs::temp_directory_path() / ("fp-e2e-eacces-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "data");
    // Under root the program runs as another user, who must still get into these directories and
    // create the lock file. Otherwise the start would fail for a reason other than the settings
    // file.
    fs::permissions(scratch, fs::perms::all);
    fs::permissions(scratch / "data", fs::perms::all);
    const fs::path file = scratch / "data" / "settings.txt";
    const std::string content = "fruitplay-settings 1\nsavedItemNo=3\nend 1\n";
    std::ofstream(file) << content;
    // Only after the content is written: the temporary stream above closes at the end of its
    // statement.
    fs::permissions(file, fs::perms::none);
    std::vector<std::string> args = {"--headless", "--control", "--data", (scratch / "data").string()};
    std::string program = FRUITPLAY_BINARY;
    if (::geteuid() == 0) {
        // The command becomes setpriv's options, then the program, then the program's own
        // arguments. The insertion must come before the next line, while `program` still names the
        // binary. setpriv executes the program in its own place, so the exit code below is still
        // the program's.
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
        program = "/usr/bin/setpriv";
        if (!fs::exists(program)) GTEST_SKIP() << "running as root without setpriv (util-linux)";
    }
    std::string errFile = (scratch / "err.txt").string();
    ChildProcess p(program, args, errFile);
    p.closeInput();
    const std::string out = p.readRest();
    EXPECT_EQ(p.wait(), 2);
    EXPECT_EQ(out, "");
    const std::string err = p.stderrText();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("fruitplay: cannot read the settings file " + file.string()), std::string::npos) << err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch / "data")) names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    // Not moved aside, no new settings file (the lock is the running program's).
    EXPECT_EQ(names, (std::vector<std::string>{"fruitplay.lock", "settings.txt"}));
    // Without the read permission back, the test itself could not open the file unless it runs as
    // root.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(file);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), content);
    fs::remove_all(scratch);
}

// Without --assets the program takes the assets that belong to it, found from its own location
// (not from the working directory, not from a path of the build machine): an install's beside an
// installed program, else the build tree's.
TEST(Options, WithoutAssetsTheProgramTakesTheAssetsBesideItself) {
    fs::path scratch = fs::temp_directory_path() / ("fp-e2e-assets-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    // Lays out a small install: the program in bin and an assets directory in share next to it.
    // The directory stays empty, as only the path the program reports is checked.
    fs::create_directories(scratch / "prefix" / "bin");
    fs::create_directories(scratch / "prefix" / "share" / "fruitplay-data");
    fs::copy_file(FRUITPLAY_BINARY, scratch / "prefix" / "bin" / "fruitplay");
    const char* buildAssets = std::getenv("FRUITPLAY_ASSETS");
    // Must stop the test here, because the table below builds a path from this pointer, which must
    // not be null.
    ASSERT_NE(buildAssets, nullptr) << "FRUITPLAY_ASSETS is not set";
    struct Case {
        // The build tree's path goes through canonical because it is looked up as plain text in
        // the program's message, where a link or ".." in it would spoil the match.
        fs::path program, assets;
    } cases[] = {
        {FRUITPLAY_BINARY, fs::canonical(buildAssets)},
        {scratch / "prefix" / "bin" / "fruitplay", scratch / "prefix" / "share" / "fruitplay-data"},
    };
    for (const Case& c : cases) {
        ChildProcess p(c.program.string(), {"--headless", "--control", "--data", (scratch / "data").string()},
                       (scratch / "stderr.txt").string(), {}, "/");
        p.closeInput();
        p.readRest();
        EXPECT_EQ(p.wait(), 0) << c.program << "\n" << p.stderrText();
        // The text on both sides pins the whole path: a longer one that merely starts the same,
        // such as "fruitplay-data2", would not match.
        EXPECT_NE(p.stderrText().find(", assets " + c.assets.string() + ", data "), std::string::npos)
            << c.program << "\n" << p.stderrText();
    }
    fs::remove_all(scratch);
}
