#include "common/ResultPanel.h"

#include "app/SceneSupport.h"
#include "engine/scene/Sprite.h"

using namespace engine;

ResultButtons showResultPanel(const ResultPanelDef& def, Node* layer, const Size& area, const Vec2& scroll, bool won,
                              bool lastLevel) {
    auto add = [&](const char* file, const Vec2& at, float scale, int z) {
        auto* sprite = Sprite::create(file);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        sprite->setPosition(at - scroll);
        setWindowScale(sprite, scale, area);
        if (def.smooth) smoothTexture(sprite);
        layer->addChild(sprite, z);
        return sprite;
    };
    if (def.backdrop) {
        const Vec2 middle = def.backdropOnGrid ? percentPosition(area, 50, 50) : Vec2(area.width * 0.5f, area.height * 0.5f);
        add(def.backdrop, middle, 1, def.pictureZ);
    }
    if (const char* sound = won ? def.wonSound : def.lostSound) playEffect(sound);
    const char* picture = !won ? def.lostPicture : lastLevel ? def.finishedPicture : def.wonPicture;
    add(picture, percentPosition(area, def.pictureXPercent, def.pictureYPercent), def.pictureScale, def.pictureZ);

    ResultButtons buttons;
    auto button = [&](const char* file, float xPercent) {
        return add(file, percentPosition(area, xPercent, def.buttonsYPercent), 1, def.buttonsZ);
    };
    buttons.main = button(def.mainButton, def.mainXPercent);
    buttons.retry = button(def.retryButton, def.retryXPercent);
    if (won && !lastLevel) buttons.next = button(def.nextButton, def.nextXPercent);
    return buttons;
}
