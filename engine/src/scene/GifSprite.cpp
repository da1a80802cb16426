/*
 * Plays a GIF as a sprite in one of two ways. With CachedFrames the frames become textures at
 * creation and show() swaps between them; otherwise the decoder stays open and show() decodes the
 * next frame into one reused texture. Either way init() fills delays_ and loopCount_, and update()
 * then runs the same clock, in whole microseconds.
 */
#include "engine/scene/GifSprite.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

#include "engine/render/Texture.h"
#include "engine/scene/GifDecoder.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

constexpr std::int64_t kMicrosPerHundredth = 10000;

// The result may point into name, so it is valid only while that string lives.
const char* shownName(const std::string& name) { return name.empty() ? "GIF in memory" : name.c_str(); }

} // namespace

GifSprite* GifSprite::create(const std::string& file, Mode mode) {
    std::vector<std::uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (bytes.empty()) {
        log("GifSprite", "%s: cannot read the file (missing, empty or outside the assets)", file.c_str());
        return nullptr;
    }
    return createAutoreleased<GifSprite>(std::move(bytes), file, mode);
}

// Null data becomes an empty buffer, which the decoder rejects, so init() fails with a logged
// reason.
GifSprite* GifSprite::createWithData(const std::uint8_t* data, std::size_t size, Mode mode) {
    std::vector<std::uint8_t> bytes;
    if (data) bytes.assign(data, data + size);
    return createAutoreleased<GifSprite>(std::move(bytes), std::string(), mode);
}

bool GifSprite::init(std::vector<std::uint8_t> bytes, const std::string& name, Mode mode) {
    if (!Sprite::init()) return false;
    mode_ = mode;
    if (mode == Mode::CachedFrames) {
        bytes_ = std::move(bytes);   // only while the frames are made
        const bool made = initCached(name);
        // The swap frees the memory, where clear() would keep the capacity, and it happens on
        // failure too.
        std::vector<std::uint8_t>().swap(bytes_);
        if (!made) return false;
    } else {
        // The decoder keeps a pointer into these bytes, not a copy, so bytes_ must stay unchanged
        // while decoder_ is in use.
        bytes_ = std::move(bytes);
        if (!initDecoding(name)) return false;
    }
    loopTime_ = std::accumulate(delays_.begin(), delays_.end(), std::int64_t{0});
    // Counts the repeats after the first pass: no loop extension (-1) gives 0, so it plays once; 0
    // gives -1, endless; 3 gives three repeats, four passes in all.
    passesLeft_ = loopCount_ < 0 ? 0 : loopCount_ == 0 ? -1 : loopCount_;
    if (delays_.size() > 1) scheduleUpdate();
    return true;
}

bool GifSprite::initCached(const std::string& name) {
    std::string error;
    std::optional<GifAnimation> animation = decodeGif(bytes_.data(), bytes_.size(), error);
    if (!animation) {
        log("GifSprite", "%s: %s", shownName(name), error.c_str());
        return false;
    }
    frames_.reserve(animation->frames.size());
    for (GifFrame& frame : animation->frames) {
        Texture* texture = Texture::createWithPixels(frame.pixels.data(), animation->width, animation->height, name);
        if (!texture) {
            log("GifSprite", "%s: no memory for its %zu frames", shownName(name), animation->frames.size());
            return false;
        }
        texture->retain();
        frames_.push_back(texture);
        delays_.push_back(frame.delay * kMicrosPerHundredth);
        std::vector<std::uint32_t>().swap(frame.pixels);   // the texture holds them now
    }
    loopCount_ = animation->loopCount;
    // There is a first frame here: decodeGif reports an error when not even one frame is complete.
    setTexture(frames_.front());
    return true;
}

bool GifSprite::initDecoding(const std::string& name) {
    decoder_ = std::make_unique<GifDecoder>();
    // scan() collects the delays without composing pictures and then rewinds, so the next() after
    // it puts frame 0 on the canvas for the texture made below.
    std::vector<int> delays;
    // The whole GIF is checked first, so a broken frame shows at creation and never mid-play.
    if (!decoder_->open(bytes_.data(), bytes_.size()) || !decoder_->scan(delays) || !decoder_->next()) {
        log("GifSprite", "%s: %s", shownName(name), decoder_->error().c_str());
        return false;
    }
    for (int d : delays) delays_.push_back(d * kMicrosPerHundredth);
    loopCount_ = decoder_->loopCount();
    canvas_ = Texture::createWithPixels(decoder_->pixels(), decoder_->width(), decoder_->height(), name);
    if (!canvas_) {
        log("GifSprite", "%s: no memory for its picture", shownName(name));
        return false;
    }
    canvas_->retain();
    setTexture(canvas_);
    return true;
}

GifSprite::~GifSprite() {
    for (Texture* t : frames_) t->release();
    if (canvas_) canvas_->release();
}

float GifSprite::getFrameDelay(int index) const {
    if (index < 0 || index >= getFrameCount()) return 0;
    return static_cast<float>(delays_[index]) / 1e6f;
}

void GifSprite::setAliasTexParameters() {
    for (Texture* t : frames_) t->setAliasTexParameters();
    if (canvas_) canvas_->setAliasTexParameters();
}

void GifSprite::setAntiAliasTexParameters() {
    for (Texture* t : frames_) t->setAntiAliasTexParameters();
    if (canvas_) canvas_->setAntiAliasTexParameters();
}

void GifSprite::update(float dt) {
    if (finished_ || delays_.size() < 2) return;
    // A long stall catches up at most one pass, as the scheduler drops a long backlog.
    elapsed_ = std::min<std::int64_t>(elapsed_ + std::llround(static_cast<double>(dt) * 1e6), loopTime_);
    // The remainder carries over: with 120000 elapsed and a delay of 100000, the next frame starts
    // with 20000 already counted. The loop ends because the decoder gives no delay under 2
    // hundredths.
    while (elapsed_ >= delays_[current_]) {
        elapsed_ -= delays_[current_];
        int next = current_ + 1;
        if (next == getFrameCount()) {
            // Stopping here leaves current_ alone, so the last frame stays visible. A negative
            // count is never lowered and repeats forever.
            if (passesLeft_ == 0) {
                finished_ = true;
                break;
            }
            if (passesLeft_ > 0) --passesLeft_;
            next = 0;
        }
        if (!show(next)) {
            finished_ = true;
            break;
        }
    }
    if (finished_) {
        elapsed_ = 0;
        unscheduleUpdate();
    }
}

// When decoding, index must be 0 or the frame after the current one, since next() composes onto
// what earlier frames left; 0 rewinds first. On failure current_ and the texture keep the previous
// frame.
bool GifSprite::show(int index) {
    if (mode_ == Mode::CachedFrames) {
        setTexture(frames_[index]);
        current_ = index;
        return true;
    }
    // Checked at creation, so this fails only if memory runs out.
    if ((index == 0 && !decoder_->rewind()) || !decoder_->next()) {
        log("GifSprite", "%s: stopped at frame %d: %s", shownName(getPictureName()), index, decoder_->error().c_str());
        return false;
    }
    canvas_->updatePixels(decoder_->pixels());
    current_ = index;
    return true;
}

} // namespace engine
