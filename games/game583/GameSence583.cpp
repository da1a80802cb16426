/*
 * Plays a find-the-pairs level from the deal to the result panel. init reads the static id,
 * shuffles the pair values and deals one face-down sprite per value, with the value as its tag.
 * Touches only open cards and count them in openCount_. The judging belongs to the 0.1 s timer:
 * tick calls compareOpenCards and, some time after the last pair, addResultSprites. firstOpen_,
 * secondOpen_, openCount_ and compareCountdown_ describe one try and are reset together. Retry,
 * next and back replace the whole scene and never reset this layer.
 */
#include "games/game583/GameSence583.h"

#include <cstdlib>
#include <utility>

#include "app/AnswerFeedback.h"
#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "common/ResultPanel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/core/Director.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "games/game583/Game583GateSence.h"
#include "util/GameUtil.h"

using namespace engine;

int GameSence583::id = 1;
bool GameSence583::isAutoPlay = false;

// Eight columns filled from the middle two outward; the first block of eight fills rows
// 48, 29, 10, 67, the later blocks 48, 29, 67, 10.
const int GameSence583::kSlotX[kSlotCount] = {44, 56, 44, 56, 44, 56, 44, 56, 32, 68, 32, 68, 32, 68, 32, 68,
                                              20, 80, 20, 80, 20, 80, 20, 80, 8,  92, 8,  92, 8,  92, 8,  92};
// A level uses the first 2 * id + 2 slots: level 1 deals at (44, 48), (56, 48), (44, 29) and (56,
// 29), level 15 fills all 32. One index reads both tables, so their order must stay matched.
const int GameSence583::kSlotY[kSlotCount] = {48, 48, 29, 29, 10, 10, 67, 67, 48, 48, 29, 29, 67, 67, 10, 10,
                                              48, 48, 29, 29, 67, 67, 10, 10, 48, 48, 29, 29, 67, 67, 10, 10};

namespace {

// The result panel, among the cards (z-order 0) without a backdrop (the win's sound plays before it).
const ResultPanelDef kResultPanel = {
    .backdrop = {nullptr, false}, .sounds = {nullptr, nullptr},
    .picture = {"resultbg_success.png", "resultbg_fail.png", "resultbg_finish.png", 50, 40, 0.58f},
    .buttons = {"btn_main.png", "btn_retry.png", "btn_start.png", 30, 35, 50, 65},
    .pictureZ = 0, .buttonsZ = 0, .smooth = true};

constexpr const char* kCardBack = "game583_1_closed.png";
constexpr const char* kCardFacePrefix = "game583_1_";
constexpr float kTurnSeconds = 0.3f;
// About 1.2 s, longer than the 0.3 s turn, so the second face can be seen before the cards are
// judged.
constexpr int kCompareTicks = 12;
constexpr int kResultTicks = 10;
// Level 15 needs 2 * 15 + 2 = 32 cards, exactly kSlotCount. onTouchBegan repeats this limit as a
// literal 14.
constexpr int kLastLevel = 15;

} // namespace

// The statics are set before create() because init takes the card count, the badge and the saved
// setting from id.
Scene* GameSence583::createScene(int level, bool autoPlay) {
    id = level;
    isAutoPlay = autoPlay;
    return sceneWith(create());
}

GameSence583* GameSence583::create() { return createAutoreleased<GameSence583>(); }

bool GameSence583::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    win_ = Director::getInstance()->getWinSize();

    playSceneMusic("bgmusic_game583.mp3");
    Settings::getInstance()->setInteger("itemId_game583", id);

    TextureCache::getInstance()->addImages({"game583_gamebg.png", "btn_fallback.png", "game583_game_gatebg.png", kCardBack});
    addBackground(this, Sprite::create("game583_gamebg.png"), win_);

    backButton_ = Sprite::create("btn_fallback.png");
    backButton_->setPosition(percentPosition(win_, 93, 90));
    setWindowScale(backButton_, 0.9f, win_);
    addChild(backButton_);

    levelBadge_ = Sprite::create("game583_game_gatebg.png");
    levelBadge_->setPosition(percentPosition(win_, 7, 90));
    setWindowScale(levelBadge_, 0.4f, win_);
    smoothTexture(levelBadge_);
    addChild(levelBadge_);

    auto* label = Label::createWithTTF(std::to_string(id), "fonts/huawenyuanti.ttf", 50);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(percentPosition(win_, 7.1f, 90));
    setWindowScale(label, 0.5f, win_);
    label->setTextColor(Color4B{255, 255, 255, 255});
    addChild(label);
    levelLabel_ = label;

    resetData();
    matchedCount_ = 0;
    resultCountdown_ = kResultTicks;
    finished_ = false;
    mainButton_ = retryButton_ = nextButton_ = nullptr;

    cardCount_ = 2 * id + 2;
    values_.assign(static_cast<std::size_t>(cardCount_), 0);
    // Each j fills two neighbours, so j = 3 goes to indexes 4 and 5. Level 3 has 8 cards with the
    // values 1 to 4, each twice.
    for (int j = 1; j <= id + 1; ++j) {
        values_[static_cast<std::size_t>(2 * j - 2)] = j;
        values_[static_cast<std::size_t>(2 * j - 1)] = j;
    }
    // The shuffle has to come before the deal, which copies the values into the sprites' tags; a
    // later change to values_ would not reach the cards.
    random(values_.data(), cardCount_);
    addAllClosedSprite();

    listenToTouchesAndBackKey(this);
    schedule([this](float dt) { tick(dt); }, 0.1f, kTimerKey);
    return true;
}

