// The kiosk mode's parent gate, driven as a --control script would: through taps, keys and the
// node tree. Every guarded action is tried with a wrong answer, the cancel button, the back key
// and the right answer, and without the kiosk mode, where no gate shows at all.
#include <functional>
#include <map>

#include "../shell/ShellTestSupport.h"
#include "app/HostSettings.h"
#include "app/ParentGate.h"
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
    int sum = 0;
    std::vector<NodeInfo> answers;   // the number labels on the answer buttons
    NodeInfo cancel;
};

std::optional<GateOnScreen> findGate(const HeadlessDriver& driver) {
    const std::string& pattern = StringTable::getInstance()->getText("parent_gate_question");   // "{a}加{b}等于多少？"
    const std::string plus = pattern.substr(3, pattern.find("{b}") - 3);
    const std::string tail = pattern.substr(pattern.find("{b}") + 3);
    GateOnScreen gate;
    bool asked = false, cancel = false;
    for (const auto& node : driver.tree()) {
        if (!node.visible) continue;
        if (node.picture && *node.picture == "parent_gate_cancel.png") {
            gate.cancel = node;
            cancel = true;
        }
        if (!node.text) continue;
        const std::string& t = *node.text;
        const std::size_t at = t.find(plus);
        if (at != std::string::npos && t.size() > tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0) {
            const int a = parseChineseNumber(t.substr(0, at));
            const int b = parseChineseNumber(t.substr(at + plus.size(), t.size() - tail.size() - at - plus.size()));
            if (a >= 10 && b >= 10) {
                gate.sum = a + b;
                asked = true;
            }
        } else if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos) {
            gate.answers.push_back(node);
        }
    }
    if (!asked || !cancel) return std::nullopt;
    return gate;
}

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
    EXPECT_EQ(gate->answers.size(), 4u);
    EXPECT_EQ(std::count_if(gate->answers.begin(), gate->answers.end(),
                            [&](const NodeInfo& n) { return *n.text == std::to_string(gate->sum); }),
              1);
    return *gate;
}

TEST_P(ParentGateTest, AsksFirstAndActsOnlyOnTheRightAnswer) {
    const Guarded& g = kGuarded[GetParam()];
    SCOPED_TRACE(g.name);
    ParentGate::setRequired(true);
    g.reach(*this);
    ASSERT_FALSE(HasFatalFailure());

    // A wrong answer closes the gate and nothing happens; so do cancel and the back key.
    GateOnScreen gate = askGate(*this, g);
    ASSERT_EQ(gate.answers.size(), 4u);
    for (const auto& answer : gate.answers) {
        if (*answer.text == std::to_string(gate.sum)) continue;
        driver.tapNode(answer);
        break;
    }
    auto events = driver.takeEvents();
    EXPECT_FALSE(findGate(driver)) << "a wrong answer closes the gate";
    EXPECT_FALSE(g.happened(events));
    EXPECT_TRUE(ofType(events, "effect.play").empty());

    gate = askGate(*this, g);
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
    gate = askGate(*this, g);
    for (const auto& answer : gate.answers) {
        if (*answer.text == std::to_string(gate.sum)) driver.tapNode(answer);
    }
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
