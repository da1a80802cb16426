/*
 * Shows a texture, or a part of one, in a rectangle of the same size. The ways to create a sprite
 * all end in setTexture, which takes a reference, resets the name and rectangle and through them
 * the content size. Without a texture the sprite stays in the tree and draws nothing.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = create();
    if (sprite) sprite->initWithFile(file);
    return sprite;
}

Sprite* Sprite::createFromCache(const std::string& name) {
    Sprite* sprite = create();
    if (sprite) sprite->initFromCache(name);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    if (sprite) sprite->initWithTexture(texture);
    return sprite;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// A picture that cannot be found leaves the sprite without texture, at zero size: it is simply
// absent. The sprite still reports the name it was asked to show.
bool Sprite::initWithFile(const std::string& file) {
    setTexture(TextureCache::getInstance()->addImage(file));
    // Must follow setTexture, which overwrites the name with the texture's path, or with an empty
    // string when there is no texture.
    pictureName_ = file;
    return true;
}

bool Sprite::initFromCache(const std::string& name) {
    setTexture(TextureCache::getInstance()->getTextureForKey(name));
    pictureName_ = name;
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    setTexture(texture);
    return true;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

void Sprite::setTexture(Texture* texture) {
    // Retained before the old one is released, so setting the same texture again cannot destroy it
    // in between.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    pictureName_ = texture ? texture->getPath() : std::string();
    setTextureRect(texture ? Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                  static_cast<float>(texture->getPixelsHigh()))
                           : Rect());
}

void Sprite::setTexture(const std::string& file) {
    setTexture(TextureCache::getInstance()->addImage(file));
    pictureName_ = file;
}

// The content size follows the rectangle, so choosing a 32 by 32 part of a larger texture also
// makes the node 32 by 32. setTexture goes back to the full picture.
void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

bool Sprite::describePicture(std::string& out) const {
    // Without a name, out is left untouched.
    if (pictureName_.empty()) return false;
    out = pictureName_;
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity, const Color3B& color) {
    if (!texture_) return;
    const Size& size = getContentSize();
    AffineTransform t = transform;
    // Mirrors inside the content rectangle.
    if (flippedX_) t = t * AffineTransform{-1, 0, 0, 1, size.width, 0};
    // Maps y to height - y: at height 50, 10 becomes 40. Like the horizontal mirror, it is the
    // right-hand factor and acts before the node's transform, so the sprite keeps its place.
    if (flippedY_) t = t * AffineTransform{1, 0, 0, -1, 0, size.height};
    renderer.drawTexture(*texture_, textureRect_, size, t, Color4B{color.r, color.g, color.b, opacity});
}

} // namespace engine
