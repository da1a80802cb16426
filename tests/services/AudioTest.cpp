#include <cstdint>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "backend/sdl/MixerAudioDevice.h"
#include "engine/core/EventLog.h"
#include "engine/services/Audio.h"
#include "engine/services/FileUtils.h"

using engine::Audio;

namespace {

// A short, silent 16-bit mono WAV file: enough for SDL_mixer to decode.
std::string silentWav(int milliseconds) {
    const std::uint32_t rate = 22050, samples = rate * milliseconds / 1000, dataBytes = samples * 2;
    std::string out;
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);           // PCM
    u16(1);           // mono
    u32(rate);
    u32(rate * 2);    // bytes per second
    u16(2);           // block align
    u16(16);          // bits per sample
    out += "data";
    u32(dataBytes);
    out.append(dataBytes, '\0');
    return out;
}

class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        dir_.write("bgmusic_menu.mp3", "frames of a track");
        dir_.write("ef_btn.mp3", "frames of a click");
        engine::FileUtils::getInstance()->setSearchPaths({dir_.path()});
        engine::EventLog::getInstance()->setEnabled(true);
        engine::EventLog::getInstance()->drain();
    }
    void TearDown() override {
        Audio::getInstance()->stopBackgroundMusic();
        Audio::getInstance()->setBackgroundMusicVolume(1.0f);
        engine::EventLog::getInstance()->setEnabled(false);
        engine::FileUtils::getInstance()->setSearchPaths({});
    }
    std::vector<std::string> drainedJson() {
        std::vector<std::string> out;
        for (const auto& e : engine::EventLog::getInstance()->drain()) out.push_back(e.toJson());
        return out;
    }
    TempDir dir_;
};

} // namespace

TEST_F(AudioTest, EveryCallIsRecordedInOrder) {
    auto* audio = Audio::getInstance();
    audio->preloadEffect("ef_btn.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("bgmusic_menu.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    EXPECT_GT(audio->playEffect("ef_btn.mp3"), 0u);
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("bgmusic_menu.mp3", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());   // the silent device cannot know the track's end
    audio->setBackgroundMusicVolume(7.0f);             // clamped

    const std::vector<std::string> expected = {
        R"({"type":"effect.preload","file":"ef_btn.mp3"})",
        R"({"type":"music.play","file":"bgmusic_menu.mp3","loop":true})",
        R"({"type":"music.volume","value":0.5})",
        R"({"type":"effect.play","file":"ef_btn.mp3"})",
        R"({"type":"effect.stopAll"})",
        R"({"type":"music.stop"})",
        R"({"type":"music.play","file":"bgmusic_menu.mp3","loop":false})",
        R"({"type":"music.volume","value":1})",
    };
    EXPECT_EQ(drainedJson(), expected);
}

TEST_F(AudioTest, MissingFilePlaysNothingAndIsReportedOnce) {
    auto* audio = Audio::getInstance();
    audio->playBackgroundMusic("bgmusic_menu.mp3", true);
    testing::internal::CaptureStderr();
    audio->playBackgroundMusic("no_such_track.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());   // the old track stopped, nothing new plays
    EXPECT_EQ(audio->playEffect("no_such_click.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("no_such_click.mp3"), 0u);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;   // one line per missing name
    // The calls are still recorded: they are what the program asked for.
    EXPECT_EQ(drainedJson().size(), 4u);
}

// Only the dummy SDL audio driver is available in tests: opening it must work, and the device
// must track the music channel and survive files it cannot decode.
TEST_F(AudioTest, MixerDeviceOnTheDummyDriver) {
    std::string track = dir_.write("loop.wav", silentWav(500));
    std::string broken = dir_.write("broken.wav", "RIFF nonsense");
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);   // also when the binary is run outside ctest
    auto device = engine::MixerAudioDevice::create();
    ASSERT_TRUE(device) << "SDL_AUDIODRIVER=dummy should open";

    device->setMusicVolume(0.25f);
    device->playMusic(track, true);
    EXPECT_TRUE(device->isMusicPlaying());
    device->stopMusic();
    EXPECT_FALSE(device->isMusicPlaying());
    device->playMusic(track, true);   // replay of the kept track
    EXPECT_TRUE(device->isMusicPlaying());

    device->preloadEffect(track);
    EXPECT_GT(device->playEffect(track), 0u);
    device->stopAllEffects();

    testing::internal::CaptureStderr();
    device->playMusic(broken, true);
    EXPECT_FALSE(device->isMusicPlaying());
    EXPECT_EQ(device->playEffect(broken), 0u);
    EXPECT_EQ(device->playEffect(broken), 0u);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;

    // Installed behind the front, and taken out again before SDL goes away.
    Audio::getInstance()->setDevice(std::move(device));
    Audio::getInstance()->playBackgroundMusic("loop.wav", true);
    EXPECT_TRUE(Audio::getInstance()->isBackgroundMusicPlaying());
    Audio::getInstance()->setDevice(nullptr);
    EXPECT_FALSE(Audio::getInstance()->isBackgroundMusicPlaying());
}

// A device set after the first scene preloaded its effects (a window opens its sound device once
// its first frame is shown) gets them preloaded too, each once; a later device does not.
TEST_F(AudioTest, EffectsPreloadedBeforeTheDeviceArePreloadedIntoIt) {
    struct Recorder : engine::AudioDevice {
        std::vector<std::string>* preloads;
        explicit Recorder(std::vector<std::string>* p) : preloads(p) {}
        void playMusic(const std::string&, bool) override {}
        void stopMusic() override {}
        bool isMusicPlaying() const override { return false; }
        void setMusicVolume(float) override {}
        unsigned playEffect(const std::string&) override { return 1; }
        void stopAllEffects() override {}
        void preloadEffect(const std::string& path) override { preloads->push_back(path); }
    };
    auto* audio = Audio::getInstance();
    audio->setDevice(nullptr);
    audio->preloadEffect("ef_btn.mp3");
    audio->preloadEffect("ef_btn.mp3");
    audio->preloadEffect("nowhere.mp3");   // not found: nothing to preload
    std::vector<std::string> first, second;
    audio->setDevice(std::make_unique<Recorder>(&first));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], engine::FileUtils::getInstance()->fullPathForFilename("ef_btn.mp3"));
    audio->setDevice(std::make_unique<Recorder>(&second));
    EXPECT_TRUE(second.empty());
    audio->setDevice(nullptr);
}
