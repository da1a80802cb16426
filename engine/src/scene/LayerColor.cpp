/*
 * Draws a plain rectangle in one colour. The colour and alpha given to init become the node's own
 * colour and opacity, so draw receives them already combined with those of the parents.
 */
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

// A zero width or height means the window's.
bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    // Each side falls back separately, and a negative value counts like zero: a width of 0 and
    // height of 50 give a strip across the window.
    setContentSize(Size(width > 0 ? width : win.width, height > 0 ? height : win.height));
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
                      const Color3B& color) {
    const Size& size = getContentSize();
    renderer.drawSolidRect(Rect(0, 0, size.width, size.height), transform, Color4B{color.r, color.g, color.b, opacity});
}

} // namespace engine
