/*
 * Plays a list of textures on a Sprite over a fixed time. A frame list holds one reference per
 * loaded texture, and an Animate holds one on its list plus one on the texture the sprite showed
 * at the start. startWithTarget records that picture, update turns the elapsed fraction into a
 * frame index and swaps the picture only when the index changes, and stop can put the recorded one
 * back.
 */
#include "engine/actions/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace engine {

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation::~Animation() {
    for (Frame& f : frames_) {
        if (f.texture) f.texture->release();
    }
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    if (texture) texture->retain();
    // A failed load still takes a slot, with a null texture, so the other frames keep their place
    // in time.
    frames_.push_back({file, texture});
}

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    animation_ = animation;
    animation_->retain();
    initWithDuration(animation->getDuration());
    return true;
}

Animate::~Animate() {
    if (originalTexture_) originalTexture_->release();
    if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (originalTexture_) originalTexture_->release();
    originalTexture_ = nullptr;
    originalName_.clear();
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        originalTexture_ = sprite->getTexture();
        if (originalTexture_) originalTexture_->retain();
        originalName_ = sprite->getPictureName();
    }
    // No index equals -1, so the first update after a start sets a picture, even when the action
    // runs again.
    currentFrame_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    // With 4 frames, t = 0.5 gives index 2, while t = 1 gives 4, which the clamp brings back to 3.
    const int count = static_cast<int>(frames.size());
    // Frame i covers [i, i + 1) × delay; the small margin keeps exact boundaries on the later frame.
    const int index = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(count) + 1e-4f)), 0, count - 1);
    if (index == currentFrame_) return;
    currentFrame_ = index;
    const Animation::Frame& frame = frames[static_cast<std::size_t>(index)];
    if (!frame.texture) return;   // a picture that failed to load shows nothing new
    sprite->setTexture(frame.texture);
    sprite->setPictureName(frame.name);
}

void Animate::stop() {
    if (target_ && animation_->getRestoreOriginalFrame()) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
            sprite->setTexture(originalTexture_);
            sprite->setPictureName(originalName_);
        }
    }
    // This has to follow the setTexture above, because it may be the last reference keeping the
    // original texture alive.
    if (originalTexture_) originalTexture_->release();
    originalTexture_ = nullptr;
    ActionInterval::stop();
}

Animate* Animate::clone() const { return Animate::create(animation_); }

Animate* Animate::reverse() const {
    Animation* reversed = Animation::create();
    if (!reversed) return nullptr;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it) {
        // The copied frame shares the raw pointer, and both lists release it when destroyed, so
        // the new list needs its own reference.
        if (it->texture) it->texture->retain();
        reversed->frames_.push_back(*it);
    }
    reversed->setDelayPerUnit(animation_->getDelayPerUnit());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return Animate::create(reversed);
}

} // namespace engine
