/*
 * Plays one level as a small state machine. init builds the scene and loads the level, then
 * frameLoop runs the clock first and after it the step for the hook's current state. A tap only
 * turns swinging into shooting; testCatch or returnEmpty then starts the way back, and pullBack
 * scores and returns to swinging. shotStart_ and caught_ carry the shot from one step to the next.
 * A win is stored as soon as the score reaches the target, while the end of the level waits for
 * the next whole second and the panel for a short delay after that.
 */
#include "games/game303/GameSence303.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "common/ResultPanel.h"
#include "common/PagedChooser.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "games/game303/Game303GateSence.h"

using namespace engine;

// Shared by all instances, so createScene can hand the gate to init through it.
int GameSence303::id = 1;

namespace {

// The result panel, over the field at z-order 3, with the sounds of a win and of a loss.
const ResultPanelDef kResultPanel = {
    .backdrop = {"resultbg.png", true}, .sounds = {"result_success.mp3", "result_fail.mp3"},
    .picture = {"resultbg_success.png", "resultbg_fail.png", "resultbg_finish.png", 50, 45, 0.6f},
    .buttons = {"btn_main.png", "btn_retry.png", "btn_start.png", 33, 38, 50, 62},
    .pictureZ = 3, .buttonsZ = 3, .smooth = false};

// One row of the level table.
struct LevelRow {
    int timeLimit;     // seconds
    int targetScore;
    // Both ends of the kind range are included.
    int lowestKind;
    int highestKind;
    int objectCount;
};

constexpr int kLastGate = 5;
// A kind up to 8 is worth one point, so gate 5, with 15 objects and a target of 15, needs every
// object caught.
constexpr LevelRow kLevels[kLastGate] = {
    {150, 10, 1, 8, 15}, {130, 12, 1, 8, 15}, {110, 13, 1, 8, 15}, {90, 14, 1, 8, 15}, {70, 15, 1, 8, 15},
};

// Sets the loop's interval and also divides tickCount_, so the level's clock counts ticks and
// ignores dt.
constexpr int kTicksPerSecond = 30;
// Half a second between the end of play and the panel.
constexpr int kResultDelayTicks = 15;
constexpr int kSwingLimit = 80;
// Kinds above this cost 10 points instead of earning one.
constexpr int kLastGoodKind = 8;
// The clock sound plays at each second from 10 down to 1; at 0 the level has ended before the
// sound is reached.
constexpr int kClockSeconds = 10;
// With kShotSeconds this makes 240 design units a second on the way out, faster than the 150 of a
// pull.
constexpr float kShotUnits = 600;
constexpr float kShotSeconds = 2.5f;
constexpr float kPullUnitsPerSecond = 150;
constexpr float kEmptyReturnSeconds = 2.0f;

} // namespace

Scene* GameSence303::createScene(int gate) {
    // Must come before create(), because init reads id to choose the pictures and the level row.
    id = gate;
    return sceneWith(create());
}

GameSence303* GameSence303::create() { return createAutoreleased<GameSence303>(); }

bool GameSence303::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    // The hook game plays no music of its own.
    if (Audio::getInstance()->isBackgroundMusicPlaying()) Audio::getInstance()->stopBackgroundMusic();
    winSize_ = Director::getInstance()->getWinSize();
    finishedGateId_ = finishedHookGates();

    // This scene's pictures and those of every kind of object its level may place, decoded all at once.
    std::vector<std::string> pictures = {"game303_gamebg.png", "game_time.png", "game_target.png", "game303_dizuo.png",
                                         "game303_gouzi.png"};
    // id indexes kLevels here, so a gate outside the table must be kept away from it.
    if (id >= 1 && id <= kLastGate)
        for (int kind = kLevels[id - 1].lowestKind; kind <= kLevels[id - 1].highestKind; ++kind)
            pictures.push_back(numberedName("game303_", kind, ".png"));
    TextureCache::getInstance()->addImages(pictures);

    addBackground(this, Sprite::create("game303_gamebg.png"), winSize_);

    backBtn_ = addPicture(Sprite::createFromCache("btn_fallback.png"), 93, 90, 1, false, 0);
    addPicture(Sprite::create("game_time.png"), 10, 93, 0.7f, false, 0);

    auto label = [this](const char* text, float yPercent) {
        auto* l = Label::createWithSystemFont(text, "Arial", 36);
        l->setAnchorPoint(Vec2(0.5f, 0.5f));
        l->setPosition(percentPosition(winSize_, 13, yPercent));
        setWindowScale(l, 0.5f, winSize_);
        l->setTextColor(Color4B{255, 255, 255, 255});
        addChild(l);
        return l;
    };
    // Both labels must exist before initData, which writes the time and the score into them.
    timeLabel_ = label("", 93);
    addPicture(Sprite::create("game_target.png"), 10, 82, 0.7f, true, 0);
    scoreLabel_ = label("0 / 0", 82);

    base_ = addPicture(Sprite::create("game303_dizuo.png"), 50, 73, 0.7f, true, 0);

    hook_ = Sprite::create("game303_gouzi.png");
    // The hook turns about this point, 65% up its picture, and its position, the rope's end, is
    // the same point.
    hook_->setAnchorPoint(Vec2(0.5f, 0.65f));
    setWindowScale(hook_, 0.6f, winSize_);
    smoothTexture(hook_);
    hookState_ = kSwinging;
    swingDecreasing_ = true;
    hookAngle_ = kSwingLimit;
    // Cut to whole pixels: 70 on a window 800 wide, 105 on one 1200 wide.
    ropeLength_ = static_cast<int>(70 * winSize_.width / 800);
    // Needs base_, the angle and the rope length, so it follows all three.
    hangHook();
    addChild(hook_);

    initData(id);

    rope_ = DrawNode::create();
    rope_->setLineWidth(2);
    // Drawn below the base picture, which is added at z-order 0.
    addChild(rope_, -1);

    listenToTouchesAndBackKey(this);
    schedule([this](float dt) { frameLoop(dt); }, 1.0f / kTicksPerSecond, kLoopKey);
    return true;
}

