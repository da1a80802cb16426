/*
 * Runs one round of a matching game: the level's picture has to be dragged onto its own silhouette
 * among four. init draws the silhouettes' numbers and builds the scene; the touch handlers then
 * move the picture and judge the drop. A right drop starts a chain of timed actions, each calling
 * the next step: fly to the silhouette, burst, return to the bottom, show the two names. Sprite
 * tags carry the object numbers, so a match is simply two equal tags. The static id names the
 * current level and must be set before a scene is created.
 */
#include "games/game515/GameSence515.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "games/game515/Game515GateSence.h"
#include "util/GameUtil.h"

using namespace engine;

int GameSence515::id = 1;
// How many silhouette slots are laid out, hidden and tested for drops.
int GameSence515::suiPianNum = 4;

namespace {

constexpr int kObjectCount = 32;
constexpr int kLevelsPerPage = 8;
// x of slots 1..4, percent of the window width; the silhouettes stand at half height.
constexpr float kSlotXPercent[4] = {20, 40, 60, 80};
constexpr float kFlyBackSeconds = 0.3f;
// Marks the flight back after a wrong drop, so that a new touch can stop that action alone.
constexpr int kFlyBackTag = 0x515b;

// The area shared by two boxes, 0 when they are apart or only touch. For x ranges 0..100 and
// 60..160, w is 100 - 60 = 40. Both sides are tested separately because two negative ones would
// multiply to a positive area.
float overlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0;
}

// Silences running effects first so that voices and clicks do not overlap. With the sound off it
// returns before touching anything.
void stopEffectsAndPlay(const std::string& file) {
    if (!GameUtil::isSoundOpen) return;
    Audio::getInstance()->stopAllEffects();
    playEffect(file);
}

} // namespace

// id is stored before create(), because init reads it to choose the pictures.
Scene* GameSence515::createScene(int level) {
    id = level;
    return sceneWith(create());
}

GameSence515* GameSence515::create() { return createAutoreleased<GameSence515>(); }

GameSence515::~GameSence515() {
    // Gives back the reference init took on each silhouette.
    for (auto& [slot, sprite] : bgSprites) sprite->release();
}

bool GameSence515::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    winSize = Director::getInstance()->getWinSize();

    auto* audio = Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic();

    // Must come after the random seed and before the picture list, which is built from numArray.
    initNumArray();
    win = false;
    easyDrops = Settings::getInstance()->getInteger(kEasyDropsKey, 0) != 0;
    cnSprite = enSprite = draggedSprite = nullptr;

    // This round's pictures, decoded all at once.
    std::vector<std::string> pictures = {"game515_gamebg.png", "btn_fallback.png", "btn_prev2.png", "btn_next2.png",
                                         numberedName("game515_obj_", id, ".png")};
    for (int slot = 1; slot <= 4; ++slot) pictures.push_back(numberedName("game515_objbg_", numArray[slot - 1], ".png"));
    TextureCache::getInstance()->addImages(pictures);

    addBackground(this, Sprite::create("game515_gamebg.png"), winSize);

    backBtn = Sprite::create("btn_fallback.png");
    backBtn->setPosition(percentPosition(winSize, 93, 90));
    setWindowScale(backBtn, 1, winSize);
    addChild(backBtn, 0);

    prevBtn = Sprite::create("btn_prev2.png");
    prevBtn->setPosition(percentPosition(winSize, 7, 8));
    nextBtn = Sprite::create("btn_next2.png");
    nextBtn->setPosition(percentPosition(winSize, 93, 8));
    for (Sprite* arrow : {prevBtn, nextBtn}) {
        setWindowScale(arrow, 1, winSize);
        smoothTexture(arrow);
        addChild(arrow, 0);
    }

    for (int slot = 1; slot <= 4; ++slot) {
        auto* silhouette = Sprite::create(numberedName("game515_objbg_", numArray[slot - 1], ".png"));
        silhouette->setTag(numArray[slot - 1]);
        // The map holds its own reference, so a silhouette stays alive even when addBgSprites does
        // not add it to the layer, as with suiPianNum below 4.
        silhouette->retain();
        bgSprites[slot] = silhouette;
    }
    addBgSprites();
    addMoveSprites();

    listenToTouchesAndBackKey(this);
    return true;
}

