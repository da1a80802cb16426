#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/AudioDevice.h"

namespace engine {

// The simple audio player: one background-music channel and fire-and-forget effects. File names
// are asset names, found through FileUtils. Every call is recorded in the EventLog as it is made
// ("music.play" {file, loop}, "music.stop", "music.volume" {value}, "effect.play" {file},
// "effect.stopAll", "effect.preload" {file}); the query isBackgroundMusicPlaying() is not.
// A name that cannot be found plays nothing (playing music stops) and is reported once on stderr.
// Main-thread only.
class Audio {
public:
    static Audio* getInstance();

    // Installs the device that makes the sound; nullptr puts back the silent default. The silent
    // device counts music as playing from a play until the next stop, even for a play-once track.
    // The effects preloaded on the silent default are preloaded into the next device set (a
    // window opens its sound device once its first frame is shown, after the first scene asked
    // for them).
    void setDevice(std::unique_ptr<AudioDevice> device);

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // 0..1 (clamped); the volume applies to the current and later music. Default 1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // The listener's own levels, 0..1 (clamped): the music plays at its volume times `music`, every
    // effect at `effects`. Default 1 and 1. Recorded as "audio.levels" {music, effects}.
    void setLevels(float music, float effects);
    float getMusicLevel() const { return musicLevel_; }
    float getEffectsLevel() const { return effectsLevel_; }

    // Plays the effect once. Returns an id > 0, or 0 when nothing plays.
    unsigned playEffect(const std::string& file);
    void stopAllEffects();
    void preloadEffect(const std::string& file);

private:
    Audio();
    // Full path of an asset name; "" (reported once) when it cannot be found.
    std::string resolve(const std::string& file) const;

    std::unique_ptr<AudioDevice> device_;
    float musicVolume_ = 1.0f;
    float musicLevel_ = 1.0f;
    float effectsLevel_ = 1.0f;
    bool silent_ = true;
    std::vector<std::string> preloadedWhileSilent_;   // full paths, each once
};

} // namespace engine
