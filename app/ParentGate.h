#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
} // namespace engine

// The parent gate of the locked (kiosk) mode. Before an action a child must not take alone —
// quitting, opening a web page, sending a comment — a small dialog over the running scene asks a
// sum written out in words, with four answers to choose from: a grown-up answers at once, a child
// who cannot read yet cannot. The right answer closes the dialog and runs the action; a wrong
// answer, the cancel button or the back key only close it. While it shows, nothing below it hears
// touches or keys, and it makes no sound at all, so nothing hints at the answer.
// Without the kiosk mode guard() runs the action at once and nothing of this shows.
class ParentGate : public engine::Layer {
public:
    // The kiosk mode (--kiosk): whether guarded actions ask first. Off by default.
    static void setRequired(bool required);
    static bool isRequired();

    // Runs `action` now, or — in the kiosk mode — once the gate is passed. The gate shows over
    // the running scene and goes with it, action untaken, if the scene is replaced; while one
    // gate shows, a second guard() does nothing.
    static void guard(std::function<void()> action);

    // The gate on screen, or nullptr.
    static ParentGate* shown();

    static ParentGate* create(std::function<void()> action);
    bool init(std::function<void()> action);
    bool init() override;
    void onExit() override;
    ~ParentGate() override;

    // The question: the two numbers and the answers in the order of their buttons.
    int firstNumber() const { return first_; }
    int secondNumber() const { return second_; }
    const std::vector<int>& answers() const { return answers_; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // The Chinese numeral of 1..99 ("三十七" for 37); "" outside that range.
    static std::string chineseNumber(int n);

private:
    void pickQuestion();
    void close();

    std::function<void()> action_;
    int first_ = 0, second_ = 0;
    std::vector<int> answers_;
    std::vector<engine::Sprite*> answerButtons_;
    engine::Sprite* cancelButton_ = nullptr;
};
