// Every file the scenes name exists, is not empty and decodes; backgrounds fill the 800 × 480
// design grid.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "Manifest.h"

namespace fp_assets_test {
namespace {

namespace fs = std::filesystem;

// Entries come back in manifest order. A kind that no entry has adds nothing and raises no error,
// so a misspelled kind would quietly narrow the test that asked for it.
std::vector<ManifestEntry> entriesOf(const std::set<std::string>& kinds) {
    std::vector<ManifestEntry> out;
    for (const ManifestEntry& e : loadManifest())
        if (kinds.count(e.kind)) out.push_back(e);
    return out;
}

TEST(Manifest, ExpandsRangesStepsAndListsIntoTheNamesTheScenesFormat) {
    // 1..8 gives 8 values and 1..15..2 gives 1, 3, 5 up to 15, another 8, so every combination
    // makes 8 × 8 = 64 names.
    EXPECT_EQ(expandPattern("game662_{1..8}_{1..15..2}.mp3").size(), 64u);
    EXPECT_EQ(expandPattern("btn_{prev2,next2}.png"), (std::vector<std::string>{"btn_prev2.png", "btn_next2.png"}));
    EXPECT_EQ(expandPattern("menubg.png"), std::vector<std::string>{"menubg.png"});

    std::set<std::string> names, kinds;
    for (const ManifestEntry& e : loadManifest()) {
        names.insert(e.name);
        kinds.insert(e.kind);
    }
    for (const char* n : {"game662_3_5.png", "game583_hit7.png", "game410_obj1_30_en.mp3", "game410_gate10.tmx",
                          "gate7.png", "game619_objyb_32", "game661_ask6_2.mp3"})
        EXPECT_TRUE(names.count(n)) << n;
    // The tests below pick entries by kind, so an entry of an unlisted kind would be skipped by
    // them without notice. A new kind belongs both in this set and in the filters of the tests
    // that should cover it.
    for (const std::string& k : kinds)
        EXPECT_TRUE((std::set<std::string>{"bg", "png", "music", "voice", "sound", "tmx", "plist", "fontname", "key"}.count(k)))
            << "unknown kind " << k;
}

TEST(Assets, EveryNamedFileExistsAndIsNotEmpty) {
    // Fatal, because with an empty folder every name below would be looked up in the working
    // directory.
    ASSERT_FALSE(assetsDir().empty()) << "FRUITPLAY_ASSETS is not set";
    std::vector<std::string> missing, empty;
    // The kinds fontname and key are left out here, so their names are not looked up as files.
    for (const ManifestEntry& e : entriesOf({"bg", "png", "music", "voice", "sound", "tmx", "plist"})) {
        fs::path p = assetsDir() + e.name;
        std::error_code ec;
        // With an error code, a path that is missing or cannot be read counts as not a regular
        // file instead of throwing, so one run gathers all the missing names.
        if (!fs::is_regular_file(p, ec)) missing.push_back(e.name);
        else if (fs::file_size(p, ec) == 0) empty.push_back(e.name);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:\n" << joinLines(missing);
    EXPECT_TRUE(empty.empty()) << empty.size() << " empty:\n" << joinLines(empty);
}

TEST(Assets, EveryPictureDecodesAndEveryBackgroundIs800By480) {
    // IMG_Init returns the set of formats that are ready, which may hold more than was asked for,
    // hence the mask.
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    std::vector<std::string> broken, wrongSize;
    for (const ManifestEntry& e : entriesOf({"bg", "png"})) {
        SDL_Surface* s = IMG_Load((assetsDir() + e.name).c_str());
        if (!s || s->w == 0 || s->h == 0) {
            // Size is judged only once a picture has decoded, so a name lands in one of the two
            // lists at most.
            broken.push_back(e.name);
        } else if (e.kind == "bg" && (s->w != 800 || s->h != 480)) {
            wrongSize.push_back(e.name + " is " + std::to_string(s->w) + " x " + std::to_string(s->h));
        }
        if (s) SDL_FreeSurface(s);
    }
    IMG_Quit();
    EXPECT_TRUE(broken.empty()) << broken.size() << " pictures do not decode:\n" << joinLines(broken);
    EXPECT_TRUE(wrongSize.empty()) << "backgrounds not 800 x 480:\n" << joinLines(wrongSize);
}

TEST(Assets, EveryMp3DecodesAsAnEffectAndEveryMusicTrackAndVoiceAsMusic) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, MIX_INIT_MP3) << Mix_GetError();
    // Mix_LoadWAV converts what it loads to the format opened here, so the device must be open
    // first. The length limit below relies on this format: 2 channels of 16 bits are 4 bytes per
    // frame, at 44100 frames a second.
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    std::vector<std::string> broken;
    for (const ManifestEntry& e : entriesOf({"music", "voice", "sound"})) {
        std::string path = assetsDir() + e.name;
        // The shortest length accepted is 44100 * 4 / 50 = 3528 bytes, which is 882 frames or 20
        // ms.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        // A decoded voice or effect lasts at least a few milliseconds (4 bytes per stereo frame).
        if (!chunk || chunk->alen < 44100 * 4 / 50) broken.push_back(e.name + " (as an effect)");
        if (chunk) Mix_FreeChunk(chunk);
        // Music is loaded through a separate SDL_mixer call, so these kinds must pass both ways,
        // and one file can be reported twice.
        if (e.kind == "music" || e.kind == "voice") {
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            if (!music) broken.push_back(e.name + " (as music)");
            else Mix_FreeMusic(music);
        }
    }
    // The loop has freed each chunk and track by now, which has to happen before the mixer closes.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_TRUE(broken.empty()) << broken.size() << " mp3 files do not decode:\n" << joinLines(broken);
}

} // namespace
} // namespace fp_assets_test
