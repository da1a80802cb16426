/*
 * Puts together the end-of-level panel on a layer from a ResultPanelDef: optional backdrop, sound,
 * result picture, then the buttons. Everything visible goes through the add helper, so scroll
 * shift, scale and smoothing are the same for all. Button sprites are returned for the caller to
 * wire up.
 */
#include "common/ResultPanel.h"

#include "app/SceneSupport.h"
#include "engine/scene/Sprite.h"

using namespace engine;

ResultButtons showResultPanel(const ResultPanelDef& def, Node* layer, const Size& area, const Vec2& scroll, bool won,
                              bool lastLevel) {
    auto add = [&](const char* file, const Vec2& at, float scale, int z) {
        auto* sprite = Sprite::create(file);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        // With scroll (0, 100), a sprite meant for (400, 240) is placed at (400, 140).
        sprite->setPosition(at - scroll);
        setWindowScale(sprite, scale, area);
        if (def.smooth) smoothTexture(sprite);
        layer->addChild(sprite, z);
        return sprite;
    };
    if (def.backdrop.picture) {
        const Vec2 middle =
            def.backdrop.onGrid ? percentPosition(area, 50, 50) : Vec2(area.width * 0.5f, area.height * 0.5f);
        add(def.backdrop.picture, middle, 1, def.pictureZ);
    }
    if (const char* sound = won ? def.sounds.won : def.sounds.lost) playEffect(sound);
    const ResultPanelDef::Picture& p = def.picture;
    // Losing is tested first, so a lost last level shows the lost picture.
    add(!won ? p.lost : lastLevel ? p.finished : p.won, percentPosition(area, p.xPercent, p.yPercent), p.scale,
        def.pictureZ);

    ResultButtons buttons;
    auto button = [&](const char* file, float xPercent) {
        return add(file, percentPosition(area, xPercent, def.buttons.yPercent), 1, def.buttonsZ);
    };
    buttons.main = button(def.buttons.main, def.buttons.mainX);
    buttons.retry = button(def.buttons.retry, def.buttons.retryX);
    // Otherwise next stays nullptr, so callers must check it.
    if (won && !lastLevel) buttons.next = button(def.buttons.next, def.buttons.nextX);
    return buttons;
}
