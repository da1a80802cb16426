// The English interface's assets: a text for every key of the Chinese table, an English twin of
// every picture with words (same size, other pixels) and of every spoken instruction.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "Manifest.h"
#include "engine/services/FileUtils.h"

namespace fp_assets_test {
namespace {

namespace fs = std::filesystem;

const std::string kEnglish = "lang/en/";

// Lines are taken as they stand, without trimming. If the list cannot be opened the result is
// empty, and the test below then fails on the names it expects to be listed.
std::vector<std::string> picturesWithWords() {
    std::vector<std::string> names;
    std::ifstream in(assetsDir() + kEnglish + "pictures.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

TEST(Languages, TheEnglishTableHasATextForEveryKeyOfTheChineseOne) {
    auto* files = engine::FileUtils::getInstance();
    engine::ValueMap chinese = files->getValueMapFromFile(assetsDir() + "strings.plist");
    engine::ValueMap english = files->getValueMapFromFile(assetsDir() + "strings_en.plist");
    // An empty Chinese table would let the loop below pass without checking anything.
    ASSERT_FALSE(chinese.empty());
    std::vector<std::string> missing;
    for (const auto& [key, text] : chinese) {
        // An empty English text counts as missing. The check runs one way only: a key that only
        // the English table has is not reported.
        auto it = english.find(key);
        if (it == english.end() || it->second.asString().empty()) missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << "keys without English (content/strings_en.txt):\n" << joinLines(missing);
    // The learning content is the same in both; the interface is not.
    EXPECT_EQ(english["game619_objcn_1"].asString(), chinese["game619_objcn_1"].asString());
    EXPECT_EQ(english["game619_objen_1"].asString(), chinese["game619_objen_1"].asString());
    // A plain copy of the Chinese table, if it had no empty texts, would pass the checks above;
    // this one fails it.
    EXPECT_NE(english["loading"].asString(), chinese["loading"].asString());
}

TEST(Languages, EveryPictureWithWordsHasAnEnglishTwinOfTheSameSizeAndOtherPixels) {
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    const std::vector<std::string> names = picturesWithWords();
    // The set serves the lookups here and the search for stray files at the end.
    const std::set<std::string> listed(names.begin(), names.end());
    // The pictures whose words a parent reads first.
    for (const char* n : {"yszc_btn_ok.png", "yszc_btn_cancel.png", "btn_start1.png", "comment_btn_commit.png",
                          "comment_title.png", "parent_gate_cancel.png", "gate1.png", "gate7.png", "resultbg_success.png"})
        EXPECT_TRUE(listed.count(n)) << n << " is not listed as a picture with words";
    std::vector<std::string> bad;
    for (const std::string& name : names) {
        SDL_Surface* zh = IMG_Load((assetsDir() + name).c_str());
        SDL_Surface* en = IMG_Load((assetsDir() + kEnglish + name).c_str());
        // When both files are absent, the message names the Chinese one.
        if (!zh || !en) {
            bad.push_back(name + ": " + (zh ? "no English version" : "no Chinese version"));
        } else if (zh->w != en->w || zh->h != en->h) {
            bad.push_back(name + ": the English version has another size");
        } else {
            // Both pictures are brought to the same 4 bytes per pixel, so that a different way of
            // storing the PNG, such as a palette, does not pass for a different picture.
            SDL_Surface* a = SDL_ConvertSurfaceFormat(zh, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_Surface* b = SDL_ConvertSurfaceFormat(en, SDL_PIXELFORMAT_RGBA32, 0);
            bool same = true;
            // Rows are compared one at a time, w * 4 bytes each, because the pitch may include
            // padding after the pixels and can differ between the surfaces. The loop stops at the
            // first row that differs.
            for (int y = 0; y < a->h && same; ++y)
                same = std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                                   static_cast<const char*>(b->pixels) + y * b->pitch, a->w * 4) == 0;
            if (same) bad.push_back(name + ": the English version shows the same pixels");
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
        }
        // All three branches end here, so the loaded surfaces are released even when only one of
        // the pair was found.
        if (zh) SDL_FreeSurface(zh);
        if (en) SDL_FreeSurface(en);
    }
    EXPECT_TRUE(bad.empty()) << joinLines(bad);

    // Nothing else is in the English folder: a picture there that is not one with words would
    // hide the common one for no reason.
    std::vector<std::string> stray;
    // This looks at the folder itself, not below it, and only at .png files, so the list of
    // pictures and the voices there are not taken for strays.
    for (const auto& entry : fs::directory_iterator(assetsDir() + kEnglish)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png" && !listed.count(name)) stray.push_back(name);
    }
    EXPECT_TRUE(stray.empty()) << joinLines(stray);
}

TEST(Languages, EverySpokenInstructionHasAnEnglishVoiceUnderItsName) {
    std::vector<std::string> missing;
    std::ifstream speech(contentDir() + "speech.txt");
    ASSERT_TRUE(speech) << "content/speech.txt";
    for (std::string line; std::getline(speech, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The file name is the text before the first space. Without a space, find returns npos and
        // substr keeps the whole line.
        const std::string file = line.substr(0, line.find(' '));
        // The common voice and the English one are both required. The full path is reported, which
        // shows which of the two is absent.
        for (const std::string& path : {assetsDir() + file, assetsDir() + kEnglish + file}) {
            std::error_code ec;
            // The size is asked for only once the path is known to be a regular file.
            if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) missing.push_back(path);
        }
    }
    EXPECT_TRUE(missing.empty()) << joinLines(missing);
}

} // namespace
} // namespace fp_assets_test
