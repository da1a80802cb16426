#include "games/game410/Game410GateSence.h"

#include "app/SceneSupport.h"
#include "common/ListChooser.h"
#include "engine/core/Director.h"
#include "games/game410/GameSence410.h"

using namespace engine;

int Game410GateSence::itemNo = 1;

Scene* Game410GateSence::createScene(int item) {
    itemNo = item;
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

Game410GateSence* Game410GateSence::create() { return createAutoreleased<Game410GateSence>(); }

bool Game410GateSence::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    win_ = Director::getInstance()->getWinSize();

    playSceneMusic("bgmusic_game410_gate.mp3");
    addBackground(this, Sprite::create("game410_gatebg.png"), win_);

    backButton_ = addListChooserBackButton(this, win_);
    list_ = addLevelList(
        this, win_, [this](Ref* sender, ListView::EventType type) { selectedItemEvent(sender, type); },
        [this](Ref* sender, ListView::ScrollEventType type) { selectedItemEventScrollView(sender, type); });
    for (int i = 1; i <= kLevelCount; ++i) appendLevelItem(list_, numberedName("game410_gateicon_", i, ".png"), "", 0.7f);
    centreLevel(list_, itemNo);

    listenToTouchesAndBackKey(this);
    return true;
}

void Game410GateSence::selectedItemEvent(Ref*, ListView::EventType type) {
    const int level = chosenLevel(list_, type);
    if (level == 0) return;
    playClick();
    Director::getInstance()->replaceScene(GameSence410::createScene(level, false), TransitionKind::Fade, 1.0f);
}

void Game410GateSence::selectedItemEventScrollView(Ref*, ListView::ScrollEventType) {}

void Game410GateSence::onTouchEnded(Touch* touch, Event*) {
    if (backButton_->getBoundingBox().containsPoint(touch->getLocation())) keyback();
}

void Game410GateSence::keyback() { leaveListChooser(); }
