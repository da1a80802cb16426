#include "games/game661/Game661GateSence.h"

#include "app/SceneSupport.h"
#include "common/Page.h"
#include "common/PagedChooser.h"
#include "engine/core/Director.h"
#include "engine/services/Settings.h"
#include "games/game661/Game661GameFiveSence.h"
#include "games/game661/Game661GameFourSence.h"
#include "games/game661/Game661GameOneSence.h"
#include "games/game661/Game661GameSixSence.h"
#include "games/game661/Game661GameThreeSence.h"
#include "games/game661/Game661GameTwoSence.h"

using namespace engine;

int Game661GateSence::curentPageNo = 1;
bool Game661GateSence::isChaneBgMusic = true;

namespace {

constexpr int kQuizCount = 6;
constexpr int kIconsPerPage = 6;
constexpr int kScopeSize = 10;

// Icon slots 1..6 in percent of the window: two rows of three.
constexpr ChooserSlot kSlots[kIconsPerPage] = {{23, 62}, {50, 62}, {77, 62}, {23, 27}, {50, 27}, {77, 27}};

} // namespace

Scene* Game661GateSence::createScene(int pageNo, bool changeBgMusic) {
    curentPageNo = pageNo;
    isChaneBgMusic = changeBgMusic;
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

Game661GateSence* Game661GateSence::create() { return createAutoreleased<Game661GateSence>(); }

bool Game661GateSence::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    if (isChaneBgMusic) playSceneMusic("game661_gate_bgmusic.mp3");
    winSize = Director::getInstance()->getWinSize();
    Settings::getInstance()->setInteger("pageNo_game661", curentPageNo);

    addBackground(this, Sprite::create("game661_gatebg.png"), winSize);
    backBtn = addChooserPicture(this, "btn_fallback.png", 93, 90, winSize, false);

    initCurrentPageObj();
    listenToTouchesAndBackKey(this);
    return true;
}

void Game661GateSence::initCurrentPageObj() {
    Page page(curentPageNo, kQuizCount, kIconsPerPage, kScopeSize);
    pageCount = page.getPageCount();
    for (int slot = 1; slot <= page.getPageRecordCount(); ++slot) {
        const int record = page.getPageRecordNo() + slot;
        addSpriteIcon(numberedName("game661_button", record, ".png"), slot, record, 0.9f);
    }

    // One page only: the arrows are there but never shown.
    prevBtn = addChooserPicture(this, "gamebaby_btn_prev4.png", 7, 10, winSize, true);
    nextBtn = addChooserPicture(this, "gamebaby_btn_next4.png", 93, 10, winSize, true);
    prevBtn->setVisible(false);
    nextBtn->setVisible(false);
}

void Game661GateSence::addSpriteIcon(const std::string& file, int slot, int recordNo, float scale) {
    addChooserIcon(this, iconList, file, chooserSlotPosition(kSlots, slot, winSize), scale, recordNo, winSize);
}

int Game661GateSence::getPrevPageNo() const { return previousChooserPage(curentPageNo, pageCount); }

int Game661GateSence::getNextPageNo() const { return nextChooserPage(curentPageNo, pageCount); }

Scene* Game661GateSence::quizScene(int quizId) {
    switch (quizId) {
    case 1: return Game661GameOneSence::createScene(1);
    case 2: return Game661GameTwoSence::createScene(2, 1);
    case 3: return Game661GameThreeSence::createScene(3, 1);
    case 4: return Game661GameFourSence::createScene(4, 1);
    case 5: return Game661GameFiveSence::createScene(5);
    case 6: return Game661GameSixSence::createScene(6, 1);
    default: return nullptr;
    }
}

bool Game661GateSence::onTouchBegan(Touch* touch, Event*) {
    touchStartX = touch->getLocation().x;
    return true;
}

void Game661GateSence::onTouchEnded(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    touchEndX = point.x;
    if (chooserGesture(touchStartX, touchEndX, winSize) != ChooserGesture::Tap) {
        playEffect("ef_wrong.mp3");
        return;
    }

    if (hits(backBtn, point)) {
        keyback();
    } else if (hitsShown(prevBtn, point)) {
        openChooserPage<Game661GateSence>(getPrevPageNo(), TransitionKind::SlideInL);
    } else if (hitsShown(nextBtn, point)) {
        openChooserPage<Game661GateSence>(getNextPageNo(), TransitionKind::SlideInR);
    } else if (Sprite* icon = firstChooserIconAt(iconList, point)) {
        playClick();
        if (Scene* quiz = quizScene(icon->getTag())) {
            Director::getInstance()->replaceScene(quiz, TransitionKind::SplitCols, 1.0f);
        }
    }
}

void Game661GateSence::keyback() { backToGameChooser(); }
