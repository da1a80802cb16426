#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/automation/ControlInterpreter.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/Settings.h"
#include "engine/ui/EditBox.h"

#include "../e2e/Json.h"

using namespace engine;

namespace {

class BoxLayer : public Layer {
public:
    static BoxLayer* create() { return createAutoreleased<BoxLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        box = EditBox::create(Size(300, 40), "");
        box->setPosition(400, 240);
        addChild(box);
        return true;
    }
    EditBox* box = nullptr;
};

} // namespace

// Typed text reaches the focused edit box, spaces and all, and the tree shows it.
TEST(ControlInterpreter, TextGoesToTheFocusedEditBox) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.ok());
    auto* layer = BoxLayer::create();
    Scene* scene = Scene::create();
    scene->addChild(layer);
    driver.runScene(scene);
    ControlInterpreter control(driver);

    EXPECT_EQ(control.execute("tap 400 240"), R"({"ok":true,"events":[]})");
    ASSERT_TRUE(layer->box->isEditing());
    EXPECT_EQ(control.execute("text 苹果 and  apple"), R"({"ok":true,"events":[]})");
    EXPECT_EQ(layer->box->getText(), "苹果 and  apple");

    auto tree = testjson::parse(control.execute("tree"));
    ASSERT_TRUE(tree);
    bool found = false;
    for (const auto& n : (*tree)["nodes"].array())
        if (n["type"].string() == "EditBox") found = n["text"].string() == "苹果 and  apple";
    EXPECT_TRUE(found);
}

// run() answers line by line and stops at quit, leaving the rest of the input unread.
TEST(ControlInterpreter, RunStopsAtQuit) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.ok());
    Scene* scene = Scene::create();
    scene->addChild(Layer::create());
    driver.runScene(scene);
    ControlInterpreter control(driver);

    std::istringstream in("frames 2\nset k 3\nbogus\nquit\nframes 1\n");
    std::ostringstream out;
    control.run(in, out);
    EXPECT_TRUE(control.quitRequested());
    EXPECT_EQ(out.str(),
              "{\"ok\":true,\"events\":[]}\n"
              "{\"ok\":true,\"events\":[{\"type\":\"setting\",\"key\":\"k\",\"value\":3}]}\n"
              "{\"ok\":false,\"error\":\"unknown command \\\"bogus\\\"\",\"events\":[]}\n"
              "{\"ok\":true,\"events\":[]}\n");
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "frames 1");
}

// Replies are JSON, so UTF-8, whatever bytes came in: each byte of a bad sequence is answered
// as U+FFFD.
TEST(ControlInterpreter, RepliesAreValidUtf8WhateverTheInput) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.ok());
    Scene* scene = Scene::create();
    scene->addChild(Layer::create());
    driver.runScene(scene);
    ControlInterpreter control(driver);

    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(control.execute("bogus\xFF\xC3"),
              "{\"ok\":false,\"error\":\"unknown command \\\"bogus" + fffd + fffd + "\\\"\",\"events\":[]}");
    EXPECT_EQ(control.execute("set k\xE8\x8B 1"),
              "{\"ok\":true,\"events\":[{\"type\":\"setting\",\"key\":\"k" + fffd + fffd + "\",\"value\":1}]}");
    // Well-formed text passes unchanged, four-byte characters included.
    EXPECT_EQ(control.execute("set \xE8\x8B\xB9\xF0\x9F\x8D\x8E 2"),
              "{\"ok\":true,\"events\":[{\"type\":\"setting\",\"key\":\"\xE8\x8B\xB9\xF0\x9F\x8D\x8E\",\"value\":2}]}");
    // Overlong forms and surrogates are not UTF-8 either.
    EXPECT_EQ(control.execute("bogus\xC0\xAF\xED\xA0\x80"),
              "{\"ok\":false,\"error\":\"unknown command \\\"bogus" + fffd + fffd + fffd + fffd + fffd +
                  "\\\"\",\"events\":[]}");
}

// keydown and keyup press and release a key separately, with a frame after each; key does both.
TEST(ControlInterpreter, KeysCanBeHeldBetweenCommands) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.ok());
    auto* layer = Layer::create();
    Scene* scene = Scene::create();
    scene->addChild(layer);
    driver.runScene(scene);
    std::vector<std::string> heard;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode code, Event*) { heard.push_back("down " + std::to_string(code)); };
    keys->onKeyReleased = [&](KeyCode code, Event*) { heard.push_back("up " + std::to_string(code)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
    ControlInterpreter control(driver);

    EXPECT_EQ(control.execute("keydown 39"), R"({"ok":true,"events":[]})");
    EXPECT_EQ(heard, std::vector<std::string>{"down 39"});
    control.execute("wait 0.5");
    EXPECT_EQ(control.execute("keyup 39"), R"({"ok":true,"events":[]})");
    control.execute("key 32");
    EXPECT_EQ(heard, (std::vector<std::string>{"down 39", "up 39", "down 32", "up 32"}));
}

// A set that would make the settings file too large for the next start to read is refused with
// the reason, and the file on disk still loads.
TEST(ControlInterpreter, SetRefusesToGrowTheSettingsFilePastWhatItsReaderTakes) {
    // A store just under the cap, written as a long run of sets would leave it.
    const std::string dataDir = (std::filesystem::temp_directory_path() /
                                 ("fp-control-cap-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dataDir);
    std::map<std::string, int> values;
    const std::string key(250, 'k');
    for (std::size_t i = 0, bytes = 0; bytes < engine::Settings::kMaxFileBytes - 600; ++i) {
        values[key + std::to_string(i)] = 1;
        bytes += key.size() + std::to_string(i).size() + 3;   // "=1\n"
    }
    std::ofstream(dataDir + "/settings.txt", std::ios::binary) << engine::Settings::format(values);

    std::string reply;
    int taken = 0;
    {
        HeadlessDriver::Options options;
        options.dataDir = dataDir;
        HeadlessDriver driver(options);
        ASSERT_TRUE(driver.ok());
        ASSERT_EQ(driver.settings().size(), values.size());
        Scene* scene = Scene::create();
        scene->addChild(Layer::create());
        driver.runScene(scene);
        ControlInterpreter control(driver);
        for (; taken < 10; ++taken) {
            reply = control.execute("set new" + key + std::to_string(taken) + " 1");
            if (reply.rfind("{\"ok\":false", 0) == 0) break;
        }
    }
    EXPECT_LT(taken, 10) << "every set was taken";
    EXPECT_NE(reply.find("set: the settings file would pass its"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"events\":[]"), std::string::npos) << reply;   // nothing was stored
    engine::Settings reread;
    EXPECT_TRUE(reread.open(dataDir + "/settings.txt"));
    EXPECT_EQ(reread.allIntegers().size(), values.size() + taken);
    std::filesystem::remove_all(dataDir);
}