// Fisher-Yates from the front: place i gets a random one of the count - i values not yet placed.
// With count 4 and i = 1, r is 0 to 2 and the partner is index 1 to 3. The last pass takes modulo
// 1 and swaps nothing; a count of 0 skips the loop.
void GameSence583::random(int* values, int count) {
    seedRandomFromClock();
    for (int i = 0; i < count; ++i) {
        int r = std::rand() % (count - i);
        if (r != 0) std::swap(values[i], values[i + r]);
    }
}

void GameSence583::addAllClosedSprite() {
    Texture* back = TextureCache::getInstance()->addImage(kCardBack);
    for (int i = 0; i < cardCount_; ++i) {
        // Slots beyond the table keep the last position.
        int slot = i < kSlotCount ? i : kSlotCount - 1;
        addOneClosedSprite(back, kSlotX[slot], kSlotY[slot], values_[static_cast<std::size_t>(i)]);
    }
}

// The tag is the card's identity: compareOpenCards matches by it and turnFinishCallback picks the
// face picture from it.
void GameSence583::addOneClosedSprite(Texture* texture, int x, int y, int value) {
    auto* card = Sprite::createWithTexture(texture);
    card->setPictureName(kCardBack);
    card->setAnchorPoint(Vec2(0.5f, 0.5f));
    card->setPosition(percentPosition(win_, static_cast<float>(x), static_cast<float>(y)));
    setWindowScale(card, 0.45f, win_);
    smoothTexture(card);
    card->setTag(value);
    addChild(card, 0);
    cards_.push_back(card);
}

// Adds 180 degrees to the Y rotation, then hides the card for the texture swap. The 180 degrees
// stay afterwards and mark the card as open for onTouchBegan.
void GameSence583::turn(Sprite* card) {
    card->runAction(Sequence::create(RotateBy::create(kTurnSeconds, 0.0f, 180.0f), Hide::create(),
                                     CallFuncN::create([this](Node* n) { turnFinishCallback(static_cast<Sprite*>(n)); })));
}

void GameSence583::turnFinishCallback(Sprite* card) {
    card->setTexture(numberedName(kCardFacePrefix, card->getTag(), ".png"));
    card->setVisible(true);
}

// Takes off the 180 degrees that turn added. Only when the rotation is back at 0 does onTouchBegan
// accept the card again.
void GameSence583::turnBack(Sprite* card) {
    card->runAction(Sequence::create(RotateBy::create(kTurnSeconds, 0.0f, -180.0f), Hide::create(),
                                     CallFuncN::create([this](Node* n) { turnBackFinishCallback(static_cast<Sprite*>(n)); })));
}

void GameSence583::turnBackFinishCallback(Sprite* card) {
    card->setTexture(kCardBack);
    card->setVisible(true);
}

// Seven frames of 0.12 s last 0.84 s. The last frame stays up until the callback removes the
// sprite, so each burst cleans up after itself.
void GameSence583::playAnim(float x, float y) {
    auto* burst = Sprite::create("game583_hit1.png");
    burst->setAnchorPoint(Vec2(0.5f, 0.5f));
    burst->setPosition(x, y);
    setWindowScale(burst, 0.85f, win_);
    smoothTexture(burst);
    addChild(burst, 0);

    auto* animation = Animation::create();
    for (int f = 1; f <= 7; ++f) animation->addSpriteFrameWithFile(numberedName("game583_hit", f, ".png"));
    animation->setDelayPerUnit(0.12f);
    animation->setRestoreOriginalFrame(false);
    burst->runAction(Sequence::create(Animate::create(animation),
                                      CallFuncN::create([this](Node* n) { actionAnimFinishCallback(n); })));
}

void GameSence583::actionAnimFinishCallback(Node* node) { node->removeFromParentAndCleanup(true); }

// k picks the picture only when add is true; otherwise it is ignored.
void GameSence583::playPointAnimam(float x0, float y0, float x1, float y1, bool add, int k) {
    effects::flyPoints(this, win_, add ? numberedName("game583_add_point", k, ".png") : "game583_remove_point.png",
                       Vec2(x0, y0), 50, Vec2(x1, y1), 0.5f);
}

void GameSence583::addResultSprites(bool success) {
    const ResultButtons buttons = showResultPanel(kResultPanel, this, win_, Vec2(0, 0), success, id == kLastLevel);
    mainButton_ = buttons.main;
    retryButton_ = buttons.retry;
    nextButton_ = buttons.next;
}

