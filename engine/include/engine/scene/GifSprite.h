#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"

namespace engine {

class GifDecoder;

// A sprite that plays an animated GIF frame by frame, on the scheduler's time (the virtual
// clock in headless runs), so a run is repeatable. Its content size is the GIF's canvas. It
// plays while it is in a running scene: each frame for its delay, then the next; after the last
// frame it starts again as often as the GIF's looping extension says (forever for 0, n more
// passes for n, none without the extension), then stays on the last frame. A single-frame GIF
// is a still picture.
class GifSprite : public Sprite {
public:
    enum class Mode {
        // Every frame composed up front and kept as a texture: no work while playing, memory
        // for all frames.
        CachedFrames,
        // One texture, refreshed with each frame decoded when it is due: memory for one frame
        // and the file's bytes, a decode per frame shown.
        DecodeWhenDue,
    };

    // `file` is an asset name found through the file services (a name that climbs out with
    // ".." is refused) or an absolute path. A missing, broken or truncated GIF gives nullptr
    // and one line on stderr.
    static GifSprite* create(const std::string& file, Mode mode = Mode::CachedFrames);
    // From a GIF in memory; the bytes are copied when the mode needs them later.
    static GifSprite* createWithData(const std::uint8_t* data, std::size_t size, Mode mode = Mode::CachedFrames);

    using Sprite::init;
    bool init(std::vector<std::uint8_t> bytes, const std::string& name, Mode mode);
    ~GifSprite() override;

    Mode getMode() const { return mode_; }
    int getFrameCount() const { return static_cast<int>(delays_.size()); }
    // The frame shown now, from 0.
    int getCurrentFrame() const { return current_; }
    // Seconds frame `index` is shown for (0 and 1 hundredths are shown for 0.1 s).
    float getFrameDelay(int index) const;
    // The looping extension: 0 forever, n more passes after the first, -1 none (plays once).
    int getLoopCount() const { return loopCount_; }
    // True once the last pass has shown its last frame for its whole delay.
    bool isFinished() const { return finished_; }
    // Crisp (nearest) or smooth (linear) scaling for every frame.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    void update(float dt) override;

private:
    bool initCached(const std::string& name);
    bool initDecoding(const std::string& name);
    // Shows frame `index` (the one after the current, or 0 to start a pass again).
    bool show(int index);

    Mode mode_ = Mode::CachedFrames;
    std::vector<std::uint8_t> bytes_;         // DecodeWhenDue: the GIF, read again each pass
    std::unique_ptr<GifDecoder> decoder_;     // DecodeWhenDue
    Texture* canvas_ = nullptr;               // DecodeWhenDue: the one texture, retained
    std::vector<Texture*> frames_;            // CachedFrames: one retained texture per frame
    std::vector<std::int64_t> delays_;        // microseconds per frame
    std::int64_t loopTime_ = 0;               // microseconds of one pass
    int loopCount_ = -1;
    int current_ = 0;
    int passesLeft_ = 0;                      // after this one; -1 forever
    std::int64_t elapsed_ = 0;                // microseconds the current frame has been shown
    bool finished_ = false;
};

} // namespace engine
