#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Root of a scene graph; fills the window. The Director runs one scene at a time.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getTypeName() const override { return "Scene"; }
};

} // namespace engine
