/*
 * Sets up the common room of a quiz on a layer supplied by the quiz, then serves it with pictures,
 * sounds, visible feedback and scene changes. build has to run first: it stores the layer and
 * window size that placing pictures depends on, and creates the board and label that later calls
 * use. Pictures from addObject are also kept in a list of plain pointers, while the layer holds
 * the sprites themselves. Every way out passes through beginLeaving, so one scene asks for at most
 * one change.
 */
#include "games/game661/QuizScaffold.h"

#include <cstdlib>
#include <span>
#include <utility>

#include "app/AnswerFeedback.h"
#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "common/PagedChooser.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Texture.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "games/game661/Game661GateSence.h"
#include "util/GameUtil.h"

using namespace engine;

namespace {

constexpr ChooserSlot kTenSlots[] = {
    {20, 50}, {35, 50}, {50, 50}, {65, 50}, {80, 50}, {20, 25}, {35, 25}, {50, 25}, {65, 25}, {80, 25},
};
// Slots run row by row, nine to a row: slot 9 ends the top row, slot 10 starts the middle one at
// (10, 33), and slot 14 is its centre at (50, 33).
constexpr ChooserSlot kTwentySevenSlots[] = {
    {10, 50}, {20, 50}, {30, 50}, {40, 50}, {50, 50}, {60, 50}, {70, 50}, {80, 50}, {90, 50},
    {10, 33}, {20, 33}, {30, 33}, {40, 33}, {50, 33}, {60, 33}, {70, 33}, {80, 33}, {90, 33},
    {10, 16}, {20, 16}, {30, 16}, {40, 16}, {50, 16}, {60, 16}, {70, 16}, {80, 16}, {90, 16},
};
constexpr ChooserSlot kThreeRowSlots[] = {{25, 35}, {50, 35}, {75, 35}};
constexpr ChooserSlot kFiveRowSlots[] = {{20, 35}, {35, 35}, {50, 35}, {65, 35}, {80, 35}};

// The spans refer to constant tables that live as long as the program, so callers may keep them.
std::span<const ChooserSlot> slotsOf(QuizScaffold::Grid grid) {
    switch (grid) {
    case QuizScaffold::Grid::Ten: return kTenSlots;
    case QuizScaffold::Grid::TwentySeven: return kTwentySevenSlots;
    case QuizScaffold::Grid::ThreeRow: return kThreeRowSlots;
    case QuizScaffold::Grid::FiveRow: return kFiveRowSlots;
    }
    // Reached only with a value outside the four enumerators; the empty span then offers no slot
    // at all.
    return {};
}

const Color4B kQuestionColour{28, 18, 0, 255};
constexpr float kSwayPoints = 50;
constexpr float kSwaySeconds = 2;

} // namespace

std::string QuizScaffold::objectPicture(int n) { return numberedName("game661_obj", n, ".png"); }

void QuizScaffold::build(Layer* layer, const std::string& questionKey) {
    layer_ = layer;
    seedRandomFromClock();
    auto* audio = Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic();
    win_ = Director::getInstance()->getWinSize();

    // The quiz pictures are not among those the loading scene preloads: they are loaded here
    // (and kept in the texture cache for the next question).
    addBackground(layer, Sprite::create("game661_gamebg.png"), win_);

    backCorner_ = Sprite::create("btn_fallback4.png");
    backCorner_->setPosition(percentPosition(win_, 93, 90));
    setWindowScale(backCorner_, 1, win_);
    layer->addChild(backCorner_, 0);

    promptBoard_ = Sprite::create("game661_prompt.png");
    promptBoard_->setPosition(win_.width * 0.5f, win_.height / 100 * 70);
    setWindowScale(promptBoard_, 1, win_);
    smoothTexture(promptBoard_);
    layer->addChild(promptBoard_, 0);

    question_ = Label::createWithSystemFont(StringTable::getInstance()->getText(questionKey), "Arial", 56);
    question_->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Taken from the board, so the board must be placed before the label.
    question_->setPosition(promptBoard_->getPosition());
    // Text of size 56 at window scale 0.5 takes the room of size 28 at scale 1.
    setWindowScale(question_, 0.5f, win_);
    question_->setTextColor(kQuestionColour);
    // MoveBy is relative and its reverse cancels it exactly, so the endless repeat returns to the
    // board's centre after each round and does not drift.
    auto* sway = MoveBy::create(kSwaySeconds, Vec2(-kSwayPoints, 0));
    question_->runAction(RepeatForever::create(Sequence::create(sway, sway->reverse())));
    layer->addChild(question_, 0);
}

void QuizScaffold::ask(const std::string& voice) const { playEffect(voice); }

Vec2 QuizScaffold::slotPosition(Grid grid, int slot) const { return chooserSlotPosition(slotsOf(grid), slot, win_); }

