// The kiosk mode's parent gate, driven as a --control script would: through taps, keys and the
// node tree. Every guarded action is tried with a wrong answer, the cancel button, the back key
// and the right answer, and without the kiosk mode, where no gate shows at all.
#include <functional>
#include <map>
#include <random>

#include "../shell/ShellTestSupport.h"
#include "app/HostSettings.h"
#include "app/ParentGate.h"
#include "engine/scene/Scene.h"
#include "engine/services/Settings.h"
#include "shell/CommentSence.h"

using namespace engine;
using namespace shelltest;

namespace {

// 1..99 from the gate's Chinese numerals ("三十七" → 37); -1 for anything else.
int parseChineseNumber(const std::string& text) {
    static const std::map<std::string, int> digits = {{"一", 1}, {"二", 2}, {"三", 3}, {"四", 4}, {"五", 5},
                                                      {"六", 6}, {"七", 7}, {"八", 8}, {"九", 9}};
    int value = 0, pending = 0;
    for (std::size_t i = 0; i + 3 <= text.size(); i += 3) {   // each character is three bytes
        const std::string c = text.substr(i, 3);
        if (c == "十") {
            value += (pending ? pending : 1) * 10;
            pending = 0;
        } else if (auto it = digits.find(c); it != digits.end()) {
            pending = it->second;
        } else {
            return -1;
        }
    }
    return text.empty() || text.size() % 3 ? -1 : value + pending;
}

TEST(ParentGate, WritesNumbersAsChineseNumerals) {
    const std::pair<int, const char*> cases[] = {{1, "一"}, {10, "十"}, {11, "十一"}, {20, "二十"},
                                                 {37, "三十七"}, {99, "九十九"}, {0, ""}, {100, ""}};
    for (auto [n, words] : cases) {
        EXPECT_EQ(ParentGate::chineseNumber(n), words) << n;
        if (*words) {
            EXPECT_EQ(parseChineseNumber(words), n);
        }
    }
}

// The gate as the tree shows it.
struct GateOnScreen {
    int product = 0;                       // what the question asks
    std::map<std::string, NodeInfo> keys;  // the pad's labels: "0".."9", "clear", "ok"
    NodeInfo cancel;
    std::string entry;                     // the typed digits, without the blanks
    std::string status;                    // the line under the entry ("" when there is none)
};

std::optional<GateOnScreen> findGate(const HeadlessDriver& driver) {
    StringTable* strings = StringTable::getInstance();
    const std::string& pattern = strings->getText("parent_gate_question");   // "{a}乘以{b}等于多少？"
    const std::string times = pattern.substr(3, pattern.find("{b}") - 3);
    const std::string tail = pattern.substr(pattern.find("{b}") + 3);
    const std::string wrong = strings->getText("parent_gate_wrong");
    const std::string waitHead = strings->getText("parent_gate_wait").substr(0, strings->getText("parent_gate_wait").find("{n}"));
    GateOnScreen gate;
    bool asked = false, cancel = false, entry = false;
    for (const auto& node : driver.tree()) {
        if (!node.visible) continue;
        if (node.picture && *node.picture == "parent_gate_cancel.png") {
            gate.cancel = node;
            cancel = true;
        }
        if (!node.text) continue;
        const std::string& t = *node.text;
        const std::size_t at = t.find(times);
        if (at != std::string::npos && t.size() > tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0) {
            const int a = parseChineseNumber(t.substr(0, at));
            const int b = parseChineseNumber(t.substr(at + times.size(), t.size() - tail.size() - at - times.size()));
            if (a >= 10 && b >= 2) {
                gate.product = a * b;
                asked = true;
            }
        } else if (t.size() == 1 && std::isdigit(static_cast<unsigned char>(t[0]))) {
            gate.keys[t] = node;
        } else if (t == strings->getText("parent_gate_clear")) {
            gate.keys["clear"] = node;
        } else if (t == strings->getText("parent_gate_ok")) {
            gate.keys["ok"] = node;
        } else if (!t.empty() && t.find_first_not_of("0123456789_") == std::string::npos) {
            gate.entry = t.substr(0, t.find('_'));
            entry = true;
        } else if (t == wrong || (!waitHead.empty() && t.rfind(waitHead, 0) == 0)) {
            gate.status = t;
        }
    }
    if (!asked || !cancel || !entry) return std::nullopt;
    return gate;
}

// Types `digits` on the gate's pad and presses OK.
void typeAnswer(HeadlessDriver& driver, const GateOnScreen& gate, const std::string& digits) {
    for (char c : digits) driver.tapNode(gate.keys.at(std::string(1, c)));
    driver.tapNode(gate.keys.at("ok"));
}

// A wrong three-digit answer to the gate's question.
std::string wrongAnswer(const GateOnScreen& gate) { return std::to_string(gate.product == 999 ? 998 : gate.product + 1); }

class ParentGateTest;

// One guarded action: how to get there, how to ask for it, and whether it happened.
struct Guarded {
    const char* name;
    std::function<void(ParentGateTest&)> reach;
    std::function<void(ParentGateTest&)> trigger;
    std::function<bool(const std::vector<RecordedEvent>&)> happened;
};

class ParentGateTest : public ShellTest, public ::testing::WithParamInterface<int> {
public:
    HeadlessDriver& drv() { return driver; }
    AppDelegate& application() { return app; }
    // The menu after the agreement was given once (no dialog), or on a fresh installation.
    void menuAgreed() {
        Settings::getInstance()->setInteger("appUseTime_new", 1);
        startAtMenu();
    }
    void menuFresh() { startAtMenu(); }

protected:
    void TearDown() override {
        ParentGate::setRequired(false);
        ParentGate::forgetWrongAnswers();
        ShellTest::TearDown();
    }
};

void tapPicture(HeadlessDriver& driver, const std::string& picture) {
    auto node = driver.findPicture(picture);
    ASSERT_TRUE(node) << picture;
    driver.tapNode(*node);
}

void tapText(HeadlessDriver& driver, const std::string& key) {
    auto node = driver.findText(StringTable::getInstance()->getText(key));
    ASSERT_TRUE(node) << key;
    driver.tapNode(*node);
}

bool ended(const std::vector<RecordedEvent>& events) { return !ofType(events, "exit").empty(); }

bool opened(const std::vector<RecordedEvent>& events, const std::string& url) {
    auto urls = ofType(events, "url");
    return urls.size() == 1 && *urls[0].text("url") == url;
}

const Guarded kGuarded[] = {
    {"ExitButton", [](ParentGateTest& t) { t.menuAgreed(); },
     [](ParentGateTest& t) { tapPicture(t.drv(), "btn_exit.png"); }, ended},
    {"MenuBackKey", [](ParentGateTest& t) { t.menuAgreed(); }, [](ParentGateTest& t) { t.drv().keyBack(); }, ended},
    {"WindowClose", [](ParentGateTest& t) { t.menuAgreed(); },
     [](ParentGateTest& t) { t.application().applicationCloseRequested(); }, ended},
    {"PrivacyLink", [](ParentGateTest& t) { t.menuFresh(); },
     [](ParentGateTest& t) { tapText(t.drv(), "yszc_title"); },
     [](const std::vector<RecordedEvent>& e) { return opened(e, hosts::privacyPolicyURL()); }},
    {"AgreementLink", [](ParentGateTest& t) { t.menuFresh(); },
     [](ParentGateTest& t) { tapText(t.drv(), "yhxy_title"); },
     [](const std::vector<RecordedEvent>& e) { return opened(e, hosts::userAgreementURL()); }},
    {"RefuseAndLeave",
     [](ParentGateTest& t) {
         t.menuFresh();
         tapPicture(t.drv(), "yszc_btn_cancel.png");
     },
     [](ParentGateTest& t) { tapPicture(t.drv(), "yszc_btn_second_exit.png"); },
     [](const std::vector<RecordedEvent>& e) {
         auto activity = ofType(e, "activity");
         return activity.size() == 1 && !*activity[0].flag("agree");
     }},
    {"CommentCommit",
     [](ParentGateTest& t) {
         ASSERT_TRUE(hosts::setCommentHost("http://127.0.0.1:9"));
         preloadShellPictures();
         t.drv().runScene(CommentSence::createScene());
         t.drv().frames(1);
         tapPicture(t.drv(), "comment_editbox_bg.png");
         t.drv().text("hello");
     },
     [](ParentGateTest& t) { tapPicture(t.drv(), "comment_btn_commit.png"); },
     [](const std::vector<RecordedEvent>& e) { return ofType(e, "http").size() == 1; }},
};

// Triggers the action and expects the gate, silent, with the action not taken.
GateOnScreen askGate(ParentGateTest& t, const Guarded& g) {
    HeadlessDriver& driver = t.drv();
    driver.takeEvents();
    g.trigger(t);
    auto gate = findGate(driver);
    auto events = driver.takeEvents();
    EXPECT_TRUE(gate) << "no gate after the trigger";
    EXPECT_FALSE(g.happened(events)) << "acted before the gate was passed";
    EXPECT_TRUE(ofType(events, "effect.play").empty()) << "the gate makes no sound";
    if (!gate) return {};
    EXPECT_EQ(gate->keys.size(), 12u) << "ten digits, clear and OK";
    EXPECT_GE(gate->product, 100);
    EXPECT_LE(gate->product, 999);
    EXPECT_EQ(gate->entry, "");
    return *gate;
}

TEST_P(ParentGateTest, AsksFirstAndActsOnlyOnTheRightAnswer) {
    const Guarded& g = kGuarded[GetParam()];
    SCOPED_TRACE(g.name);
    ParentGate::setRequired(true);
    g.reach(*this);
    ASSERT_FALSE(HasFatalFailure());

    // A wrong answer asks another question and nothing happens; cancel and the back key close
    // the gate, and nothing happens either.
    GateOnScreen gate = askGate(*this, g);
    ASSERT_EQ(gate.keys.size(), 12u);
    typeAnswer(driver, gate, wrongAnswer(gate));
    auto events = driver.takeEvents();
    auto again = findGate(driver);
    ASSERT_TRUE(again) << "a wrong answer keeps the gate";
    EXPECT_EQ(again->entry, "") << "and clears what was typed";
    EXPECT_EQ(again->status, StringTable::getInstance()->getText("parent_gate_wrong"));
    EXPECT_FALSE(g.happened(events));
    EXPECT_TRUE(ofType(events, "effect.play").empty());
    driver.tapNode(again->cancel);
    driver.takeEvents();

    gate = askGate(*this, g);
    driver.tapNode(gate.keys.at("4"));
    driver.tapNode(gate.cancel);
    events = driver.takeEvents();
    EXPECT_FALSE(findGate(driver)) << "cancel closes the gate";
    EXPECT_FALSE(g.happened(events));

    gate = askGate(*this, g);
    // While it shows, the gate is the only thing that hears: taps beside it (where the menu has
    // its sound button and the comment scene its back picture) and the back key, which closes
    // it, reach nothing below.
    driver.tap(48, 432);
    driver.tap(744, 432);
    EXPECT_TRUE(findGate(driver));
    driver.keyBack();
    events = driver.takeEvents();
    EXPECT_FALSE(findGate(driver)) << "the back key closes the gate";
    EXPECT_FALSE(g.happened(events));
    for (const char* type : {"effect.play", "music.stop", "scene"}) EXPECT_TRUE(ofType(events, type).empty()) << type;

    // The right answer: the action runs as it does without the gate.
    // The right answer, after a slip put right with the clear key: the action runs as it does
    // without the gate.
    gate = askGate(*this, g);
    driver.tapNode(gate.keys.at("7"));
    driver.tapNode(gate.keys.at("clear"));
    typeAnswer(driver, gate, std::to_string(gate.product));
    events = driver.takeEvents();
    EXPECT_FALSE(findGate(driver));
    EXPECT_TRUE(g.happened(events));
}

TEST_P(ParentGateTest, WithoutTheKioskModeActsAtOnce) {
    const Guarded& g = kGuarded[GetParam()];
    SCOPED_TRACE(g.name);
    g.reach(*this);
    ASSERT_FALSE(HasFatalFailure());
    driver.takeEvents();
    g.trigger(*this);
    EXPECT_FALSE(findGate(driver));
    EXPECT_EQ(nodesShowing(driver, "parent_gate_answer.png").size(), 0u);
    EXPECT_TRUE(g.happened(driver.takeEvents()));
}

INSTANTIATE_TEST_SUITE_P(Actions, ParentGateTest, ::testing::Range(0, static_cast<int>(std::size(kGuarded))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kGuarded[info.param].name); });

} // namespace