void GameSence303::initData(int gate) {
    resultDelay_ = kResultDelayTicks;
    score_ = 0;
    tickCount_ = 0;
    gameOver_ = false;
    won_ = false;
    caught_ = nullptr;
    // The buttons belong to a result panel, which a level being started does not have.
    mainBtn_ = nextBtn_ = retryBtn_ = nullptr;

    if (gate >= 1 && gate <= kLastGate) {
        const LevelRow& row = kLevels[gate - 1];
        remainingTime_ = row.timeLimit;
        targetScore_ = row.targetScore;
        lowestKind_ = row.lowestKind;
        highestKind_ = row.highestKind;
        objectCount_ = row.objectCount;
    }
    // Shown only after the row is loaded, so the labels start with this gate's limit and target.
    updateTime(remainingTime_);
    updateScore(score_, targetScore_);
    for (int i = 0; i < objectCount_; ++i) addRandomEnemy();
}

void GameSence303::updateTime(int seconds) { timeLabel_->setString(std::to_string(seconds)); }

void GameSence303::updateScore(int score, int target) {
    scoreLabel_->setString(std::to_string(score) + " / " + std::to_string(target));
}

void GameSence303::addRandomEnemy() {
    const int k = std::rand();
    const int dx = std::rand();
    const int dy = std::rand();
    // With kinds 1 to 8 the remainder runs from 0 to 7, so the result stays within 1 to 8.
    const int kind = lowestKind_ + k % (highestKind_ - lowestKind_ + 1);

    auto* object = Sprite::create(numberedName("game303_", kind, ".png"));
    // 5 to 95 percent of the width and 5 to 50 percent of the height, for the object's centre.
    object->setPosition(winSize_.width / 100 * static_cast<float>(dx % 91 + 5),
                        winSize_.height / 100 * static_cast<float>(dy % 46 + 5));
    object->setAnchorPoint(Vec2(0.5f, 0.5f));
    object->setScale(0.5f * winSize_.width / 800);
    // The tag is the only record of the kind; testCatch and pullBack read it for the sound and the
    // score.
    object->setTag(kind);
    smoothTexture(object);
    addChild(object);
    // testCatch takes the first match, so of two objects touched in one tick the newer one is
    // caught.
    objects_.insert(objects_.begin(), object);
}

// The minus sign makes angles grow clockwise with y pointing up. Angle 90 gives the point straight
// below the centre and 170 a point to the left and slightly below.
Vec2 GameSence303::getCirclePoint(float cx, float cy, float r, float angle) {
    const float theta = -angle * 3.14f / 180;
    return Vec2(cx + r * std::cos(theta), cy + r * std::sin(theta));
}

void GameSence303::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                         const Color3B& parentColor) {
    onDraw();
    Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
}

void GameSence303::onDraw() {
    // init creates the rope last, so it can still be null here.
    if (!rope_) return;
    // Without clearing, the line of every earlier frame would stay visible.
    rope_->clear();
    rope_->drawLine(base_->getPosition(), hook_->getPosition(), Color4F{1, 1, 1, 1});
}

