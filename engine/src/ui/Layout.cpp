/*
 * Builds a Layout in two phases and hands it out autoreleased, or null when allocation or init
 * fails.
 */
#include "engine/ui/Layout.h"

#include <new>

namespace engine {

Layout* Layout::create() {
    auto* layout = new (std::nothrow) Layout();
    if (layout && layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

bool Layout::init() { return Widget::init(); }

} // namespace engine
