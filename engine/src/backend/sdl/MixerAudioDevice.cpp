#include "backend/sdl/MixerAudioDevice.h"

#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __linux__
#include <dlfcn.h>
#endif

#include "engine/services/Log.h"

namespace engine {

namespace {

constexpr int kEffectChannels = 16;

extern "C" {
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}

// The ALSA library prints every failed step of opening a device on stderr (nine lines when
// there is no sound card). SDL loads it by name when it tries ALSA; loaded here first, the same
// library keeps a handler that prints nothing. Without ALSA (or off Linux) there is nothing to
// quieten.
void quietenAlsa() {
#ifdef __linux__
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);   // kept open for the process
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(ignoreAlsaError);
#endif
}

} // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::create() {
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio", "no audio device; running silent");
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("Audio", "mp3 decoding unavailable: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        log("Audio", "no audio device; running silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kEffectChannels);
    return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice());
}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioDevice::playMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    if (path != musicPath_ || !music_) {
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(path.c_str());
        musicPath_ = path;
        if (!music_) {
            logOnce("mixer.music:" + path, "Audio", "%s: cannot play (%s)", path.c_str(), Mix_GetError());
            return;
        }
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0)
        logOnce("mixer.music.play:" + path, "Audio", "%s: cannot play (%s)", path.c_str(), Mix_GetError());
}

void MixerAudioDevice::stopMusic() { Mix_HaltMusic(); }

bool MixerAudioDevice::isMusicPlaying() const { return Mix_PlayingMusic() != 0; }

void MixerAudioDevice::setMusicVolume(float volume) {
    Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void MixerAudioDevice::setEffectsVolume(float volume) {
    Mix_Volume(-1, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

Mix_Chunk* MixerAudioDevice::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) logOnce("mixer.effect:" + path, "Audio", "%s: cannot play (%s)", path.c_str(), Mix_GetError());
    chunks_.emplace(path, chunk);
    return chunk;
}

unsigned MixerAudioDevice::playEffect(const std::string& path) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    // -1: the first free channel; when all are busy the effect is skipped.
    if (Mix_PlayChannel(-1, chunk, 0) < 0) return 0;
    return ++lastEffectId_;
}

void MixerAudioDevice::stopAllEffects() { Mix_HaltChannel(-1); }

void MixerAudioDevice::preloadEffect(const std::string& path) { chunkFor(path); }

} // namespace engine
