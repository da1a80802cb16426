/*
 * Holds an action back until a product is typed correctly. guard() and ask() lead to showOn(),
 * which puts a single gate on the running scene; touches on the pad reach press(), which edits the
 * entry or calls submit(). There a right answer closes the gate and then runs the action, while a
 * wrong one draws a new question. The wrong-answer count and the end of the rest belong to the
 * whole program, so a rest outlasts the gate that caused it. refresh() redraws texts and pad from
 * this state.
 */
#include "app/ParentGate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/InterfaceLanguage.h"
#include "app/SceneSupport.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/services/StringTable.h"

using namespace engine;

namespace {

bool required = false;
// Set at the end of a successful init() and cleared by close(), onExit() or the destructor.
ParentGate* current = nullptr;
// Wrong answers in a row, and the program-clock second until which the pad rests.
int wrongInRow = 0;
double restUntil = -1;

// Above everything a scene shows, its own dialogs included.
constexpr int kGateZ = 10000;
constexpr Color4B kInk{74, 52, 38, 255};
constexpr Color4B kSoftInk{140, 109, 90, 255};
constexpr Color4B kWarnInk{190, 60, 40, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr const char* kFont = "fonts/huawenyuanti.ttf";

// The text with every "{name}" replaced by its value.
std::string fill(std::string pattern, std::initializer_list<std::pair<const char*, std::string>> values) {
    for (const auto& [key, value] : values) {
        const std::string name = std::string("{") + key + "}";
        const std::size_t at = pattern.find(name);
        if (at != std::string::npos) pattern.replace(at, name.size(), value);
    }
    return pattern;
}

void showOn(std::function<void()> action) {
    // A second request is dropped, not queued, and its action is never run.
    if (current) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    // During a scene change the gate goes onto the scene that is coming.
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return;
    // create() sets `current` through init(), so nothing more is needed here to block a second
    // gate.
    if (ParentGate* gate = ParentGate::create(std::move(action))) scene->addChild(gate, kGateZ);
}

} // namespace

void ParentGate::setRequired(bool on) { required = on; }

bool ParentGate::isRequired() { return required; }

ParentGate* ParentGate::shown() { return current; }

void ParentGate::guard(std::function<void()> action) {
    if (!action) return;
    if (!required) {
        action();
        return;
    }
    showOn(std::move(action));
}

void ParentGate::ask(std::function<void()> action) {
    if (action) showOn(std::move(action));
}

double ParentGate::restLeft() { return std::max(0.0, restUntil - Clock::monotonicSeconds()); }

void ParentGate::forgetWrongAnswers() {
    wrongInRow = 0;
    restUntil = -1;
}

ParentGate* ParentGate::create(std::function<void()> action) { return createAutoreleased<ParentGate>(std::move(action)); }

ParentGate::~ParentGate() {
    // Compared first, because a newer gate may already be registered when this one is destroyed.
    if (current == this) current = nullptr;
}

void ParentGate::onExit() {
    // Gone with its scene: the next guarded action may ask again.
    if (current == this) current = nullptr;
    Layer::onExit();
}

bool ParentGate::init(std::function<void()> action) {
    action_ = std::move(action);
    return init();
}

std::string ParentGate::chineseNumber(int n) { return InterfaceLanguage::chineseNumber(n); }

std::string ParentGate::questionText(int a, int b) {
    return fill(StringTable::getInstance()->getText("parent_gate_question"),
                {{"a", InterfaceLanguage::numberWords(a)}, {"b", InterfaceLanguage::numberWords(b)}});
}

void ParentGate::pickQuestion() {
    // A two-digit number (not a round ten) times 3..9, with a three-digit product.
    second_ = 3 + std::rand() % 7;
    // Rounds 100 / second_ up to the smallest factor whose product has three digits: for 7, 106 /
    // 7 = 15 and 15 × 7 = 105. The largest product is 99 × 9 = 891, so no answer outgrows the
    // three digits the entry holds.
    const int lowest = (100 + second_ - 1) / second_;
    do {
        first_ = std::max(lowest, 11) + std::rand() % (100 - std::max(lowest, 11));
    } while (first_ % 10 == 0);
}

bool ParentGate::init() {
    if (!Layer::init()) return false;
    pickQuestion();
    StringTable* strings = StringTable::getInstance();
    const Size win = Director::getInstance()->getWinSize();
    const float cx = win.width * 0.5f, cy = win.height * 0.5f;
    const float left = cx - 140, padX = cx + 150;

    auto* backdrop = Sprite::create("yszc_blackbg.png");
    backdrop->setPosition(cx, cy);
    backdrop->setScale(win.width / 800, win.height / 480);
    addChild(backdrop);

    auto* panel = Sprite::create("yszc_bg.png");
    panel->setPosition(cx, cy);
    panel->setScale(0.66f, 0.84f);   // the privacy dialog's panel: 600 × 420
    addChild(panel);

    auto* title = systemText(strings->getText("parent_gate_title"), 30, kInk);
    title->setPosition(left, cy + 150);
    addChild(title);
    auto* hint = systemText(strings->getText("parent_gate_hint"), 18, kSoftInk);
    hint->setPosition(left, cy + 112);
    addChild(hint);
    question_ = systemText("", 22, kInk);
    question_->setPosition(left, cy + 70);
    addChild(question_);

    auto* entryBox = Sprite::create("parent_gate_answer.png");
    entryBox->setPosition(left, cy + 8);
    entryBox->setScale(0.9f, 0.6f);
    entryBox->setOpacity(90);
    addChild(entryBox);
    entryLabel_ = Label::createWithTTF("", kFont, 34);
    entryLabel_->setTextColor(kInk);
    entryLabel_->setPosition(left, cy + 10);
    addChild(entryLabel_);

    status_ = systemText("", 17, kWarnInk);
    status_->setPosition(left, cy - 56);
    addChild(status_);

    cancelButton_ = Sprite::create("parent_gate_cancel.png");
    cancelButton_->setPosition(left, cy - 128);
    cancelButton_->setScale(0.45f);
    addChild(cancelButton_);

    // The pad: 1..9 in three rows, then clear, 0 and OK.
    const char* const names[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "clear", "0", "ok"};
    for (int i = 0; i < 12; ++i) {
        // Column i % 3 lies 88 left of padX, on it or 88 right of it, and each row of three drops
        // by 74: "0" at i = 10 lands at padX, cy - 102.
        const float x = padX + (i % 3 - 1) * 88, y = cy + 120 - (i / 3) * 74;
        Key key{names[i]};
        key.button = Sprite::create("parent_gate_answer.png");
        key.button->setPosition(x, y);
        key.button->setScale(0.4f, 0.62f);
        addChild(key.button);
        const std::string face = key.name == "clear" ? strings->getText("parent_gate_clear")
                                 : key.name == "ok"  ? strings->getText("parent_gate_ok")
                                                     : key.name;
        key.label = Label::createWithTTF(face, kFont, key.name.size() == 1 ? 28 : 20);
        key.label->setTextColor(kWhite);
        key.label->setPosition(x, y + 2);   // the pill's face sits a little above its middle
        addChild(key.label);
        keys_.push_back(key);
    }

    // Modal: every touch is the gate's, and the back key only closes it.
    listenModally(this);
    // Keeps the countdown moving and lights the pad again soon after the rest ends, without
    // needing a touch. close() removes it by the same name.
    schedule([this](float) { refresh(); }, 0.25f, "countdown");
    current = this;
    refresh();
    return true;
}

void ParentGate::refresh() {
    StringTable* strings = StringTable::getInstance();
    question_->setString(questionText(first_, second_));
    std::string shown = entry_;
    while (shown.size() < static_cast<std::size_t>(kMaxDigits)) shown += "_";
    entryLabel_->setString(shown);
    const double left = restLeft();
    const bool resting = left > 0;
    std::string status;
    // A rest takes precedence over the wrong-answer text. Rounding up turns 29.2 s into 30 and 0.1
    // s into 1, so the countdown does not show 0 while the pad still rests.
    if (resting) status = fill(strings->getText("parent_gate_wait"), {{"n", std::to_string(static_cast<int>(std::ceil(left)))}});
    else if (wrongInRow > 0) status = strings->getText("parent_gate_wrong");
    // The timer comes here four times a second, so the status and the opacities are set only when
    // they differ.
    if (status_->getString() != status) status_->setString(status);
    for (Key& key : keys_) {
        const std::uint8_t opacity = resting ? 90 : 255;
        if (key.button->getOpacity() != opacity) key.button->setOpacity(opacity);
    }
}

bool ParentGate::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    // Tested outside press(), so cancelling works during a rest too.
    if (hitsShown(cancelButton_, point)) {
        close();
        return true;
    }
    for (const Key& key : keys_) {
        if (hitsShown(key.button, point)) {
            // A right answer closes the gate inside press(), so the loop ends at once and no
            // member is used afterwards.
            press(key.name);
            break;
        }
    }
    return true;
}

