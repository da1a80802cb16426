/*
 * Tracks music start and stop and numbers the effects, ignoring the paths, loop flag and volume.
 */
#include "services/SilentAudioDevice.h"

namespace engine {

void SilentAudioDevice::playMusic(const std::string&, bool) { musicPlaying_ = true; }

void SilentAudioDevice::stopMusic() { musicPlaying_ = false; }

void SilentAudioDevice::setMusicVolume(float) {}

// The first effect gets id 1.
unsigned SilentAudioDevice::playEffect(const std::string&) { return ++lastEffectId_; }

void SilentAudioDevice::preloadEffect(const std::string&) {}

} // namespace engine
