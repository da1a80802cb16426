#include "shell/LoadingSence.h"

#include <string>
#include <vector>

#include "app/GameRegistry.h"
#include "app/Profiles.h"
#include "app/SceneSupport.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "engine/services/StringTable.h"
#include "shell/MenuSence.h"
#include "shell/ProfileSence.h"

using namespace engine;

int LoadingSence::objNum = 4;

int LoadingSence::maxObjNum() { return static_cast<int>(gameRegistry().size()); }

std::vector<std::string> LoadingSence::preloadedPictures() {
    std::vector<std::string> list = {
        "btn_exit.png", "btn_fallback.png", "btn_main.png", "btn_next.png", "btn_prev.png",
        "btn_retry.png", "btn_sound_close.png", "btn_sound_open.png", "btn_start.png", "btn_start1.png",
        "ball.png", "ball_selected.png", "game_gate.png", "game_time.png", "game_top.png",
        "gatebg.png", "menubg.png", "progess.png", "progessbg.png", "resultbg.png",
        "resultbg_fail.png", "resultbg_finish.png", "resultbg_success.png", "sunshine.png", "yszc_bg.png",
        "yszc_btn_cancel.png", "yszc_btn_ok.png", "yszc_showbtn1.png", "yszc_showbtn2.png",
        "yszc_blackbg.png", "yszc_btn_back.png", "yszc_btn_second_exit.png", "yszc_btn_second_ok.png",
    };
    for (int i = 1; i <= 3; ++i) list.push_back(numberedName("bigboom_", i, ".png"));
    for (int i = 1; i <= 4; ++i) {
        list.push_back(numberedName("fog_", i, ".png"));
        list.push_back(numberedName("star_ani", i, ".png"));
    }
    for (int i = 1; i <= 4; ++i) list.push_back(numberedName("title_", i, ".png"));
    for (int i = 1; i <= objNum; ++i) list.push_back(gameAtEntry(i)->picture);
    return list;
}

Scene* LoadingSence::createScene() {
    return sceneWith(create());
}

LoadingSence* LoadingSence::create() { return createAutoreleased<LoadingSence>(); }

bool LoadingSence::init() {
    if (!Layer::init()) return false;
    winSize_ = Director::getInstance()->getWinSize();
    strings_ = StringTable::getInstance();

    addBackground(this, Sprite::create("menubg.png"), winSize_);

    // Dark text: the captions sit on the light sky of the menu background.
    const Color4B captionColour{38, 70, 120, 255};
    loadingLabel_ = Label::createWithSystemFont(strings_->getText("loading"), "Arial", 30);
    loadingLabel_->setTextColor(captionColour);
    loadingLabel_->setPosition(percentPosition(winSize_, 50, 55));
    setWindowScale(loadingLabel_, 1, winSize_);
    addChild(loadingLabel_, 0);

    percentLabel_ = Label::createWithSystemFont("0%", "Arial", 30);
    percentLabel_->setTextColor(captionColour);
    percentLabel_->setPosition(percentPosition(winSize_, 50, 45));
    setWindowScale(percentLabel_, 1, winSize_);
    addChild(percentLabel_, 0);

    // The count is the list's: one completion per picture requested.
    const std::vector<std::string> pictures = preloadedPictures();
    loaded_ = 0;
    total_ = static_cast<int>(pictures.size());

    // A callback that arrives after this layer is gone is dropped.
    std::weak_ptr<void> alive = lifeToken();
    auto* cache = TextureCache::getInstance();
    for (const auto& name : pictures) {
        cache->addImageAsync(name, [this, alive](Texture* picture) {
            if (!alive.expired()) loadingCallBack(picture);
        });
    }

    auto* audio = Audio::getInstance();
    for (const char* effect : {"ef_btn.mp3", "ef_clock.mp3", "ef_gamebtn.mp3", "ef_wrong.mp3"}) {
        audio->preloadEffect(effect);
    }
    return true;
}

void LoadingSence::loadingCallBack(Texture*) {
    // Every request completes exactly once, so the count stops at the total; a stray extra
    // completion must neither show more than 100% nor start the menu twice.
    if (loaded_ >= total_) return;
    ++loaded_;
    int percent = static_cast<int>(static_cast<float>(loaded_) / static_cast<float>(total_) * 100);
    percentLabel_->setString(std::to_string(percent) + "%");
    // The last completion can come while this layer is still being built (every picture was in
    // the cache already): the scene is not running yet, so the menu is opened when it enters.
    if (loaded_ == total_ && isRunning()) openMenu();
}

void LoadingSence::onEnter() {
    Layer::onEnter();
    if (loaded_ == total_) openMenu();
}

void LoadingSence::openMenu() {
    if (menuOpened_) return;
    menuOpened_ = true;
    // With two or more children, each first says who is playing.
    Director::getInstance()->replaceScene(Profiles::count() > 1 ? ProfileSence::createScene() : MenuSence::createScene());
    runInBackground(&LoadingSence::preDBThread);
}

void LoadingSence::preDBThread() {}
