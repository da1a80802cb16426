/*
 * Shows one of three pictures, chosen by currentPicture from the enabled and highlighted states.
 * The normal picture also gives the content size, unless scale9 is on and a size was set. Changes
 * to that picture, the flag or the custom size run through updateContentSize, so their order does
 * not matter.
 */
#include "engine/ui/Button.h"

#include <new>

namespace engine {

Button* Button::create() { return create("", "", ""); }

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage) {
    // A failed allocation gives null instead of throwing and shares the failure path below, where
    // delete accepts null.
    auto* button = new (std::nothrow) Button();
    if (button && button->init(normalImage, pressedImage, disabledImage)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

bool Button::init() { return init("", "", ""); }

bool Button::init(const std::string& normalImage, const std::string& pressedImage,
                  const std::string& disabledImage) {
    if (!Widget::init()) return false;
    hasCustomSize_ = false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    loadTextures(normalImage, pressedImage, disabledImage);
    return true;
}

void Button::loadTextures(const std::string& normalImage, const std::string& pressedImage,
                          const std::string& disabledImage) {
    loadTextureNormal(normalImage);
    loadTexturePressed(pressedImage);
    loadTextureDisabled(disabledImage);
}

void Button::loadTextureNormal(const std::string& file) {
    normal_.load(file);
    updateContentSize();
}

void Button::loadTexturePressed(const std::string& file) { pressed_.load(file); }

void Button::loadTextureDisabled(const std::string& file) { disabled_.load(file); }

void Button::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    updateContentSize();
}

// The size is remembered while scale9_ is off and takes effect once setScale9Enabled turns it on.
void Button::setContentSize(const Size& size) {
    hasCustomSize_ = true;
    customSize_ = size;
    updateContentSize();
}

void Button::updateContentSize() {
    // Calls the Node version directly, because this class's override would record a custom size
    // and call back here without end.
    Node::setContentSize(scale9_ && hasCustomSize_ ? customSize_ : normal_.size());
}

// Disabled wins over highlighted; a state without a loaded picture falls back to the normal one.
const Widget::Picture& Button::currentPicture() const {
    if (!isEnabled() && disabled_.loaded()) return disabled_;
    if (isHighlighted() && pressed_.loaded()) return pressed_;
    return normal_;
}

bool Button::describePicture(std::string& out) const {
    const Picture& picture = currentPicture();
    if (picture.name().empty()) return false;
    out = picture.name();
    return true;
}

void Button::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
                  const Color3B& color) {
    const Picture& picture = currentPicture();
    const Color4B tint{color.r, color.g, color.b, opacity};
    const Size& size = getContentSize();
    if (scale9_ && hasCustomSize_) {
        picture.draw(renderer, size, true, capInsets_, transform, tint);
        return;
    }
    // A state picture of another size than the normal one is drawn at its own size, centred.
    const Size own = picture.size();
    // With a content size of 100 x 40 and a pressed picture of 90 x 36 the offset is 5 and 2; a
    // larger picture gets a negative offset and overhangs evenly.
    const AffineTransform centred =
        transform * AffineTransform{1, 0, 0, 1, (size.width - own.width) / 2, (size.height - own.height) / 2};
    picture.draw(renderer, own, false, capInsets_, centred, tint);
}

} // namespace engine
