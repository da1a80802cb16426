#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Sprite;
class Touch;
} // namespace engine

// The small dialog that shows a web address when the system could not open it (no xdg-open, no
// browser), so a parent can type it on another device. It sits over the privacy dialog in the
// same style, with the address and one button back; while it shows, nothing below it hears
// touches or keys, and that button or the back key close it.
class LinkDialog : public engine::Layer {
public:
    // Opens `url` in the system browser; if that fails, now or when the browser helper gives up,
    // shows the address over `over` (as long as `over` is still there).
    static void open(engine::Node* over, const std::string& url);

    // Shows `url` over `over`, in place of an address shown there before.
    static LinkDialog* show(engine::Node* over, const std::string& url);

    static LinkDialog* create(const std::string& url);
    bool init(const std::string& url);
    bool init() override;

    const std::string& url() const { return url_; }
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // Takes the dialog away (its button, the back key).
    void close();

private:

    std::string url_;
    engine::Sprite* backButton_ = nullptr;
};
