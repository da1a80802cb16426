#include "games/game583/Game583GateSence.h"

#include "app/SceneSupport.h"
#include "common/ListChooser.h"
#include "common/TextUtil.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/services/StringTable.h"
#include "engine/ui/Layout.h"
#include "games/game583/GameSence583.h"

using namespace engine;

int Game583GateSence::itemNo = 1;

Scene* Game583GateSence::createScene(int item) {
    itemNo = item;
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

Game583GateSence* Game583GateSence::create() { return createAutoreleased<Game583GateSence>(); }

bool Game583GateSence::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    win_ = Director::getInstance()->getWinSize();

    playSceneMusic("bgmusic_game583_gate.mp3");
    TextureCache::getInstance()->addImages(
        {"game583_gatebg.png", "btn_fallback.png", "game583_gate_itembg.png", "game583_gate_itembg_light.png"});
    addBackground(this, Sprite::create("game583_gatebg.png"), win_);

    backButton_ = addListChooserBackButton(this, win_);
    list_ = addLevelList(
        this, win_, [this](Ref* sender, ListView::EventType type) { selectedItemEvent(sender, type); },
        [this](Ref* sender, ListView::ScrollEventType type) { selectedItemEventScrollView(sender, type); });

    const std::string caption = StringTable::getInstance()->getText("game583_nandu");
    for (int i = 1; i <= kLevelCount; ++i) {
        auto* item = appendLevelItem(list_, "game583_gate_itembg.png", "game583_gate_itembg_light.png", 0.75f);
        const Size itemSize = item->getContentSize();
        auto* label = Label::createWithTTF(caption + int2str(i), "fonts/huawenyuanti.ttf", 80);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(itemSize.width / 100.0f * 50, itemSize.height / 100.0f * 58);
        label->setTextColor(Color4B{0, 0, 0, 255});
        label->setScale(0.5f);
        item->addChild(label);
    }
    centreLevel(list_, itemNo);

    listenToTouchesAndBackKey(this);
    return true;
}

void Game583GateSence::selectedItemEvent(Ref*, ListView::EventType type) {
    const int level = chosenLevel(list_, type);
    if (level == 0) return;
    playClick();
    Director::getInstance()->replaceScene(GameSence583::createScene(level, false), TransitionKind::Fade, 1.0f);
}

void Game583GateSence::selectedItemEventScrollView(Ref*, ListView::ScrollEventType) {}

void Game583GateSence::onTouchEnded(Touch* touch, Event*) {
    if (backButton_->getBoundingBox().containsPoint(touch->getLocation())) keyback();
}

void Game583GateSence::keyback() { leaveListChooser(); }