Sprite* QuizScaffold::addPicture(const std::string& file, Grid grid, int slot, int tag, float scale) const {
    auto* picture = Sprite::create(file);
    picture->setPosition(slotPosition(grid, slot));
    setWindowScale(picture, scale, win_);
    smoothTexture(picture);
    picture->setTag(tag);
    layer_->addChild(picture, 0);
    return picture;
}

Sprite* QuizScaffold::addObject(const std::string& file, Grid grid, int slot, int tag, float scale) {
    Sprite* picture = addPicture(file, grid, slot, tag, scale);
    objects_.push_back(picture);
    return picture;
}

// A null picture is simply a miss, so optional sprites can be tested directly. The bounding box is
// in the parent's coordinates, so the point must be too; transparent parts of a picture count as
// hit.
bool QuizScaffold::hits(const Node* picture, const Vec2& point) {
    return picture && picture->getBoundingBox().containsPoint(point);
}

void QuizScaffold::playRight(bool stopEffectsFirst) const {
    if (!GameUtil::isSoundOpen) return;
    if (stopEffectsFirst) Audio::getInstance()->stopAllEffects();
    // The remainder is 0..7, and adding 1 gives variants 1..8: a draw of 15 leaves 7 and picks
    // variant 8.
    Audio::getInstance()->playEffect(numberedName("game661_right", std::rand() % 8 + 1, ".mp3"));
}

void QuizScaffold::playWrong() const {
    if (!GameUtil::isSoundOpen) return;
    Audio::getInstance()->stopAllEffects();
    // Here the remainder is 0..3, so the variants are 1..4.
    Audio::getInstance()->playEffect(numberedName("game661_wrong", std::rand() % 4 + 1, ".mp3"));
}

void QuizScaffold::sayObjectName(int n, bool stopEffectsFirst) const {
    if (!GameUtil::isSoundOpen) return;
    if (stopEffectsFirst) Audio::getInstance()->stopAllEffects();
    Audio::getInstance()->playEffect(numberedName("game661_obj", n, ".mp3"));
}

// The hint and the tap pulse both work on the picture's scale, so the hint is ended before the
// pulse begins.
void QuizScaffold::pulse(Node* picture) const {
    feedback::stopHint(picture);
    effects::scaleOnce(picture, 1, win_);
}

void QuizScaffold::showRight(Node* picture) const { feedback::starBurstOn(picture, win_); }

void QuizScaffold::showWrong(Node* picture) const { feedback::shake(picture, win_); }

void QuizScaffold::showHint(Node* picture) const { feedback::hintPulse(picture, win_); }

// May be called again for each question: the new callback replaces the old one, while the speaker
// is made only once. The touch handler from start checks replay_ at each touch, so this also takes
// effect after start. Called before build, it stores the callback but shows no speaker.
void QuizScaffold::offerReplay(std::function<void()> say) {
    replay_ = std::move(say);
    if (speaker_ || !promptBoard_) return;
    speaker_ = Sprite::create("game661_speaker.png");
    // Without its picture the replay still works; sayAgain skips the pulse when there is no
    // speaker.
    if (!speaker_) return;
    // Inside the board's right end, clear of the swaying question.
    speaker_->setPosition(win_.width / 800 * 680, promptBoard_->getPositionY());
    setWindowScale(speaker_, 1, win_);
    smoothTexture(speaker_);
    layer_->addChild(speaker_, 0);
}

void QuizScaffold::sayAgain() {
    if (speaker_) effects::scaleOnce(speaker_, 1, win_);
    if (replay_) replay_();
}

void QuizScaffold::setQuestion(const std::string& questionKey) {
    question_->setString(StringTable::getInstance()->getText(questionKey));
}

// A one-way latch: nothing sets leaving_ back, and the next scene's layer has a scaffold of its
// own that starts at false. Callers must test it before any side effect, as moveOn does before it
// advances the quiz's statics.
bool QuizScaffold::beginLeaving() {
    if (leaving_) return false;
    leaving_ = true;
    return true;
}

// The click comes after the latch, so a repeated press is silent as well. The page follows from
// six quizzes to a page by integer division: quiz 6 gives 5 / 6 + 1 = 1, and a quiz 7 would give
// 2.
void QuizScaffold::back(int quizId) {
    if (!beginLeaving()) return;
    playClick();
    Director::getInstance()->replaceScene(Game661GateSence::createScene((quizId - 1) / 6 + 1, true),
                                          TransitionKind::FadeDown, 1.0f);
}

void QuizScaffold::goHome() {
    if (!beginLeaving()) return;
    // Page 1 is used when no page has been stored yet.
    const int page = Settings::getInstance()->getInteger("pageNo_game661", 1);
    Director::getInstance()->replaceScene(Game661GateSence::createScene(page, true), TransitionKind::JumpZoom, 1.0f);
}
