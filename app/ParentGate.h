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

// The parent gate. Before an action a child must not take alone — the parent corner, quitting in
// the kiosk mode, opening a web page, sending a comment — a small dialog over the running scene
// asks a product written out in words ("十七乘以六等于多少？", always a three-digit answer) to be
// typed on a number pad. A grown-up answers at once; a child can neither read nor work it out,
// and guessing is slow: a wrong answer clears the entry and asks another question, and after two
// wrong answers in a row the pad rests for 30 seconds (a countdown shows), even if the gate is
// closed and asked again. The right answer closes the dialog and runs the action; the cancel
// button or the back key only close it. While it shows, nothing below it hears touches or keys,
// and it makes no sound at all, so nothing hints at the answer.
class ParentGate : public engine::Layer {
public:
    // The kiosk mode (--kiosk): whether guard()ed actions ask first. Off by default.
    static void setRequired(bool required);
    static bool isRequired();

    // Runs `action` now, or — in the kiosk mode — once the gate is passed. The gate shows over
    // the running scene and goes with it, action untaken, if the scene is replaced; while one
    // gate shows, a second guard() does nothing.
    static void guard(std::function<void()> action);
    // As guard(), but asks in every mode (the parent corner).
    static void ask(std::function<void()> action);

    // The gate on screen, or nullptr.
    static ParentGate* shown();

    // How long the pad rests after two wrong answers in a row, in seconds of the program clock.
    static constexpr double kRestSeconds = 30;
    static constexpr int kWrongBeforeRest = 2;
    static constexpr int kMaxDigits = 3;
    // Seconds left of the rest (0 when the pad takes answers).
    static double restLeft();
    // Forgets wrong answers and any rest (a new run of the program starts this way).
    static void forgetWrongAnswers();

    static ParentGate* create(std::function<void()> action);
    bool init(std::function<void()> action);
    bool init() override;
    void onExit() override;
    ~ParentGate() override;

    // The question: the two numbers, their product and what is typed so far.
    int firstNumber() const { return first_; }
    int secondNumber() const { return second_; }
    int expected() const { return first_ * second_; }
    const std::string& entry() const { return entry_; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // Closes the gate, its action untaken (the cancel button, the back key).
    void close();

    // The Chinese numeral of 1..99 ("三十七" for 37); "" outside that range.
    static std::string chineseNumber(int n);
    // The question's text for a × b, from the string table's pattern.
    static std::string questionText(int a, int b);

private:
    void pickQuestion();
    void press(const std::string& key);
    void submit();
    void refresh();

    std::function<void()> action_;
    int first_ = 0, second_ = 0;
    std::string entry_;
    struct Key {
        std::string name;   // "0".."9", "clear", "ok"
        engine::Sprite* button = nullptr;
        engine::Label* label = nullptr;
    };
    std::vector<Key> keys_;
    engine::Label* question_ = nullptr;
    engine::Label* entryLabel_ = nullptr;
    engine::Label* status_ = nullptr;
    engine::Sprite* cancelButton_ = nullptr;
};
