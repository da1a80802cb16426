/*
 * Turns requests for music and effects by file name into calls on an exchangeable output device,
 * with a silent one standing in until a real one is set. Requests to play, stop, preload or change
 * volume go into EventLog before the device hears of them, so a request for a missing file is
 * recorded too. Names pass through resolve, and volumes and levels are kept here so that they
 * outlast a change of device.
 */
#include "engine/services/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EventLog.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "services/SilentAudioDevice.h"

namespace engine {

namespace {

void record(RecordedEvent event) { EventLog::getInstance()->record(std::move(event)); }

} // namespace

Audio* Audio::getInstance() {
    static Audio instance;
    return &instance;
}

Audio::Audio() : device_(std::make_unique<SilentAudioDevice>()) {}

void Audio::setDevice(std::unique_ptr<AudioDevice> device) {
    silent_ = device == nullptr;
    device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
    // A new device knows nothing of earlier calls, so the stored volumes are sent to it first,
    // then the preloads that had reached only the silent device.
    device_->setMusicVolume(musicVolume_ * musicLevel_);
    device_->setEffectsVolume(effectsLevel_);
    if (!silent_)
        for (const std::string& path : preloadedWhileSilent_) device_->preloadEffect(path);
    preloadedWhileSilent_.clear();
}

std::string Audio::resolve(const std::string& file) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    // The file name is part of the key, so a missing file is reported once however often it is
    // asked for.
    if (path.empty()) logOnce("audio.missing:" + file, "Audio", "%s: not found; nothing plays", file.c_str());
    return path;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    record(RecordedEvent{"music.play", {}}.with("file", file).with("loop", loop));
    std::string path = resolve(file);
    // A missing file stops the current music, so the previous track does not play on in its place.
    if (path.empty()) device_->stopMusic();
    else device_->playMusic(path, loop);
}

void Audio::stopBackgroundMusic() {
    record(RecordedEvent{"music.stop", {}});
    device_->stopMusic();
}

bool Audio::isBackgroundMusicPlaying() const { return device_->isMusicPlaying(); }

void Audio::setBackgroundMusicVolume(float volume) {
    // NaN needs its own test because clamp would hand it back unchanged. The device gets the
    // product with the music level: volume 0.5 at level 0.4 is sent as 0.2.
    musicVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    record(RecordedEvent{"music.volume", {}}.with("value", static_cast<double>(musicVolume_)));
    device_->setMusicVolume(musicVolume_ * musicLevel_);
}

void Audio::setLevels(float music, float effects) {
    auto level = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    musicLevel_ = level(music);
    effectsLevel_ = level(effects);
    record(RecordedEvent{"audio.levels", {}}
               .with("music", static_cast<double>(musicLevel_))
               .with("effects", static_cast<double>(effectsLevel_)));
    device_->setMusicVolume(musicVolume_ * musicLevel_);
    device_->setEffectsVolume(effectsLevel_);
}

unsigned Audio::playEffect(const std::string& file) {
    record(RecordedEvent{"effect.play", {}}.with("file", file));
    std::string path = resolve(file);
    // 0 is the answer for a file that was not found.
    return path.empty() ? 0 : device_->playEffect(path);
}

void Audio::stopAllEffects() {
    record(RecordedEvent{"effect.stopAll", {}});
    device_->stopAllEffects();
}

void Audio::preloadEffect(const std::string& file) {
    record(RecordedEvent{"effect.preload", {}}.with("file", file));
    std::string path = resolve(file);
    if (path.empty()) return;
    if (silent_ && std::find(preloadedWhileSilent_.begin(), preloadedWhileSilent_.end(), path) == preloadedWhileSilent_.end())
        preloadedWhileSilent_.push_back(path);
    device_->preloadEffect(path);
}

} // namespace engine
