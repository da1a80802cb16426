#include "games/game515/Game515GateSence.h"

#include <algorithm>

#include "app/SceneSupport.h"
#include "common/Page.h"
#include "common/PagedChooser.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Settings.h"
#include "games/game515/GameSence515.h"
#include "util/GameUtil.h"

using namespace engine;

int Game515GateSence::curentPageNo = 1;
bool Game515GateSence::isChaneBgMusic = true;

namespace {

constexpr int kLevelCount = 32;
constexpr int kIconsPerPage = 8;
constexpr int kScopeSize = 10;

// Icon slots 1..8 in percent of the window: two rows of four.
constexpr ChooserSlot kSlots[kIconsPerPage] = {
    {13, 55}, {38, 55}, {63, 55}, {88, 55}, {13, 30}, {38, 30}, {63, 30}, {88, 30},
};

} // namespace

Scene* Game515GateSence::createScene(int pageNo, bool changeBgMusic) {
    curentPageNo = pageNo;
    isChaneBgMusic = changeBgMusic;
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

Game515GateSence* Game515GateSence::create() { return createAutoreleased<Game515GateSence>(); }

bool Game515GateSence::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    winSize = Director::getInstance()->getWinSize();

    if (isChaneBgMusic) playSceneMusic("bgmusic_game515_gate.mp3");
    Settings::getInstance()->setInteger("pageNo_game515", curentPageNo);

    // This page's pictures, decoded all at once.
    std::vector<std::string> pictures = {"game515_gatebg.png", "btn_fallback2.png", "gamebaby_btn_prev.png",
                                         "gamebaby_btn_next.png", "ball.png", "ball_selected2.png"};
    const Page page(curentPageNo, kLevelCount, kIconsPerPage, kScopeSize);
    for (int slot = 1; slot <= page.getPageRecordCount(); ++slot)
        pictures.push_back(numberedName("game515_obj_", page.getPageRecordNo() + slot, ".png"));
    TextureCache::getInstance()->addImages(pictures);

    addBackground(this, Sprite::create("game515_gatebg.png"), winSize);

    backBtn = addChooserPicture(this, "btn_fallback2.png", 93, 90, winSize, false);

    initCurrentPageObj();
    listenToTouchesAndBackKey(this);
    return true;
}

void Game515GateSence::initCurrentPageObj() {
    Page page(curentPageNo, kLevelCount, kIconsPerPage, kScopeSize);
    pageCount = page.getPageCount();
    for (int slot = 1; slot <= page.getPageRecordCount(); ++slot) {
        const int level = page.getPageRecordNo() + slot;
        addSpriteIcon(numberedName("game515_obj_", level, ".png"), slot, level, 0.9f);
    }

    prevBtn = addChooserPicture(this, "gamebaby_btn_prev.png", 7, 10, winSize, true);
    nextBtn = addChooserPicture(this, "gamebaby_btn_next.png", 93, 10, winSize, true);

    addPageIcon(curentPageNo, pageCount);
}

void Game515GateSence::addSpriteIcon(const std::string& file, int slot, int levelNo, float scale) {
    addChooserIcon(this, iconList, file, chooserSlotPosition(kSlots, slot, winSize), scale, levelNo, winSize);
}

void Game515GateSence::addPageIcon(int currentPage, int count) {
    for (int i = 0; i < count; ++i) {
        auto* dot = Sprite::create(i + 1 == currentPage ? "ball_selected2.png" : "ball.png");
        // The row has room for four dots; any further dot shares the fourth place.
        dot->setPosition(percentPosition(winSize, 44.0f + 4.0f * std::min(i, 3), 10));
        setWindowScale(dot, 0.5f, winSize);
        addChild(dot, 0);
    }
}

int Game515GateSence::getPrevPageNo() const { return previousChooserPage(curentPageNo, pageCount); }

int Game515GateSence::getNextPageNo() const { return nextChooserPage(curentPageNo, pageCount); }

bool Game515GateSence::onTouchBegan(Touch* touch, Event*) {
    touchStartX = touch->getLocation().x;
    return true;
}

void Game515GateSence::onTouchEnded(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    touchEndX = point.x;
    switch (chooserGesture(touchStartX, touchEndX, winSize)) {
    case ChooserGesture::SwipeRight:
        openChooserPage<Game515GateSence>(getPrevPageNo(), TransitionKind::SlideInL);
        return;
    case ChooserGesture::SwipeLeft:
        openChooserPage<Game515GateSence>(getNextPageNo(), TransitionKind::SlideInR);
        return;
    case ChooserGesture::Tap: break;
    }

    if (hits(backBtn, point)) {
        keyback();
    } else if (hits(prevBtn, point)) {
        openChooserPage<Game515GateSence>(getPrevPageNo(), TransitionKind::SlideInL);
    } else if (hits(nextBtn, point)) {
        openChooserPage<Game515GateSence>(getNextPageNo(), TransitionKind::SlideInR);
    } else if (Sprite* icon = firstChooserIconAt(iconList, point)) {
        playClick();
        Director::getInstance()->replaceScene(GameSence515::createScene(icon->getTag()), TransitionKind::SplitCols,
                                              1.0f);
    }
}

void Game515GateSence::keyback() { backToGameChooser(); }