namespace {

// A small off-screen picture: the random script runs many thousand frames.
HeadlessDriver::Options smallPicture() {
    HeadlessDriver::Options options;
    options.width = 160;
    options.height = 96;
    return options;
}

// A gate asked over an empty scene, as the parent corner's button asks it (in every mode).
class ParentGateAsked : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(driver.ok());
        preloadShellPictures();
        driver.runScene(Scene::create());
        driver.frames(1);
    }
    void TearDown() override { ParentGate::forgetWrongAnswers(); }
    void ask() {
        ParentGate::ask([this] { ++passed; });
        driver.frames(1);
    }
    HeadlessDriver driver{smallPicture()};
    int passed = 0;
};

TEST_F(ParentGateAsked, RestsThirtySecondsAfterTwoWrongAnswersEvenWhenAskedAgain) {
    ask();
    auto gate = findGate(driver);
    ASSERT_TRUE(gate);
    typeAnswer(driver, *gate, wrongAnswer(*gate));
    gate = findGate(driver);
    ASSERT_TRUE(gate);
    typeAnswer(driver, *gate, wrongAnswer(*gate));

    // Resting: a countdown, and the pad takes nothing, not even the right answer.
    gate = findGate(driver);
    ASSERT_TRUE(gate);
    EXPECT_NE(gate->status.find("30"), std::string::npos) << gate->status;
    typeAnswer(driver, *gate, std::to_string(gate->product));
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(findGate(driver)->entry, "");

    // Closing and asking again does not cut the rest short; the countdown runs down.
    driver.tapNode(gate->cancel);
    driver.wait(20);
    ask();
    gate = findGate(driver);
    ASSERT_TRUE(gate);
    EXPECT_NE(gate->status.find("10"), std::string::npos) << gate->status;
    typeAnswer(driver, *gate, std::to_string(gate->product));
    EXPECT_EQ(passed, 0);

    driver.wait(10.5);
    gate = findGate(driver);
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->status, "") << "the countdown is gone";
    typeAnswer(driver, *gate, std::to_string(gate->product));
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(findGate(driver));
}