// Picks four different object numbers, one of them the level's own. A random slot is reserved for
// id; if an earlier random draw already gave id, the reserved slot takes another number instead,
// so id still appears exactly once. With id 5 and ownSlot 2, draws of 9, 5 leave slot 2 to a fresh
// number.
void GameSence515::initNumArray() {
    const int ownSlot = std::rand() % 4;
    for (int i = 0; i < 4; ++i) {
        if (i == ownSlot && !isInNumArray(id)) {
            numArray[i] = id;
            continue;
        }
        int r = std::rand() % kObjectCount + 1;
        if (i > 0) {
            while (isInNumArray(r)) r = std::rand() % kObjectCount + 1;
        }
        numArray[i] = r;
    }
}

// Slots without an entry in the map are skipped, so a suiPianNum above 4 adds nothing more: init
// creates only slots 1..4.
void GameSence515::addBgSprites() {
    for (int slot = 1; slot <= suiPianNum; ++slot) {
        auto it = bgSprites.find(slot);
        if (it == bgSprites.end()) continue;
        Sprite* silhouette = it->second;
        if (slot <= 4) {
            silhouette->setPosition(percentPosition(winSize, kSlotXPercent[slot - 1], 50));
        } else {
            silhouette->setPosition(0, 0);
        }
        setWindowScale(silhouette, 1, winSize);
        addChild(silhouette, 0);
    }
}

void GameSence515::addMoveSprites() {
    moveSprite = Sprite::create(numberedName("game515_obj_", id, ".png"));
    moveSprite->setPosition(percentPosition(winSize, 50, 13));
    setWindowScale(moveSprite, 1, winSize);
    smoothTexture(moveSprite);
    moveSprite->setTag(id);
    addChild(moveSprite, 0);
}

// First step of the winning chain: one second of flight to `point`, then the callback receives the
// picture itself and takes the burst's position from it.
void GameSence515::objMove(Node* picture, const Vec2& point) {
    picture->runAction(Sequence::create(MoveTo::create(1.0f, point),
                                        CallFuncN::create([this](Node* node) { objMoveCallback(node); })));
}

void GameSence515::objMoveCallback(Node* node) {
    hideAllObj();
    playAnim(node->getPositionX(), node->getPositionY());
}

void GameSence515::hideAllObj() {
    for (int slot = 1; slot <= suiPianNum; ++slot) {
        auto it = bgSprites.find(slot);
        if (it != bgSprites.end()) it->second->setVisible(false);
    }
}

// Plays three frames of 0.15 s, 0.45 s in all. The original frame is not restored, so the last one
// stays until the callback hides the sprite.
void GameSence515::playAnim(float x, float y) {
    boomSprite = Sprite::create("bigboom_1.png");
    boomSprite->setPosition(x, y);
    setWindowScale(boomSprite, 0.6f, winSize);
    smoothTexture(boomSprite);
    addChild(boomSprite, 0);

    auto* animation = Animation::create();
    for (int f = 1; f <= 3; ++f) animation->addSpriteFrameWithFile(numberedName("bigboom_", f, ".png"));
    animation->setDelayPerUnit(0.15f);
    animation->setRestoreOriginalFrame(false);
    boomSprite->runAction(
        Sequence::create(Animate::create(animation), CallFunc::create([this] { actionAnimFinishCallback(); })));
}

