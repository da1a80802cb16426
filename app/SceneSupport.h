#pragma once

#include <string>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Scene;
class Sprite;
class Label;
}

// The conventions every scene follows, in one place: sound under the sound flag, positions on
// the 800 × 480 design grid, numbered picture names, the random seed and the listeners.

// The click: "ef_btn.mp3" once, if sound is on.
void playClick();
// An effect once, if sound is on.
void playEffect(const std::string& file);
// Every effect stopped, if sound is on.
void stopEffects();
// A scene's own background music: if sound is on, stop whatever plays and loop `file`.
void playSceneMusic(const std::string& file);

// (px %, py %) of the window.
inline engine::Vec2 percentPosition(const engine::Size& win, float px, float py) {
    return engine::Vec2(win.width / 100.0f * px, win.height / 100.0f * py);
}
// Window scale s: s × width/800 horizontally, s × height/480 vertically.
inline void setWindowScale(engine::Node* node, float s, const engine::Size& win) {
    if (node) node->setScale(s * win.width / 800.0f, s * win.height / 480.0f);
}
// Anti-aliased (smooth) filtering for the sprite's picture; nothing for none or a sprite without one.
void smoothTexture(engine::Sprite* sprite);
// A new scene holding `layer` (none when the layer could not be built): every scene class's
// createScene ends in it.
engine::Scene* sceneWith(engine::Node* layer);
// A background: centred, window scale 1, z-order -1.
void addBackground(engine::Node* layer, engine::Node* background, const engine::Size& win);

// The hit test: `point` (in the node's parent space) inside the node's bounding box; false for none.
inline bool hits(const engine::Node* node, const engine::Vec2& point) {
    return node && node->getBoundingBox().containsPoint(point);
}
// The hit test of pictures that can be hidden: shown, and the point inside the bounding box.
inline bool hitsShown(const engine::Node* node, const engine::Vec2& point) {
    return node && node->isVisible() && hits(node, point);
}
// A text in the shell's system font ("Arial") at `size`, in `colour`.
engine::Label* systemText(const std::string& text, float size, const engine::Color4B& colour);

// "%s%d%s" and "%s%d%s%d%s" picture names: ("gate", 3, ".png") → "gate3.png".
std::string numberedName(const std::string& prefix, int n, const std::string& suffix);
std::string numberedName(const std::string& prefix, int a, const std::string& middle, int b,
                         const std::string& suffix);

// srand() with the program clock's current second.
void seedRandomFromClock();

// Registers, with the layer as owner, a one-by-one touch listener calling the layer's
// onTouchBegan / onTouchMoved / onTouchEnded / onTouchCancelled, and a keyboard listener that
// runs keyback() when the back key is released (other keys are ignored).
// A dialog's listeners: every touch goes to the dialog's onTouchBegan (none reaches what lies
// below), no key reaches what lies below, and the back key calls its close().
template <typename Dialog>
void listenModally(Dialog* dialog) {
    using namespace engine;
    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [dialog](Touch* t, Event* e) { return dialog->onTouchBegan(t, e); };
    dialog->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, dialog);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [](KeyCode, Event* e) { e->stopPropagation(); };
    keys->onKeyReleased = [dialog](KeyCode code, Event* e) {
        e->stopPropagation();
        if (code == KEY_BACK) dialog->close();
    };
    dialog->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, dialog);
}

template <typename SceneLayer>
void listenToTouchesAndBackKey(SceneLayer* layer) {
    using namespace engine;
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [layer](Touch* t, Event* e) { return layer->onTouchBegan(t, e); };
    touch->onTouchMoved = [layer](Touch* t, Event* e) { layer->onTouchMoved(t, e); };
    touch->onTouchEnded = [layer](Touch* t, Event* e) { layer->onTouchEnded(t, e); };
    touch->onTouchCancelled = [layer](Touch* t, Event* e) { layer->onTouchCancelled(t, e); };
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touch, layer);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [layer](KeyCode code, Event*) {
        if (code == KEY_BACK) layer->keyback();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, layer);
}
