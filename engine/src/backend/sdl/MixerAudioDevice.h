#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/services/AudioDevice.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Sound through SDL_mixer: Mix_Music is the one music channel, effects are Mix_Chunks cached by
// path (kept until the device goes) and played on the mixer's channels. A file that does not
// decode plays nothing and is reported once.
class MixerAudioDevice : public AudioDevice {
public:
    // Opens SDL's audio subsystem and the mixer, once. nullptr when no audio device can be
    // opened; then one line on stderr says the program runs silent (and the sound libraries say
    // nothing). Destroy the device before SDL_Quit.
    static std::unique_ptr<MixerAudioDevice> create();
    ~MixerAudioDevice() override;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    unsigned playEffect(const std::string& path) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;

private:
    MixerAudioDevice() = default;
    // The cached chunk, loaded on first use; nullptr when the file does not decode.
    Mix_Chunk* chunkFor(const std::string& path);

    Mix_Music* music_ = nullptr;   // the last track loaded, kept across stop for a replay
    std::string musicPath_;
    std::map<std::string, Mix_Chunk*> chunks_;
    unsigned lastEffectId_ = 0;
};

} // namespace engine