// Speaks the name while the picture glides back to (50%, 13%), the place where addMoveSprites
// first put it.
void GameSence515::actionAnimFinishCallback() {
    boomSprite->setVisible(false);
    playEffect(numberedName("game515_objcn_", moveSprite->getTag(), ".mp3"));
    moveSprite->runAction(Sequence::create(MoveTo::create(2.1f, Vec2(winSize.width * 0.5f, winSize.height / 100 * 13)),
                                           CallFunc::create([this] { actionMoveFinishCallback(); })));
}

// End of the chain. The name pictures exist only from here on; until then cnSprite and enSprite
// are null, as init left them.
void GameSence515::actionMoveFinishCallback() {
    const int object = moveSprite->getTag();
    cnSprite = Sprite::create(numberedName("game515_objcn_", object, ".png"));
    cnSprite->setPosition(percentPosition(winSize, 32, 50));
    enSprite = Sprite::create(numberedName("game515_objen_", object, ".png"));
    enSprite->setPosition(percentPosition(winSize, 68, 50));
    for (Sprite* name : {cnSprite, enSprite}) {
        setWindowScale(name, 1, winSize);
        smoothTexture(name);
        addChild(name, 0);
    }
}

void GameSence515::scaleOnce(Node* node, float factor) { effects::scaleOnce(node, factor, winSize); }

// Levels form a ring: 1 leads back to 32, and getNextId leads from 32 to 1.
int GameSence515::getPrevId() const { return id < 2 ? kObjectCount : id - 1; }

int GameSence515::getNextId() const { return id < kObjectCount ? id + 1 : 1; }

bool GameSence515::isInNumArray(int n) const {
    for (int number : numArray) {
        if (number == n) return true;
    }
    return false;
}

// The tolerance is 20 units of an 800 × 480 layout on each axis, limits included; in a 1600 × 960
// window that is 40 pixels.
bool GameSence515::isNear(float x1, float y1, float x2, float y2) const {
    return std::fabs(x1 - x2) <= winSize.width / 800 * 20 && std::fabs(y1 - y2) <= winSize.height / 480 * 20;
}

int GameSence515::range_random(int low, int high) { return effects::range_random(low, high); }

void GameSence515::openLevel(int level, TransitionKind kind) {
    stopEffectsAndPlay("ef_btn.mp3");
    id = level;
    Director::getInstance()->replaceScene(createScene(id), kind, 1.0f);
}

void GameSence515::sayName(Node* picture, const std::string& voice) {
    scaleOnce(picture, 1);
    stopEffectsAndPlay(voice);
}

// The buttons are tested first and work during and after the win. `win` is set at the moment of
// the right drop, so its branch also keeps the picture from being picked up again while the chain
// runs.
bool GameSence515::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    if (hits(backBtn, point)) {
        keyback();
    } else if (hits(prevBtn, point)) {
        openLevel(getPrevId(), TransitionKind::PageTurnBackward);
    } else if (hits(nextBtn, point)) {
        openLevel(getNextId(), TransitionKind::PageTurnForward);
    } else if (win) {
        const std::string chinese = numberedName("game515_objcn_", moveSprite->getTag(), ".mp3");
        if (hits(moveSprite, point)) {
            sayName(moveSprite, chinese);
        } else if (hits(cnSprite, point)) {
            sayName(cnSprite, chinese);
        } else if (hits(enSprite, point)) {
            sayName(enSprite, numberedName("game515_objen_", moveSprite->getTag(), ".mp3"));
        }
    } else if (hits(moveSprite, point)) {
        playEffect("game515_clickobj.mp3");
        // A picture caught on its way back must stop flying, or the action would keep moving it
        // against the finger.
        moveSprite->stopActionByTag(kFlyBackTag);
        dragStart = moveSprite->getPosition();
        draggedSprite = moveSprite;
        // Lifts the picture above the silhouettes, which were added at 0.
        reorderChild(moveSprite, 1);
    }
    return true;
}

void GameSence515::onTouchMoved(Touch* touch, Event*) {
    if (draggedSprite) draggedSprite->setPosition(touch->getLocation());
}

