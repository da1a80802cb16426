#include "app/ParentGate.h"

#include <algorithm>
#include <cstdlib>

#include "app/InterfaceLanguage.h"
#include "app/SceneSupport.h"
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
ParentGate* current = nullptr;

// Above everything a scene shows, its own dialogs included.
constexpr int kGateZ = 10000;
constexpr int kAnswers = 4;
constexpr Color4B kInk{74, 52, 38, 255};
constexpr Color4B kSoftInk{140, 109, 90, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// The text with "{a}" and "{b}" replaced.
std::string fill(std::string pattern, const std::string& a, const std::string& b) {
    for (auto [key, value] : {std::pair<const char*, const std::string*>{"{a}", &a}, {"{b}", &b}}) {
        const std::size_t at = pattern.find(key);
        if (at != std::string::npos) pattern.replace(at, 3, *value);
    }
    return pattern;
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
    if (current) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    // During a scene change the gate goes onto the scene that is coming.
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return;
    if (ParentGate* gate = create(std::move(action))) scene->addChild(gate, kGateZ);
}

ParentGate* ParentGate::create(std::function<void()> action) { return createAutoreleased<ParentGate>(std::move(action)); }

ParentGate::~ParentGate() {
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

void ParentGate::pickQuestion() {
    // Two two-digit numbers whose sum stays two-digit.
    first_ = 11 + std::rand() % 39;    // 11..49
    second_ = 11 + std::rand() % 39;
    const int sum = first_ + second_;
    // Three wrong answers close to the right one: off by one, two, nine, ten or eleven.
    std::vector<int> near;
    for (int d : {1, -1, 10, -10, 2, -2, 11, -11, 9, -9}) {
        if (sum + d >= 10 && sum + d <= 99) near.push_back(sum + d);
    }
    for (std::size_t i = near.size(); i > 1; --i) std::swap(near[i - 1], near[std::rand() % i]);
    answers_.assign(near.begin(), near.begin() + (kAnswers - 1));
    answers_.insert(answers_.begin() + std::rand() % kAnswers, sum);
}

bool ParentGate::init() {
    if (!Layer::init()) return false;
    pickQuestion();
    StringTable* strings = StringTable::getInstance();
    const Size win = Director::getInstance()->getWinSize();
    const float cx = win.width * 0.5f, cy = win.height * 0.5f;

    auto* backdrop = Sprite::create("yszc_blackbg.png");
    backdrop->setPosition(cx, cy);
    backdrop->setScale(win.width / 800, win.height / 480);
    addChild(backdrop);

    auto* panel = Sprite::create("yszc_bg.png");
    panel->setPosition(cx, cy);
    panel->setScale(0.46f, 0.62f);   // the privacy dialog's panel, lower: 420 × 310
    addChild(panel);

    auto* title = systemText(strings->getText("parent_gate_title"), 30, kInk);
    title->setPosition(cx, cy + 108);
    addChild(title);
    auto* hint = systemText(strings->getText("parent_gate_hint"), 18, kSoftInk);
    hint->setPosition(cx, cy + 74);
    addChild(hint);
    const std::string asked = fill(strings->getText("parent_gate_question"), InterfaceLanguage::numberWords(first_),
                                   InterfaceLanguage::numberWords(second_));
    auto* question = systemText(asked, 26, kInk);
    question->setPosition(cx, cy + 38);
    addChild(question);

    for (int i = 0; i < kAnswers; ++i) {
        const float x = cx + (i - 1.5f) * 94;
        auto* button = Sprite::create("parent_gate_answer.png");
        button->setPosition(x, cy - 24);
        button->setScale(0.42f);
        addChild(button);
        answerButtons_.push_back(button);
        auto* number = Label::createWithTTF(std::to_string(answers_[static_cast<std::size_t>(i)]),
                                            "fonts/huawenyuanti.ttf", 26);
        number->setTextColor(kWhite);
        number->setPosition(x, cy - 22);   // the pill's face sits a little above its middle
        addChild(number);
    }

    cancelButton_ = Sprite::create("parent_gate_cancel.png");
    cancelButton_->setPosition(cx, cy - 94);
    cancelButton_->setScale(0.45f);
    addChild(cancelButton_);

    // Modal: every touch is the gate's, and the back key only closes it.
    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [](KeyCode, Event* e) { e->stopPropagation(); };
    keys->onKeyReleased = [this](KeyCode code, Event* e) {
        e->stopPropagation();
        if (code == KEY_BACK) close();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    current = this;
    return true;
}

bool ParentGate::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    for (std::size_t i = 0; i < answerButtons_.size(); ++i) {
        if (!hitsShown(answerButtons_[i], point)) continue;
        const bool right = answers_[i] == first_ + second_;
        std::function<void()> action = right ? std::move(action_) : nullptr;
        close();
        if (action) action();
        return true;
    }
    if (hitsShown(cancelButton_, point)) close();
    return true;
}

void ParentGate::close() {
    if (current == this) current = nullptr;
    action_ = nullptr;
    removeFromParent();
}
