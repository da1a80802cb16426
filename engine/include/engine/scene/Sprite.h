#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Texture;

// A picture. Content size = the texture's size (or its texture rectangle). A sprite whose
// picture could not be found has no texture and zero size: it draws nothing and hits nothing.
class Sprite : public Node {
public:
    static Sprite* create();
    // Loads the picture now through the texture cache (cached afterwards).
    static Sprite* create(const std::string& file);
    // Takes the picture from the texture cache by name without loading it.
    static Sprite* createFromCache(const std::string& name);
    static Sprite* createWithTexture(Texture* texture);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initFromCache(const std::string& name);
    bool initWithTexture(Texture* texture);
    ~Sprite() override;
    const char* getTypeName() const override { return "Sprite"; }
    bool describePicture(std::string& out) const override;

    // Texture swap; the content size follows the new texture. nullptr clears it.
    virtual void setTexture(Texture* texture);
    // Loads `file` through the cache and shows it.
    void setTexture(const std::string& file);
    Texture* getTexture() const { return texture_; }
    // The part of the texture shown, in texture pixels (origin top-left).
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    // The name the scene code gave for the picture shown now ("" when none).
    const std::string& getPictureName() const { return pictureName_; }
    void setPictureName(const std::string& name) { pictureName_ = name; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;

private:
    Texture* texture_ = nullptr;
    Rect textureRect_;
    bool flippedX_ = false, flippedY_ = false;
    std::string pictureName_;
};

} // namespace engine