void GameSence303::frameLoop(float) {
    ++tickCount_;
    if (gameOver_) {
        // Once the delay is 0 the first test fails, so the panel is built a single time.
        if (resultDelay_ > 0 && --resultDelay_ == 0) showResult(won_);
        return;
    }

    // A 150 s level reaches its last check at tick 4500; a score short of the target then is a
    // loss.
    if (tickCount_ % kTicksPerSecond == 0) {
        // The target is checked before the clock moves, so a target reached in the last
        // second still wins.
        if (score_ >= targetScore_) {
            gameOver_ = true;
            won_ = true;
            // The catch that reached the target has already stored the win in pullBack, in which
            // case this call writes nothing.
            storeWinIfReached();
            return;
        }
        --remainingTime_;
        updateTime(remainingTime_);
        if (remainingTime_ <= 0) {
            gameOver_ = true;
            won_ = false;
            // The hook's move is an action of its own and would glide on after the level is lost,
            // since the loop no longer runs the hook states.
            hook_->stopAllActions();
            return;
        }
        if (remainingTime_ <= kClockSeconds) playEffect("ef_clock.mp3");
    }

    switch (hookState_) {
    case kSwinging: gouziLeftAndRightMove(); break;
    case kShooting: testCatch(); break;
    case kPullingBack: pullBack(); break;
    default: break;
    }
}

// At a limit the direction flips and the same tick already steps back, so from 80 the hook takes
// 160 ticks to reach -80 and the next tick gives -79.
void GameSence303::gouziLeftAndRightMove() {
    int step = 0;
    if (swingDecreasing_) {
        if (hookAngle_ > -kSwingLimit) {
            step = -1;
        } else {
            swingDecreasing_ = false;
            step = 1;
        }
    } else {
        if (hookAngle_ < kSwingLimit) {
            step = 1;
        } else {
            swingDecreasing_ = true;
            step = -1;
        }
    }
    hookAngle_ += step;
    hangHook();
}

// Rotation 0 points down while angle 0 on the circle points right, hence the 90 added: hook angle
// 0 hangs straight below the base, 80 gives circle angle 170, to the left.
void GameSence303::hangHook() {
    hook_->setRotation(static_cast<float>(hookAngle_));
    hook_->setPosition(getCirclePoint(base_->getPositionX(), base_->getPositionY(), static_cast<float>(ropeLength_),
                                      static_cast<float>(hookAngle_ + 90)));
}

bool GameSence303::isPointNearPoint(const Vec2& a, const Vec2& b) const {
    return std::fabs(a.x - b.x) < 5 * winSize_.width / 800 && std::fabs(a.y - b.y) < 5 * winSize_.height / 480;
}

bool GameSence303::isSpriteOverScreen(const Node* sprite) const {
    const Vec2& p = sprite->getPosition();
    const float mx = 10 * winSize_.width / 800;
    const float my = 10 * winSize_.height / 480;
    return p.x < -mx || p.x > winSize_.width + mx || p.y < -my || p.y > winSize_.height + my;
}

bool GameSence303::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    if (gameOver_) {
        // Nothing acts before the panel is up: its buttons do not exist yet.
        if (hits(mainBtn_, point)) {
            keyback();
        } else if (hits(retryBtn_, point)) {
            playClick();
            leaveTo(createScene(id), TransitionKind::SplitCols);
        } else if (hits(nextBtn_, point)) {
            playClick();
            // createScene moves the shared id on to the new gate at once, while this scene still
            // lives through the transition.
            leaveTo(createScene(getNextId()), TransitionKind::RotoZoom);
        }
        return true;
    }
    if (hits(backBtn_, point)) {
        keyback();
        return true;
    }
    // While the hook is out or coming back a tap does nothing.
    if (hookState_ == kSwinging) shoot();
    return true;
}

// The shot starts at the hook, not the base, and its start is kept because both ways back end
// there. hookAngle_ is left alone, so the swing later goes on from the same angle.
void GameSence303::shoot() {
    hookState_ = kShooting;
    playEffect("ef_fire.mp3");
    shotStart_ = hook_->getPosition();
    const Vec2 target = getCirclePoint(shotStart_.x, shotStart_.y, kShotUnits * winSize_.width / 800,
                                       hook_->getRotation() + 90);
    hook_->runAction(MoveTo::create(kShotSeconds, target));
}

void GameSence303::testCatch() {
    const Rect hookBox = hook_->getBoundingBox();
    for (Sprite* object : objects_) {
        // Hidden objects are ones already scored; they are still in the list.
        if (!object->isVisible() || !object->getBoundingBox().intersectsRect(hookBox)) continue;
        const int kind = object->getTag();
        if (kind <= kLastGoodKind) playEffect(numberedName("game303_", kind, ".mp3"));
        hookState_ = kPullingBack;
        // The outward move has to go before the pull starts, or two moves would set the position
        // together.
        hook_->stopAllActions();
        const float distance = object->getPosition().distance(shotStart_);
        // The time comes from the object's distance to the start: 300 units on a window 800 wide
        // take 2 s.
        hook_->runAction(MoveTo::create(distance / (kPullUnitsPerSecond * winSize_.width / 800), shotStart_));
        caught_ = object;
        return;
    }
    // A shot whose move ends before the hook has left the screen comes back as a miss all the
    // same, so the level never waits for a hook that stays out.
    if (isSpriteOverScreen(hook_) || hook_->getNumberOfRunningActions() == 0) returnEmpty();
}

