#pragma once

#include "engine/ui/Widget.h"

namespace engine {

// A plain container with a content size; its children are placed in its own space. Not
// touch-enabled unless asked. Anchored at its corner (0, 0) like a node.
class Layout : public Widget {
public:
    static Layout* create();
    bool init() override;
    const char* getTypeName() const override { return "Layout"; }

protected:
    Layout() = default;
};

} // namespace engine
