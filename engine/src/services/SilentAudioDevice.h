#pragma once

#include "engine/services/AudioDevice.h"

namespace engine {

// The device of headless runs and of machines without sound: plays nothing, but keeps the state
// a caller can observe. Music counts as playing from a play until the next stop, also for a
// play-once track (its length is not known here).
class SilentAudioDevice : public AudioDevice {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& path) override;
    void stopAllEffects() override {}
    void preloadEffect(const std::string& path) override;

private:
    bool musicPlaying_ = false;
    unsigned lastEffectId_ = 0;
};

} // namespace engine