TEST_F(ParentGateAsked, ADigitPastTheThirdIsIgnoredAndAnEmptyEntryIsNoAnswer) {
    ask();
    auto gate = findGate(driver);
    ASSERT_TRUE(gate);
    driver.tapNode(gate->keys.at("ok"));
    EXPECT_EQ(findGate(driver)->status, "") << "OK on nothing typed counts as no answer";
    const std::string right = std::to_string(gate->product);
    for (char c : right + "5") driver.tapNode(gate->keys.at(std::string(1, c)));
    EXPECT_EQ(findGate(driver)->entry, right);
    driver.tapNode(gate->keys.at("ok"));
    EXPECT_EQ(passed, 1);
}

// A script tapping the gate's buttons at random, ten taps a second (faster than any child), for a
// minute at a time, asking again at once whenever it hits cancel: it must get through less than
// once in a hundred minutes. The rests after wrong answers are what hold it back: it gets to give
// no more than a handful of answers a minute, each a random number. The random sources are
// seeded, so the figures are the same on every run.
TEST_F(ParentGateAsked, RandomTappingGetsThroughLessThanOnceInAHundredMinutes) {
    constexpr int kMinutes = 200;
    constexpr int kTapsPerMinute = 600;
    constexpr int kFramesPerTap = 4;   // the tap's own frame and three more: 0.1 s
    std::srand(20261225);
    std::mt19937 dice(7);
    int minutesThrough = 0, mostAnswers = 0;
    for (int minute = 0; minute < kMinutes; ++minute) {
        ParentGate::forgetWrongAnswers();
        passed = 0;
        int answers = 0;
        std::vector<Vec2> buttons;
        std::pair<int, int> asked;
        for (int tap = 0; tap < kTapsPerMinute && !passed; ++tap) {
            if (!ParentGate::shown()) {
                ask();
                auto gate = findGate(driver);
                ASSERT_TRUE(gate);
                buttons = {centre(gate->cancel)};
                for (const auto& [name, node] : gate->keys) buttons.push_back(centre(node));
                asked = {ParentGate::shown()->firstNumber(), ParentGate::shown()->secondNumber()};
            }
            const Vec2 at = buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(dice)];
            driver.tap(at.x, at.y);
            if (ParentGate* gate = ParentGate::shown()) {
                const std::pair<int, int> now{gate->firstNumber(), gate->secondNumber()};
                if (now != asked) ++answers;   // a wrong answer brings a new question
                asked = now;
            }
            driver.frames(kFramesPerTap - 1);
        }
        if (passed) ++minutesThrough;
        mostAnswers = std::max(mostAnswers, answers + passed);
        if (ParentGate* gate = ParentGate::shown()) gate->removeFromParent();
        driver.frames(1);
    }
    RecordProperty("minutes_through", minutesThrough);
    RecordProperty("most_answers_in_a_minute", mostAnswers);
    EXPECT_LE(mostAnswers, 6);
    EXPECT_LT(minutesThrough * 100, kMinutes) << minutesThrough << " of " << kMinutes << " minutes got through";
}

} // namespace