// Digits past the third are ignored and the entry stays as it is. submit() refreshes by itself and
// may have closed the gate, so "ok" returns before the refresh at the end.
void ParentGate::press(const std::string& key) {
    if (restLeft() > 0) return;   // resting: the pad takes nothing
    if (key == "clear") {
        entry_.clear();
    } else if (key == "ok") {
        submit();
        return;
    } else if (entry_.size() < static_cast<std::size_t>(kMaxDigits)) {
        entry_ += key;
    }
    refresh();
}

void ParentGate::submit() {
    // OK on an empty entry does not count as a wrong answer.
    if (entry_.empty()) return;
    // Compared as text, so every digit must match: 17 × 6 accepts only "102".
    if (entry_ == std::to_string(expected())) {
        wrongInRow = 0;
        // Moved to a local because close() clears action_ and removal from the parent may destroy
        // the gate. Running it last also lets the action open a gate of its own, as `current` is
        // null by then.
        std::function<void()> action = std::move(action_);
        close();
        if (action) action();
        return;
    }
    entry_.clear();
    if (++wrongInRow >= kWrongBeforeRest) {
        // Starts a new count, so after the rest it again takes two wrong answers to cause another.
        wrongInRow = 0;
        restUntil = Clock::monotonicSeconds() + kRestSeconds;
    }
    pickQuestion();
    refresh();
}

void ParentGate::close() {
    if (current == this) current = nullptr;
    action_ = nullptr;
    unschedule("countdown");
    removeFromParent();
}