// Judges the drop in one of two ways. With easyDrops the silhouette covered most is the target,
// and it must also be covered enough; otherwise the first one touched in slot order counts, and
// equal tags suffice. A drop that meets no silhouette leaves the picture where it is and is not a
// miss.
void GameSence515::onTouchEnded(Touch*, Event*) {
    if (!draggedSprite) return;
    Sprite* dropped = draggedSprite;
    draggedSprite = nullptr;

    Sprite* target = nullptr;
    bool right = false;
    if (easyDrops) {
        target = mostOverlapped(dropped->getBoundingBox(), laidOut(), dropped->getTag(), &right);
    } else {
        for (Sprite* silhouette : laidOut()) {
            if (silhouette->getBoundingBox().intersectsRect(dropped->getBoundingBox())) {
                target = silhouette;
                break;
            }
        }
        right = target && target->getTag() == dropped->getTag();
    }
    if (!target) return;

    if (right) {
        stopEffectsAndPlay("ef_win.mp3");
        win = true;
        feedback::starBurstOn(target, winSize);
        objMove(dropped, target->getPosition());
    } else {
        wrongDrop(dropped, target);
    }
}

std::vector<Sprite*> GameSence515::laidOut() const {
    std::vector<Sprite*> row;
    for (int slot = 1; slot <= suiPianNum; ++slot) {
        auto it = bgSprites.find(slot);
        if (it != bgSprites.end()) row.push_back(it->second);
    }
    return row;
}

// Returns the silhouette with the largest shared area, or nullptr if none overlaps; on equal areas
// the earlier slot wins. `right` may be null. It becomes true only if the best one carries the tag
// `own` and more than half of its box is covered: for a 100 × 80 box the overlap must exceed 4000.
Sprite* GameSence515::mostOverlapped(const Rect& dropped, const std::vector<Sprite*>& row, int own, bool* right) {
    Sprite* best = nullptr;
    float bestArea = 0;
    for (Sprite* silhouette : row) {
        const float area = overlapArea(dropped, silhouette->getBoundingBox());
        if (area > bestArea) {
            best = silhouette;
            bestArea = area;
        }
    }
    if (right) {
        *right = false;
        if (best && best->getTag() == own) {
            const Rect box = best->getBoundingBox();
            *right = bestArea > 0.5f * box.size.width * box.size.height;
        }
    }
    return best;
}

void GameSence515::wrongDrop(Sprite* dropped, Sprite* target) {
    if (GameUtil::isSoundOpen) {
        // The wrong sound is drawn only when it is heard.
        stopEffectsAndPlay(numberedName("game515_wrong", std::rand() % 3 + 1, ".mp3"));
    }
    // With easyDrops the own silhouette can be the target when too little of it was covered; it is
    // then not shaken, though the drop still counts as a miss.
    if (target->getTag() != dropped->getTag()) feedback::shake(target, winSize);
    if (easyDrops) {
        // Returns the picture to where this drag began; without easyDrops it stays where it was
        // dropped.
        auto* flyBack = MoveTo::create(kFlyBackSeconds, dragStart);
        flyBack->setTag(kFlyBackTag);
        dropped->runAction(flyBack);
    }
    // When the miss counter asks for a hint, the silhouette with the picture's own tag pulses.
    if (misses.miss()) {
        for (Sprite* silhouette : laidOut()) {
            if (silhouette->getTag() == dropped->getTag()) feedback::hintPulse(silhouette, winSize);
        }
    }
}

void GameSence515::keyback() {
    stopEffectsAndPlay("ef_btn.mp3");
    // Opens the chooser on the page holding this level: 8 gives 7 / 8 + 1 = 1, and 9 gives 8 / 8 +
    // 1 = 2.
    Director::getInstance()->replaceScene(Game515GateSence::createScene((id - 1) / kLevelsPerPage + 1, true),
                                          TransitionKind::FadeDown, 1.0f);
}
