#include "common/ListChooser.h"

#include "app/SceneSupport.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "shell/GateSence.h"

using namespace engine;

Sprite* addListChooserBackButton(Node* layer, const Size& win) {
    auto* back = Sprite::create("btn_fallback.png");
    back->setPosition(percentPosition(win, 93, 90));
    setWindowScale(back, 1.0f, win);
    layer->addChild(back);
    return back;
}

ListView* addLevelList(Node* layer, const Size& win, ListView::EventCallback onSelected,
                       ListView::ScrollEventCallback onScrolled) {
    auto* list = ListView::create();
    list->setDirection(ListView::Direction::HORIZONTAL);
    list->setBounceEnabled(true);
    list->setContentSize(Size(800, 380));
    setWindowScale(list, 1.0f, win);
    list->setItemsMargin(10);
    list->setAnchorPoint(Vec2(0.5f, 0.5f));
    list->setPosition(Vec2(win.width * 0.5f, win.height / 100.0f * 40));
    list->setScrollBarPositionFromCorner(Vec2(7, 7));
    list->addEventListener(std::move(onSelected));
    list->addScrollViewEventListener(std::move(onScrolled));
    layer->addChild(list, 0);
    return list;
}

Layout* appendLevelItem(ListView* list, const std::string& normal, const std::string& pressed, float scale) {
    auto* button = Button::create(normal, pressed, "");
    button->setScale(scale);
    button->setScale9Enabled(true);

    auto* item = Layout::create();
    const Size buttonSize = button->getContentSize();
    item->setContentSize(Size(buttonSize.width * scale, buttonSize.height * scale));
    const Size itemSize = item->getContentSize();
    button->setPosition(itemSize.width * 0.5f, itemSize.height * 0.5f);
    item->addChild(button);
    list->pushBackCustomItem(item);
    return item;
}

void centreLevel(ListView* list, int level) { list->jumpToItem(level - 1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f)); }

int chosenLevel(const ListView* list, ListView::EventType type) {
    if (type != ListView::EventType::ON_SELECTED_ITEM_END) return 0;
    return list->getCurSelectedIndex() + 1;
}

void leaveListChooser() {
    playClick();
    const int saved = Settings::getInstance()->getInteger("savedItemNo", 1);
    Director::getInstance()->replaceScene(GateSence::createScene(saved, true), TransitionKind::FlipX, 1.0f);
}
