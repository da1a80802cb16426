#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A node that fills the window (content size = window size, positioned by its corner).
// Every app scene class derives from it.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* getTypeName() const override { return "Layer"; }
};

// A layer filled with one colour (used by fades and dialogs' dimmers).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init(const Color4B& color, float width, float height);
    bool init() override { return init(Color4B{0, 0, 0, 0}, 0, 0); }
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;
};

} // namespace engine
