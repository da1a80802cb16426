#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Texture;

// A list of picture frames with a delay per frame.
class Animation : public Ref {
public:
    static Animation* create();
    bool init() { return true; }
    ~Animation() override;
    // Loads the picture through the texture cache (if not cached) and appends it. A picture that
    // cannot be loaded still takes its time slot but shows nothing new.
    void addSpriteFrameWithFile(const std::string& file);
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    // When set, the sprite shows its original picture again when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

    struct Frame {
        std::string name;
        Texture* texture = nullptr;   // retained; may be null
    };
    const std::vector<Frame>& getFrames() const { return frames_; }

private:
    friend class Animate;   // builds the reversed frame list
    std::vector<Frame> frames_;
    float delay_ = 0;
    bool restore_ = false;
};

// Plays an Animation on a Sprite: frame i shows from i × delay until (i + 1) × delay.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    Animate* reverse() const override;
    Animation* getAnimation() const { return animation_; }
private:
    Animation* animation_ = nullptr;   // retained
    Texture* originalTexture_ = nullptr;
    std::string originalName_;
    int currentFrame_ = -1;
};

} // namespace engine
