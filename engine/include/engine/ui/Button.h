#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {

// A picture button: normal, pressed and disabled pictures by file name (through the texture
// cache). A state without a picture of its own (name "" or a file that cannot be loaded) shows
// the normal picture. The content size is the normal picture's size, or the size set with
// setContentSize while nine-slice scaling is enabled. Anchored at its centre.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "");
    bool init() override;
    bool init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage);
    const char* getTypeName() const override { return "Button"; }

    void loadTextures(const std::string& normalImage, const std::string& pressedImage,
                      const std::string& disabledImage);
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);
    const std::string& getNormalFile() const { return normal_.name(); }
    const std::string& getPressedFile() const { return pressed_.name(); }
    const std::string& getDisabledFile() const { return disabled_.name(); }

    // With nine-slice scaling on and a content size set, the picture is stretched in nine slices
    // around the cap insets (texture pixels, origin top-left; empty = the middle third). With no
    // size set it draws like a plain picture.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& capInsets) { capInsets_ = capInsets; }
    const Rect& getCapInsets() const { return capInsets_; }
    void setContentSize(const Size& size) override;

    // The name of the picture the current state shows, exactly as given ("btn_start1.png").
    bool describePicture(std::string& out) const override;

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;

protected:
    Button() = default;

private:
    const Picture& currentPicture() const;
    void updateContentSize();

    Picture normal_, pressed_, disabled_;
    bool scale9_ = false;
    Rect capInsets_;
    bool hasCustomSize_ = false;
    Size customSize_;
};

} // namespace engine