void GameSence583::scaleOnce(Node* node, float factor) { effects::scaleOnce(node, factor, win_); }

void GameSence583::blink(Sprite* card) { effects::blink(card); }

// A blink can be stopped in its hidden phase, so the card is shown again. A running turn would be
// stopped halfway too, so use this on a card at rest.
void GameSence583::stopBlink(Sprite* card) {
    card->stopAllActions();
    card->setVisible(true);
}

void GameSence583::resetData() {
    firstOpen_ = nullptr;
    secondOpen_ = nullptr;
    openCount_ = 0;
    compareCountdown_ = kCompareTicks;
}

int GameSence583::getPrevId() const { return id < 2 ? kLastLevel : id - 1; }

int GameSence583::getNextId() const { return id < kLastLevel ? id + 1 : 1; }

int GameSence583::range_random(int low, int high) { return effects::range_random(low, high); }

// Stopping the timer keeps a pending comparison or the result panel from coming up during the 1 s
// transition.
void GameSence583::keyback() {
    playClick();
    unschedule(kTimerKey);
    Director::getInstance()->replaceScene(Game583GateSence::createScene(id), TransitionKind::FadeDown, 1.0f);
}

// Effects are stopped before the click, or the click would be cut off as well. The timer may keep
// running: the buttons that lead here appear only when resultCountdown_ has reached 0, and tick
// then has nothing left to do.
void GameSence583::restartLevel(int level) {
    stopEffects();
    playClick();
    isAutoPlay = false;
    Director::getInstance()->replaceScene(createScene(level, false), TransitionKind::RotoZoom, 1.0f);
}

bool GameSence583::onTouchBegan(Touch* touch, Event*) {
    Vec2 point = touch->getLocation();
    if (hits(backButton_, point) || hits(mainButton_, point)) {
        keyback();
        return true;
    }
    if (hits(retryButton_, point)) {
        restartLevel(id);
        return true;
    }
    if (hits(nextButton_, point)) {
        restartLevel(id > 14 ? 1 : id + 1);
        return true;
    }
    // A third card would push one of the waiting pair out of firstOpen_ and secondOpen_.
    if (openCount_ == 2) return true;

    // Found pairs stay in cards_ but are invisible, so the search passes over them. The check
    // against secondOpen_ is needed besides the rotation, which is still 0 until the turn has made
    // its first step.
    Sprite* card = nullptr;
    for (Sprite* c : cards_) {
        if (c->isVisible() && hits(c, point)) {
            card = c;
            break;
        }
    }
    // A card already open, face up or still turning is not taken again.
    if (!card || card == secondOpen_ || card->getRotationSkewY() != 0.0f) return true;
    // The first card of a try waits in secondOpen_ and moves to firstOpen_ when the other one is
    // opened.
    if (secondOpen_) firstOpen_ = secondOpen_;
    secondOpen_ = card;
    playEffect("game583_clickobj.mp3");
    turn(card);
    ++openCount_;
    return true;
}

// The && keeps compareCountdown_ from falling until two cards are open. resultCountdown_ stops at
// 0, so the panel is added once.
void GameSence583::tick(float) {
    if (finished_) {
        if (resultCountdown_ > 0 && --resultCountdown_ == 0) addResultSprites(true);
        return;
    }
    if (openCount_ == 2 && --compareCountdown_ == 0) compareOpenCards();
}

// Needs openCount_ at 2, which means that both card pointers are set.
void GameSence583::compareOpenCards() {
    if (firstOpen_->getTag() == secondOpen_->getTag()) {
        firstOpen_->setVisible(false);
        secondOpen_->setVisible(false);
        playAnim(firstOpen_->getPositionX(), firstOpen_->getPositionY());
        playAnim(secondOpen_->getPositionX(), secondOpen_->getPositionY());
        float x2 = secondOpen_->getPositionX();
        // The points rise straight up from the second card to just above the window: with a height
        // of 480 the target is y = 500.
        playPointAnimam(x2, secondOpen_->getPositionY(), x2, win_.height + win_.height / 480.0f * 20, true,
                        std::rand() % 3 + 1);
        playEffect("game583_add_point.mp3");
        matchedCount_ += 2;
        // Both numbers are even and the count grows by 2, so the last pair meets cardCount_
        // exactly: level 1 goes 2, 4.
        if (matchedCount_ == cardCount_) {
            finished_ = true;
            playEffect("game583_game_success.mp3");
        }
    } else {
        turnBack(firstOpen_);
        turnBack(secondOpen_);
        // Not a pair: both shake as they turn back, seen with the sound off too.
        feedback::shake(firstOpen_, win_);
        feedback::shake(secondOpen_, win_);
        playEffect("game583_clickobj.mp3");
    }
    // Comes last because it clears both pointers. It also reopens input at once: after a mismatch
    // other cards can be opened while these two are still turning back.
    resetData();
}
