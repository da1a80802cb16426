#include "games/game583/Game583GateSence.h"

#include "app/SceneSupport.h"
#include "common/TextUtil.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "games/game583/GameSence583.h"
#include "shell/GateSence.h"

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

    backButton_ = Sprite::create("btn_fallback.png");
    backButton_->setPosition(percentPosition(win_, 93, 90));
    setWindowScale(backButton_, 1.0f, win_);
    addChild(backButton_);

    list_ = ListView::create();
    list_->setDirection(ListView::Direction::HORIZONTAL);
    list_->setBounceEnabled(true);
    list_->setContentSize(Size(800, 380));
    setWindowScale(list_, 1.0f, win_);
    list_->setItemsMargin(10);
    list_->setAnchorPoint(Vec2(0.5f, 0.5f));
    list_->setPosition(Vec2(win_.width * 0.5f, win_.height / 100.0f * 40));
    list_->setScrollBarPositionFromCorner(Vec2(7, 7));
    list_->addEventListener([this](Ref* sender, ListView::EventType type) { selectedItemEvent(sender, type); });
    list_->addScrollViewEventListener(
        [this](Ref* sender, ListView::ScrollEventType type) { selectedItemEventScrollView(sender, type); });
    addChild(list_, 0);

    const std::string caption = StringTable::getInstance()->getText("game583_nandu");
    for (int i = 1; i <= kLevelCount; ++i) {
        auto* button = Button::create("game583_gate_itembg.png", "game583_gate_itembg_light.png", "");
        button->setScale(0.75f);
        button->setScale9Enabled(true);

        auto* item = Layout::create();
        const Size buttonSize = button->getContentSize();
        item->setContentSize(Size(buttonSize.width * 0.75f, buttonSize.height * 0.75f));
        const Size itemSize = item->getContentSize();
        button->setPosition(itemSize.width * 0.5f, itemSize.height * 0.5f);
        item->addChild(button);
        list_->pushBackCustomItem(item);

        auto* label = Label::createWithTTF(caption + int2str(i), "fonts/huawenyuanti.ttf", 80);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(itemSize.width / 100.0f * 50, itemSize.height / 100.0f * 58);
        label->setTextColor(Color4B{0, 0, 0, 255});
        label->setScale(0.5f);
        item->addChild(label);
    }
    list_->jumpToItem(itemNo - 1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));

    listenToTouchesAndBackKey(this);
    return true;
}

void Game583GateSence::selectedItemEvent(Ref*, ListView::EventType type) {
    if (type != ListView::EventType::ON_SELECTED_ITEM_END) return;
    playClick();
    Director::getInstance()->replaceScene(GameSence583::createScene(list_->getCurSelectedIndex() + 1, false),
                                          TransitionKind::Fade, 1.0f);
}

void Game583GateSence::selectedItemEventScrollView(Ref*, ListView::ScrollEventType) {}

void Game583GateSence::onTouchEnded(Touch* touch, Event*) {
    if (backButton_->getBoundingBox().containsPoint(touch->getLocation())) keyback();
}

void Game583GateSence::keyback() {
    playClick();
    const int saved = Settings::getInstance()->getInteger("savedItemNo", 1);
    Director::getInstance()->replaceScene(GateSence::createScene(saved, true), TransitionKind::FlipX, 1.0f);
}
