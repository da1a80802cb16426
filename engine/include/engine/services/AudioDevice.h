#pragma once

#include <string>

namespace engine {

// What actually makes the sound behind Audio: SDL_mixer on the desktop, a silent stand-in in
// headless runs. Paths are full paths of files that exist. Main-thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // The one music channel: a new play replaces what was playing.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;   // 0..1
    // Every effect's volume, 0..1; a device without the control plays them at full volume.
    virtual void setEffectsVolume(float) {}

    // Plays once (no loop, gain 1, centred). Returns an id > 0, or 0 when nothing plays.
    virtual unsigned playEffect(const std::string& path) = 0;
    virtual void stopAllEffects() = 0;
    // Decodes the file now so that a later play starts without delay.
    virtual void preloadEffect(const std::string& path) = 0;
};

} // namespace engine
