// The tree `cmake --install` makes (the fixture installs it into FP_PREFIX): every file a desktop
// looks for, each checked by the tool made for it, and the installed program running on its
// installed assets from anywhere. A check whose tool is not installed is skipped and says so.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Session.h"

namespace fs = std::filesystem;

namespace {

// Constants in one source file are initialized from top to bottom, and the paths below are built
// from these two, so they must stay first.
const fs::path kPrefix = FP_PREFIX;
const std::string kAppId = FP_APP_ID;

// Takes a path relative to the prefix; with a leading slash, the path operator would drop the
// prefix.
fs::path installed(const std::string& relative) { return kPrefix / relative; }
const fs::path kBinary = FRUITPLAY_BINARY;
const fs::path kDesktopEntry = installed("share/applications/" + kAppId + ".desktop");
const fs::path kMetainfo = installed("share/metainfo/" + kAppId + ".metainfo.xml");
const fs::path kManPage = installed("share/man/man6/fruitplay.6");

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// search in the caller.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The program's full path from PATH, or empty.
std::string findProgram(const std::string& name) {
    // An unset PATH falls back to the two usual folders. One that is set but empty gives no
    // folders, so nothing is found.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        fs::path candidate = fs::path(dir) / name;
        // Empty entries, as in "/usr/bin::/bin", are passed over rather than taken as the current
        // folder.
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// The code stays -1 until the program has ended, so an unfinished run cannot look like success.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs a program to its end with nothing on stdin.
Outcome run(const std::string& program, const std::vector<std::string>& args, const std::string& workDir = "") {
    // Declared before the process so that it is destroyed after it: the child's stderr goes to a
    // file in this folder.
    e2e::TempDir scratch;
    ChildProcess p(program, args, scratch.file("stderr.txt"), {}, workDir);
    p.closeInput();
    Outcome o;
    // Output is read to its end before waiting. Waiting first could hang, with the child blocked
    // on a full pipe that nobody empties.
    o.out = p.readRest();
    o.code = p.wait();
    o.err = p.stderrText();
    return o;
}

// The tool's path; the calling test is skipped, naming the Debian package, when it is missing.
#define REQUIRE_TOOL(var, name, package)                                                                  \
    const std::string var = findProgram(name);                                                            \
    if (var.empty()) GTEST_SKIP() << name " is not installed (Debian package " package                    \
                                  "; scripts/install-deps.sh installs it): this check is skipped";

// The defaults stand for a picture that did not load: its size of 0 x 0 fails the callers' size
// checks.
struct Picture {
    int width = 0, height = 0;
    bool cornersClear = false, centreOpaque = false;
};

Picture loadPicture(const fs::path& p) {
    Picture pic;
    SDL_Surface* loaded = IMG_Load(p.c_str());
    if (!loaded) return pic;
    // One known layout, with the bytes in the order red, green, blue, alpha, lets the code below
    // read alpha whatever format the file was stored in.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return pic;
    pic.width = s->w;
    pic.height = s->h;
    auto alpha = [s](int x, int y) {
        // Rows are pitch bytes apart, which may be more than width * 4. In a 16 x 16 picture with
        // a pitch of 64, the last pixel's alpha is at 15 * 64 + 15 * 4 + 3 = 1023.
        return static_cast<const Uint8*>(s->pixels)[static_cast<std::size_t>(y) * s->pitch + x * 4 + 3];
    };
    pic.cornersClear = alpha(0, 0) == 0 && alpha(s->w - 1, 0) == 0 && alpha(0, s->h - 1) == 0 && alpha(s->w - 1, s->h - 1) == 0;
    pic.centreOpaque = alpha(s->w / 2, s->h / 2) == 255;
    SDL_FreeSurface(s);
    return pic;
}

// The screenshots the metainfo file names: file name, width, height.
struct Screenshot {
    std::string file;
    int width, height;
};

std::vector<Screenshot> metainfoScreenshots() {
    std::vector<Screenshot> shots;
    // The matches point into this string, so it must stay alive and unchanged while the iterator
    // is used.
    const std::string xml = readFile(kMetainfo);
    // Matches only when the attributes come in this order. The greedy part runs to the last slash,
    // so an address ending in "shots/menu.png" gives "menu.png".
    const std::regex image(R"re(<image type="source" width="(\d+)" height="(\d+)">[^<]*/([^/<]+)</image>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), image); it != std::sregex_iterator(); ++it)
        shots.push_back({(*it)[3], std::stoi((*it)[1]), std::stoi((*it)[2])});
    return shots;
}

} // namespace

TEST(InstalledTree, HoldsTheProgramItsAssetsAndEveryDesktopFile) {
    EXPECT_EQ(::access(kBinary.c_str(), X_OK), 0) << kBinary;
    EXPECT_TRUE(fs::is_regular_file(installed("share/fruitplay-data/menubg.png")));
    EXPECT_TRUE(fs::is_regular_file(installed("share/fruitplay-data/strings.plist")));
    // The icons go to the icon theme, not among the program's own files.
    EXPECT_FALSE(fs::exists(installed("share/fruitplay-data/icons")));
    for (const fs::path& p : {kDesktopEntry, kMetainfo, kManPage}) EXPECT_TRUE(fs::is_regular_file(p)) << p;

    // Nothing is installed world-writable.
    for (const auto& entry : fs::recursive_directory_iterator(kPrefix)) {
        // status() follows links, so a link would be judged by the permissions of its target,
        // which may lie outside the tree.
        if (entry.is_symlink()) continue;
        EXPECT_EQ(entry.status().permissions() & fs::perms::others_write, fs::perms::none) << entry.path();
    }
}

TEST(InstalledTree, IconsAreTransparentSquaresOfEveryThemeSize) {
    // IMG_Init returns the formats that are ready, possibly more than were asked for, hence the
    // mask.
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    std::vector<int> sizes;
    for (const auto& dir : fs::directory_iterator(installed("share/icons/hicolor"))) {
        const std::string name = dir.path().filename().string();
        if (name == "scalable") continue;   // below
        // atoi stops at the "x", so "48x48" gives 48. A name without leading digits gives 0 and
        // fails the comparison with "0x0".
        int size = std::atoi(name.c_str());
        EXPECT_EQ(name, std::to_string(size) + "x" + std::to_string(size)) << "not a size folder: " << name;
        sizes.push_back(size);
        fs::path icon = dir.path() / "apps" / (kAppId + ".png");
        ASSERT_TRUE(fs::is_regular_file(icon)) << icon;
        Picture pic = loadPicture(icon);
        EXPECT_EQ(pic.width, size) << icon;
        EXPECT_EQ(pic.height, size) << icon;
        EXPECT_TRUE(pic.cornersClear) << icon << ": the background is not transparent";
        EXPECT_TRUE(pic.centreOpaque) << icon << ": nothing drawn in the middle";
    }
    // Directory order is unspecified, so the sizes are sorted before the comparison, which then
    // catches a missing size as well as an extra one.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256, 512}));

    // The same icon as SVG (SDL_image draws it at the size the file gives).
    const fs::path svg = installed("share/icons/hicolor/scalable/apps/" + kAppId + ".svg");
    ASSERT_TRUE(fs::is_regular_file(svg)) << svg;
    Picture pic = loadPicture(svg);
    EXPECT_EQ(pic.width, 512) << svg;
    EXPECT_EQ(pic.height, 512) << svg;
    EXPECT_TRUE(pic.cornersClear) << svg << ": the background is not transparent";
    EXPECT_TRUE(pic.centreOpaque) << svg << ": nothing drawn in the middle";
    IMG_Quit();
}

TEST(InstalledTree, DesktopEntryPassesDesktopFileValidate) {
    REQUIRE_TOOL(validate, "desktop-file-validate", "desktop-file-utils");
    Outcome o = run(validate, {kDesktopEntry.string()});
    // Hints are allowed: Game and Education are both main categories on purpose.
    EXPECT_EQ(o.code, 0) << o.out << o.err;
    // The text is searched too, so a reported warning fails the test whatever the exit code says.
    EXPECT_EQ(o.out.find("error:"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("warning:"), std::string::npos) << o.out;

    const std::string entry = readFile(kDesktopEntry);
    // With the line breaks on both sides the whole line must match: "Exec=fruitplay --headless"
    // would not pass for "Exec=fruitplay".
    for (const std::string& line : std::vector<std::string>{"Exec=fruitplay", "Icon=" + kAppId, "Categories=Game;Education;KidsGame;"})
        EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line;
}

TEST(InstalledTree, MetainfoPassesAppstreamcliAndItsNewestReleaseIsThisVersion) {
    REQUIRE_TOOL(appstreamcli, "appstreamcli", "appstream");
    // Without network access the result does not depend on whether linked pages can be reached.
    Outcome file = run(appstreamcli, {"validate", "--no-net", "--pedantic", kMetainfo.string()});
    EXPECT_EQ(file.code, 0) << file.out << file.err;
    // The whole tree: the metainfo's desktop entry and icon exist under the names it gives.
    Outcome tree = run(appstreamcli, {"validate-tree", "--no-net", kPrefix.string()});
    EXPECT_EQ(tree.code, 0) << tree.out << tree.err;

    std::smatch newest;
    const std::string xml = readFile(kMetainfo);
    // The search stops at the first release element in the file, so the newest release has to be
    // listed first.
    ASSERT_TRUE(std::regex_search(xml, newest, std::regex(R"re(<release version="([^"]+)")re")));
    EXPECT_EQ(newest[1], FP_VERSION) << "add a <release> for this version to packaging/fruitplay.metainfo.xml.in";
}

TEST(InstalledTree, ManPageFormatsWithoutWarningsAndListsEveryOption) {
    std::string man = findProgram("man"), groff = findProgram("groff");
    if (man.empty() && groff.empty()) GTEST_SKIP() << "neither man (man-db) nor groff (groff-base) is installed: skipped";
    // A locale the machine lacks would add a complaint of its own on stderr.
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // man is preferred when both tools exist. The groff call checks the page but, because of -z,
    // prints no formatted text, so the text is searched only after man.
    Outcome o = !man.empty() ? run(man, {"--warnings", "-E", "UTF-8", "-l", kManPage.string()})
                             : run(groff, {"-man", "-ww", "-z", "-K", "utf8", kManPage.string()});
    EXPECT_EQ(o.code, 0) << o.err;
    // Formatting warnings arrive on stderr and need not change the exit code, so it must be
    // completely empty.
    EXPECT_EQ(o.err, "");
    if (!man.empty()) {
        EXPECT_NE(o.out.find("CONTROL COMMANDS"), std::string::npos);
    }

    Outcome help = run(kBinary.string(), {"--help"});
    ASSERT_EQ(help.code, 0);
    const std::string page = readFile(kManPage);
    // Searching from one past the heading finds the next section. If OPTIONS is the last one, the
    // end is npos and substr takes the rest of the page.
    const std::size_t from = page.find("\n.SH OPTIONS\n"), to = page.find("\n.SH ", from + 1);
    ASSERT_NE(from, std::string::npos);
    const std::string section = page.substr(from, to - from);
    // An option counts when it starts a line after exactly two spaces, so options mentioned inside
    // a description are not collected.
    const std::regex option(R"((?:^|\n)  (--[a-z][-a-z]*))");
    int options = 0;
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option); it != std::sregex_iterator(); ++it) {
        // An entry of the OPTIONS section: ".B \-\-flag" or ".BI "\-\-name " VALUE".
        std::string roff = std::regex_replace((*it)[1].str(), std::regex("-"), "\\-");
        // Each hyphen is written with a backslash in the page source, so "--headless" is looked up
        // as "\-\-headless". The first form is an option without a value, the second one followed
        // by its value.
        bool listed = section.find("\n.B " + roff + "\n") != std::string::npos ||
                      section.find("\n.BI \"" + roff + " \" ") != std::string::npos;
        EXPECT_TRUE(listed) << (*it)[1] << " is missing from the manual page's OPTIONS";
        ++options;
    }
    // Guards against a changed help layout: with no matches the loop above would check nothing and
    // the test would still pass.
    EXPECT_GT(options, 5) << "no options found in --help:\n" << help.out;
}

TEST(InstalledProgram, RunsHeadlessFromAnywhereOnItsInstalledAssetsAndTheXdgDataDirectory) {
    // The variables are set before the program starts, since a process receives its environment at
    // launch. Both folders lie in the temporary directory, which keeps the user's own settings out
    // of the run.
    e2e::TempDir home;
    ::setenv("XDG_DATA_HOME", home.file("xdg").c_str(), 1);
    ::setenv("HOME", home.file("home").c_str(), 1);
    ::unsetenv("FRUITPLAY_ASSETS");
    // Starting in the root folder shows that the assets are found without help from the working
    // directory.
    ChildProcess p(kBinary.string(), {"--headless", "--control"}, home.file("stderr.txt"), {}, "/");
    ASSERT_TRUE(p.started());
    for (const char* command : {"set appUseTime_new 1", "wait 5", "scene"}) ASSERT_TRUE(p.send(command));
    // Replies come one line per command and in order, so two are read and dropped to reach the
    // answer to "scene".
    p.readLine();
    p.readLine();
    auto scene = p.readLine();
    ASSERT_TRUE(scene) << p.stderrText();
    EXPECT_NE(scene->find("\"scene\":\"MenuSence\""), std::string::npos) << *scene;
    EXPECT_EQ(p.wait(), 0) << p.stderrText();

    // canonical resolves links and dots, so that the path can be compared as text with the one the
    // program logs.
    const std::string assets = fs::canonical(installed("share/fruitplay-data")).string();
    EXPECT_NE(p.stderrText().find("assets " + assets + ","), std::string::npos) << p.stderrText();
    EXPECT_TRUE(fs::is_regular_file(home.file("xdg") + "/fruitplay/settings.txt"));
    // With XDG_DATA_HOME set, nothing may be created under HOME.
    EXPECT_FALSE(fs::exists(home.file("home")));
}

TEST(InstalledProgram, TakesEveryScreenshotTheMetainfoShows) {
    std::vector<Screenshot> shots = metainfoScreenshots();
    // An empty list would let the loop below pass without checking a single picture.
    ASSERT_FALSE(shots.empty());
    e2e::TempDir out;
    // cmake handles its arguments in order, so the -D definitions must come before -P for the
    // script to see them.
    Outcome o = run(FP_CMAKE, {"-DFRUITPLAY=" + kBinary.string(), "-DOUT=" + out.file("shots"), "-P", FP_SCREENSHOTS_SCRIPT});
    ASSERT_EQ(o.code, 0) << o.out << o.err;
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    for (const Screenshot& s : shots) {
        // A screenshot the script did not make loads as 0 x 0, so it fails the size checks without
        // a separate test for the file.
        Picture pic = loadPicture(out.file("shots") + "/" + s.file);
        EXPECT_EQ(pic.width, s.width) << s.file;
        EXPECT_EQ(pic.height, s.height) << s.file;
    }
    IMG_Quit();
}
