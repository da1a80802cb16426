// The interface language as a family's machine chooses it: from the locale, or --lang. Chinese
// runs look exactly alike whatever says Chinese; English runs show English texts and pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Session.h"

namespace e2e {
namespace {

constexpr const char* kChineseTitle = "隐私政策和用户协议";
constexpr const char* kEnglishTitle = "Privacy and terms";

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

testjson::Value nodeWith(const testjson::Value& tree, const std::string& field, const std::string& value) {
    for (const auto& n : tree["nodes"].array())
        if (n[field].string() == value && n["visible"].boolean()) return n;
    return {};
}

bool showsText(const testjson::Value& tree, const std::string& text) { return !nodeWith(tree, "text", text).isNull(); }

struct Start {
    const char* what;
    std::vector<std::string> environment;
    std::vector<std::string> args;
    bool english;
};

TEST(Language, TheLocaleOrLangChoosesAndChineseRunsLookTheSameAsWithNoLocale) {
    const Start starts[] = {
        {"no locale", {}, {}, false},
        {"zh_CN", {"LANG=zh_CN.UTF-8"}, {}, false},
        {"C", {"LANG=C.UTF-8"}, {}, false},
        {"LC_ALL wins over LANG", {"LANG=en_US.UTF-8", "LC_ALL=zh_TW.UTF-8"}, {}, false},
        {"--lang zh wins over the locale", {"LANG=en_US.UTF-8"}, {"--lang", "zh"}, false},
        {"en_US", {"LANG=en_US.UTF-8"}, {}, true},
        {"de_DE", {"LC_MESSAGES=de_DE.UTF-8"}, {}, true},
        {"--lang en", {"LANG=zh_CN.UTF-8"}, {"--lang=en"}, true},
    };
    std::string chineseShot, englishShot;
    for (const Start& s : starts) {
        SCOPED_TRACE(s.what);
        Session session(s.args, s.environment);
        session.waitForScene("MenuSence");
        auto tree = session.ask("tree");
        EXPECT_TRUE(showsText(tree, s.english ? kEnglishTitle : kChineseTitle));
        EXPECT_FALSE(showsText(tree, s.english ? kChineseTitle : kEnglishTitle));
        const std::string shot = session.dir.file("menu.png");
        ASSERT_TRUE(session.ask("shot " + shot)["ok"].boolean());
        std::string& same = s.english ? englishShot : chineseShot;
        if (same.empty()) same = fileBytes(shot);
        else EXPECT_TRUE(fileBytes(shot) == same) << "the picture differs from the first run of its language";
    }
    EXPECT_FALSE(chineseShot.empty());
    EXPECT_NE(chineseShot, englishShot);
}

// Opens the comment scene from the menu (after agreeing to the first dialog) and takes its picture.
std::string commentScenePicture(Session& session) {
    session.ask(tapCentre(nodeWith(session.ask("tree"), "picture", "comment_showbtn.png")));
    session.waitForScene("CommentSence");
    const std::string shot = session.dir.file("comment.png");
    EXPECT_TRUE(session.ask("shot " + shot)["ok"].boolean());
    EXPECT_FALSE(nodeWith(session.ask("tree"), "picture", "comment_btn_commit.png").isNull());
    return fileBytes(shot);
}

TEST(Language, InEnglishTheParentGateAndTheCommentSceneAreEnglish) {
    Session english({"--kiosk"}, {"LANG=en_US.UTF-8"});
    english.waitForScene("MenuSence");
    english.ask(tapCentre(nodeWith(english.ask("tree"), "picture", "yszc_btn_ok.png")));
    english.ask("wait 0.5");

    // The gate before quitting asks in English words.
    english.ask(tapCentre(nodeWith(english.ask("tree"), "picture", "btn_exit.png")));
    auto tree = english.ask("tree");
    bool asked = false;
    for (const auto& n : tree["nodes"].array()) {
        const std::string t = n["text"].string();
        if (n["visible"].boolean() && t.rfind("What is ", 0) == 0 && t.back() == '?') asked = true;
    }
    EXPECT_TRUE(asked) << "no English question in the gate";
    EXPECT_TRUE(showsText(tree, "For grown-ups"));
    english.ask("key back");

    // The comment scene: its title, box text and buttons are pictures and a placeholder, so its
    // picture is held against the Chinese one.
    Session chinese({"--kiosk"}, {"LANG=zh_CN.UTF-8"});
    chinese.waitForScene("MenuSence");
    chinese.ask(tapCentre(nodeWith(chinese.ask("tree"), "picture", "yszc_btn_ok.png")));
    chinese.ask("wait 0.5");
    EXPECT_NE(commentScenePicture(english), commentScenePicture(chinese));
}

} // namespace
} // namespace e2e
