#include "games/game303/Game303GateSence.h"

#include "app/SceneSupport.h"
#include "common/Page.h"
#include "common/PagedChooser.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/services/Settings.h"
#include "games/game303/GameSence303.h"
#include "shell/GateSence.h"

using namespace engine;

int Game303GateSence::curentPageNo = 1;
bool Game303GateSence::changeBgMusic = true;

namespace {

constexpr int kGateCount = 5;
constexpr int kGatesPerPage = 5;
constexpr int kScopeSize = 10;

// Gate slots 1..5 in percent of the window: one row across the middle.
constexpr ChooserSlot kSlots[kGatesPerPage] = {{10, 45}, {30, 45}, {50, 45}, {70, 45}, {90, 45}};

} // namespace

Scene* Game303GateSence::createScene(int pageNo, bool changeMusic) {
    curentPageNo = pageNo;
    changeBgMusic = changeMusic;
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

Game303GateSence* Game303GateSence::create() { return createAutoreleased<Game303GateSence>(); }

bool Game303GateSence::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    if (changeBgMusic) playSceneMusic("bgmusic_game303_gate.mp3");
    winSize = Director::getInstance()->getWinSize();
    finishedGateId = Settings::getInstance()->getInteger("finishGateId_game303", 0);

    TextureCache::getInstance()->addImages({"game303_gatebg.png", "btn_fallback4.png", "game303_gate_open.png",
                                            "game303_gate_close.png", "btn_prev.png", "btn_next.png"});
    addBackground(this, Sprite::create("game303_gatebg.png"), winSize);
    backBtn = addChooserPicture(this, "btn_fallback4.png", 93, 90, winSize, false);

    initCurrentPageObj();
    listenToTouchesAndBackKey(this);
    return true;
}

void Game303GateSence::initCurrentPageObj() {
    Page page(curentPageNo, kGateCount, kGatesPerPage, kScopeSize);
    pageCount = page.getPageCount();
    for (int slot = 1; slot <= page.getPageRecordCount(); ++slot) {
        const int gate = page.getPageRecordNo() + slot;
        addSpriteIcon(isGateOpen(gate) ? "game303_gate_open.png" : "game303_gate_close.png", slot, gate, 1.0f);
    }

    if (curentPageNo != page.getFirst()) {
        prevBtn = addChooserPicture(this, "btn_prev.png", 70, 7, winSize, false);
        prevBtn->setTag(curentPageNo - 1);
    }
    if (curentPageNo != page.getLast()) {
        nextBtn = addChooserPicture(this, "btn_next.png", 90, 7, winSize, false);
        nextBtn->setTag(curentPageNo + 1);
    }
}

void Game303GateSence::addSpriteIcon(const std::string& picture, int slot, int gateId, float scale) {
    const Vec2 position = chooserSlotPosition(kSlots, slot, winSize);
    addChooserIcon(this, iconList, picture, position, scale, gateId, winSize);
    if (!isGateOpen(gateId)) return;

    auto* number = Label::createWithSystemFont(std::to_string(gateId), "Arial", 66);
    number->setAnchorPoint(Vec2(0.5f, 0.5f));
    number->setPosition(position);
    setWindowScale(number, 1, winSize);
    number->setTextColor(Color4B{255, 255, 255, 255});
    addChild(number);
}

void Game303GateSence::openPage(int page, TransitionKind kind) {
    playClick();
    curentPageNo = page;
    changeBgMusic = false;
    Director::getInstance()->replaceScene(createScene(curentPageNo, changeBgMusic), kind, 1.0f);
}

bool Game303GateSence::onTouchBegan(Touch* touch, Event*) {
    touchBegin = touch->getLocation();
    return true;
}

void Game303GateSence::onTouchEnded(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    touchEndX = point.x;
    switch (chooserGesture(touchBegin.x, touchEndX, winSize)) {
    case ChooserGesture::SwipeRight:
        if (curentPageNo < 2) playEffect("ef_wrong.mp3");
        else openPage(curentPageNo - 1, TransitionKind::SlideInL);
        return;
    case ChooserGesture::SwipeLeft:
        if (curentPageNo >= pageCount) playEffect("ef_wrong.mp3");
        else openPage(curentPageNo + 1, TransitionKind::SlideInR);
        return;
    case ChooserGesture::Tap: break;
    }

    if (hits(backBtn, point)) {
        keyback();
    } else if (hits(prevBtn, point)) {
        openPage(prevBtn->getTag(), TransitionKind::SlideInL);
    } else if (hits(nextBtn, point)) {
        openPage(nextBtn->getTag(), TransitionKind::SlideInR);
    } else if (Sprite* icon = firstChooserIconAt(iconList, point)) {
        const int gate = icon->getTag();
        if (!isGateOpen(gate)) {
            playEffect("ef_wrong.mp3");
            return;
        }
        playClick();
        Director::getInstance()->replaceScene(GameSence303::createScene(gate), TransitionKind::SplitRows, 1.0f);
    }
}

void Game303GateSence::keyback() {
    playClick();
    const int savedItemNo = Settings::getInstance()->getInteger("savedItemNo", 1);
    Director::getInstance()->replaceScene(GateSence::createScene(savedItemNo, true), TransitionKind::FlipY, 1.0f);
}
