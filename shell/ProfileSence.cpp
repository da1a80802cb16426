/*
 * Spreads the children over one or two rows and turns a tap on a picture into a change of scene.
 * init() fills avatars_ in the order of Profiles::all(), so a position in that vector is also the
 * index onTouchBegan() hands to choose() and choose() to Profiles::select(). The first accepted
 * choice sets chosen_, which is not cleared again, so taps during the closing animation do
 * nothing.
 */
#include "shell/ProfileSence.h"

#include "app/ParentGate.h"
#include "app/Profiles.h"
#include "app/SceneSupport.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/services/StringTable.h"
#include "shell/MenuSence.h"

using namespace engine;

namespace {
constexpr Color4B kInk{74, 52, 38, 255};
}

Scene* ProfileSence::createScene() {
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

ProfileSence* ProfileSence::create() { return createAutoreleased<ProfileSence>(); }

bool ProfileSence::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    StringTable* strings = StringTable::getInstance();
    addBackground(this, Sprite::create("menubg.png"), win);

    auto* title = systemText(strings->getText("profile_title"), 32, kInk);
    title->setPosition(percentPosition(win, 50, 90));
    setWindowScale(title, 1, win);
    addChild(title, 1);

    const auto& children = Profiles::all();
    const int n = static_cast<int>(children.size());
    // Above three children the first row takes the odd one: 5 give rows of 3 and 2. With no
    // children perRow is 0, but the loop that divides by it does not run.
    const int perRow = n <= 3 ? n : (n + 1) / 2;
    for (int i = 0; i < n; ++i) {
        const int row = i / perRow, inRow = i < perRow ? perRow : n - perRow;
        // Worked out on an 800 by 480 plane, then turned into percentages of the window: the
        // second row of 5 children has x at 267 and 533, and 267 / 8 is about 33%.
        const float x = 800.0f / (inRow + 1) * (i % perRow + 1);
        const float y = n <= 3 ? 240 : (row == 0 ? 300 : 110);
        auto* avatar = Sprite::create(Profiles::avatarPicture(children[static_cast<std::size_t>(i)].avatar));
        avatar->setPosition(percentPosition(win, x / 8, y / 4.8f));
        // A picture without a width counts as kAvatarSize wide, which avoids dividing by zero
        // below.
        const float side = avatar->getContentSize().width > 0 ? avatar->getContentSize().width : kAvatarSize;
        setWindowScale(avatar, kAvatarSize / side, win);
        addChild(avatar, 1);
        avatars_.push_back(avatar);
        auto* name = systemText(children[static_cast<std::size_t>(i)].name, 26, kInk);
        name->setPosition(percentPosition(win, x / 8, (y - kAvatarSize / 2 - 20) / 4.8f));
        setWindowScale(name, 1, win);
        addChild(name, 1);
    }
    listenToTouchesAndBackKey(this);
    return true;
}

bool ProfileSence::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    for (std::size_t i = 0; i < avatars_.size(); ++i) {
        if (hitsShown(avatars_[i], point)) {
            choose(static_cast<int>(i));
            break;
        }
    }
    return true;
}

void ProfileSence::choose(int index) {
    // A refused index returns before chosen_ is set, so a later tap can still choose.
    if (chosen_ || !Profiles::select(index)) return;
    chosen_ = true;
    playEffect(Profiles::avatarVoice(Profiles::current().avatar));
    avatars_[static_cast<std::size_t>(index)]->runAction(
        Sequence::create(ScaleBy::create(0.3f, 1.15f), DelayTime::create(0.5f), CallFunc::create([] {
                             Director::getInstance()->replaceScene(MenuSence::createScene(), TransitionKind::Fade, 0.5f);
                         })));
}

void ProfileSence::keyback() {
    ParentGate::guard([] { Director::getInstance()->end(); });
}