// caught_ stays null, which is how pullBack knows there is nothing to score.
void GameSence303::returnEmpty() {
    hookState_ = kPullingBack;
    hook_->stopAllActions();
    hook_->runAction(MoveTo::create(kEmptyReturnSeconds, shotStart_));
}

void GameSence303::pullBack() {
    // The object has no move of its own; it is put on the hook again each tick.
    if (caught_) caught_->setPosition(hook_->getPosition());
    if (!isPointNearPoint(hook_->getPosition(), shotStart_)) return;

    hookState_ = kSwinging;
    // The hook counts as back a few units early, so the rest of its move must not run on into the
    // swing.
    hook_->stopAllActions();
    if (!caught_) return;

    const int kind = caught_->getTag();
    // Scored objects stay in the scene and the list, hidden, and are never tested again.
    caught_->setVisible(false);
    caught_ = nullptr;
    const float x = hook_->getPositionX();
    const float y = hook_->getPositionY();
    playSpalshAnim(x, y, kind);
    const float toX = scoreLabel_->getPositionX();
    const float toY = scoreLabel_->getPositionY() - 30 * winSize_.height / 480;
    if (kind > kLastGoodKind) {
        playEffect("ef_point_remove.mp3");
        playPointAnimam(x, y, toX, toY, false, kind);
        // Held at 0: a score of 4 drops to 0, not to -6.
        score_ = std::max(0, score_ - 10);
    } else {
        playEffect("ef_point_add.mp3");
        playPointAnimam(x, y, toX, toY, true, kind);
        score_ += 1;
    }
    updateScore(score_, targetScore_);
    // The panel waits for the next whole second, the progress does not: a child who leaves in
    // between keeps the win.
    storeWinIfReached();
}

void GameSence303::storeWinIfReached() {
    // Replaying gate 2 with gate 4 already won keeps the 4.
    if (score_ < targetScore_ || id <= finishedGateId_) return;
    Settings::getInstance()->setInteger("finishGateId_game303", id);
    // Kept in step with the setting, so a second call in the same level does not write again.
    finishedGateId_ = id;
}

void GameSence303::playSpalshAnim(float x, float y, int kind) {
    if (Sprite* burst = effects::runAnimOnceAt(this, winSize_, "bigboom_", 3, x, y, 0.25f, 0.15f, 0)) {
        burst->setTag(kind);
    }
}

void GameSence303::playPointAnimam(float x, float y, float toX, float toY, bool add, int kind) {
    effects::flyPoints(this, winSize_, add ? numberedName("game303_add_point", kind, ".png") : "game303_remove_point.png",
                       Vec2(x, y), 50 * winSize_.height / 480, Vec2(toX, toY), 0.6f);
}

Sprite* GameSence303::addPicture(Sprite* picture, float xPercent, float yPercent, float scale, bool smooth, int z) {
    picture->setPosition(percentPosition(winSize_, xPercent, yPercent));
    setWindowScale(picture, scale, winSize_);
    if (smooth) smoothTexture(picture);
    addChild(picture, z);
    return picture;
}

void GameSence303::showResult(bool won) {
    // On the last gate the panel is told so, since no gate follows it.
    const ResultButtons buttons = showResultPanel(kResultPanel, this, winSize_, Vec2(0, 0), won, id == kLastGate);
    mainBtn_ = buttons.main;
    retryBtn_ = buttons.retry;
    nextBtn_ = buttons.next;
}

// Gate 3 gives 4; gates 4 and 5 both give 5.
int GameSence303::getNextId() const { return id + 1 >= kLastGate ? kLastGate : id + 1; }

int GameSence303::range_random(int a, int b) { return effects::range_random(a, b); }

void GameSence303::keyback() {
    playClick();
    // Gates 1 to 5 all give page 1: for gate 5, 4 / 5 is 0, plus 1.
    leaveTo(Game303GateSence::createScene((id - 1) / 5 + 1, true), TransitionKind::FadeDown);
}

void GameSence303::leaveTo(Scene* scene, TransitionKind kind) {
    // The level ends here: no more ticks, clock sounds or scoring while the transition runs.
    unschedule(kLoopKey);
    Director::getInstance()->replaceScene(scene, kind, 1.0f);
}
