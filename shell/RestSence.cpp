/*
 * Builds a still screen whose three touch targets all lead through ParentGate, while the back key
 * goes straight to the menu. init() stores the sprites that onTouchBegan() later tests one after
 * another, so it must have succeeded before touches arrive. Each action sits in a callback given
 * to the gate, and the scene stays as it is until the gate runs it.
 */
#include "shell/RestSence.h"

#include "app/ParentGate.h"
#include "app/PlayTime.h"
#include "app/SceneSupport.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "engine/services/StringTable.h"
#include "shell/MenuSence.h"
#include "shell/ParentSence.h"
#include "util/GameUtil.h"

using namespace engine;

namespace {

constexpr Color4B kWhite{255, 255, 255, 255};

Sprite* pill(Node* parent, const std::string& text, float x, float y) {
    auto* face = Sprite::create("parent_gate_answer.png");
    face->setPosition(x, y);
    face->setScale(1.0f, 0.55f);
    parent->addChild(face, 1);
    // The words are added beside the face, not under it, because a child would inherit the 0.55
    // vertical squash. They sit one layer higher to stay visible, and the returned face alone is
    // what touches are tested against.
    auto* words = Label::createWithTTF(text, "fonts/huawenyuanti.ttf", 22);
    words->setTextColor(kWhite);
    words->setPosition(x, y + 2);
    parent->addChild(words, 2);
    return face;
}

} // namespace

Scene* RestSence::createScene() {
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

RestSence* RestSence::create() { return createAutoreleased<RestSence>(); }

bool RestSence::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    StringTable* strings = StringTable::getInstance();
    addBackground(this, Sprite::create("rest_bg.png"), win);
    auto* tip = systemText(strings->getText("rest_tip"), 30, kWhite);
    tip->setPosition(400, 250);
    addChild(tip, 1);
    moreButton_ = pill(this, strings->getText("rest_more"), 290, 50);
    parentButton_ = pill(this, strings->getText("rest_parent"), 510, 50);
    exitButton_ = Sprite::create("btn_exit.png");
    exitButton_->setPosition(752, 432);
    addChild(exitButton_, 1);
    // With the sound off neither call is made, so the music is not touched here either.
    if (GameUtil::isSoundOpen) {
        Audio::getInstance()->stopBackgroundMusic();
        Audio::getInstance()->playEffect("rest_tip.mp3");
    }
    listenToTouchesAndBackKey(this);
    return true;
}

bool RestSence::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (hitsShown(moreButton_, point)) {
        ParentGate::ask([] {
            // The extra minutes are added before the menu is created, so the new scene starts with
            // them already counted.
            PlayTime::addExtra(15);
            Director::getInstance()->replaceScene(MenuSence::createScene());
        });
    } else if (hitsShown(parentButton_, point)) {
        ParentGate::ask([] { Director::getInstance()->replaceScene(ParentSence::createScene(ParentSence::Page::Time)); });
    } else if (hitsShown(exitButton_, point)) {
        ParentGate::guard([] { Director::getInstance()->end(); });
    }
    return true;
}

void RestSence::keyback() { Director::getInstance()->replaceScene(MenuSence::createScene()); }
