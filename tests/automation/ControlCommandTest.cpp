/*
 * Fixes the text form of the automation commands by passing single lines to ControlCommand::parse,
 * with no driver or scene running. A good line yields a command whose fields are compared one by
 * one; a bad line yields nothing and leaves a reason in the error argument. The accepted and
 * refused lines are chosen in pairs around the limits, so changing a limit in the parser means
 * changing both tables. The last test sorts the commands into queries and the rest.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/automation/ControlCommand.h"

using engine::ControlCommand;
using Kind = ControlCommand::Kind;

TEST(ControlCommand, ParsesEveryCommand) {
    // The expected value of every field. Those a command doesn't use are listed as 0 or empty, so
    // a number that lands in the wrong field fails the case.
    struct Case {
        std::string line;
        Kind kind;
        float x, y;
        int number;
        double seconds;
        std::string text;
    };
    // Blanks and tabs around the numbers and a final carriage return are dropped. "text" loses
    // just the one blank after the word, so "text  two spaces kept " keeps a leading and a
    // trailing space, while "shot" trims the end of its path but keeps the blank inside.
    const Case cases[] = {
        {"tap 400 240", Kind::Tap, 400, 240, 0, 0, ""},
        {"  tap\t0.5   479.25 \r", Kind::Tap, 0.5f, 479.25f, 0, 0, ""},
        {"tap 800 480", Kind::Tap, 800, 480, 0, 0, ""},
        {"down 1 2", Kind::Down, 1, 2, 0, 0, ""},
        {"move 3 4", Kind::Move, 3, 4, 0, 0, ""},
        {"up 5 6", Kind::Up, 5, 6, 0, 0, ""},
        {"cancel 7 8", Kind::Cancel, 7, 8, 0, 0, ""},
        {"key back", Kind::Key, 0, 0, 6, 0, ""},
        {"key 27", Kind::Key, 0, 0, 27, 0, ""},
        {"keydown 39", Kind::KeyDown, 0, 0, 39, 0, ""},
        {"keyup 39", Kind::KeyUp, 0, 0, 39, 0, ""},
        {"keyup back", Kind::KeyUp, 0, 0, 6, 0, ""},
        {"text hello world", Kind::Text, 0, 0, 0, 0, "hello world"},
        {"text  two spaces kept ", Kind::Text, 0, 0, 0, 0, " two spaces kept "},
        {"text 苹果 apple\r", Kind::Text, 0, 0, 0, 0, "苹果 apple"},
        {"wait 1.5", Kind::Wait, 0, 0, 0, 1.5, ""},
        {"wait 0", Kind::Wait, 0, 0, 0, 0, ""},
        {"frames 40", Kind::Frames, 0, 0, 40, 0, ""},
        {"scene", Kind::Scene, 0, 0, 0, 0, ""},
        {"tree", Kind::Tree, 0, 0, 0, 0, ""},
        {"settings", Kind::Settings, 0, 0, 0, 0, ""},
        {"set savedItemNo -3", Kind::Set, 0, 0, -3, 0, "savedItemNo"},
        {"set " + std::string(256, 'k') + " 1", Kind::Set, 0, 0, 1, 0, std::string(256, 'k')},
        {"shot /tmp/a b.png ", Kind::Shot, 0, 0, 0, 0, "/tmp/a b.png"},
        {"quit", Kind::Quit, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        auto cmd = ControlCommand::parse(c.line, error);
        // Fatal, because the lines below dereference cmd.
        ASSERT_TRUE(cmd) << c.line << ": " << error;
        EXPECT_EQ(cmd->kind, c.kind) << c.line;
        EXPECT_FLOAT_EQ(cmd->point.x, c.x) << c.line;
        EXPECT_FLOAT_EQ(cmd->point.y, c.y) << c.line;
        EXPECT_EQ(cmd->number, c.number) << c.line;
        EXPECT_DOUBLE_EQ(cmd->seconds, c.seconds) << c.line;
        EXPECT_EQ(cmd->text, c.text) << c.line;
    }
}

TEST(ControlCommand, RefusesMalformedLines) {
    // Many entries lie just past an accepted value: x 801 against 800, y 480.5 against 480. Others
    // hold numbers that only begin well ("1e"), a fraction where a whole number is due, a value
    // too big for int, or a word too many. Command words are case-sensitive, hence "TAP".
    const char* lines[] = {
        "", "   ", "\r", "TAP 1 1", "bogus", "tap", "tap 1", "tap 1 2 3", "tap x 2", "tap 1e 2", "tap nan 1",
        "tap inf 1", "tap -1 10", "tap 801 10", "tap 10 480.5", "key", "key home", "key -1", "key 1 2", "key 1.5",
        "keydown", "keydown -3", "keyup left", "keyup 1 2",
        "text", "text ", "wait", "wait -0.1", "wait 3601", "wait soon", "frames", "frames -1", "frames 2.5",
        "frames 144001", "frames 99999999999", "set", "set k", "set k 1.5", "set k 99999999999", "set k 1 2",
        "shot", "shot   ", "scene now", "tree 1", "settings all", "quit now",
    };
    std::vector<std::string> all(std::begin(lines), std::end(lines));
    all.push_back("set " + std::string(257, 'k') + " 1");   // a key longer than any the program has
    for (const std::string& line : all) {
        // Fresh for each line, so a reason left by the previous one can't satisfy the check.
        std::string error;
        EXPECT_FALSE(ControlCommand::parse(line, error)) << '"' << line << '"';
        EXPECT_FALSE(error.empty()) << '"' << line << '"';
        // The reason has to stay on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(ControlCommand, OnlyLookingCommandsAreQueries) {
    // Lines added to either list must be well formed, since the result is dereferenced at once.
    // "quit" counts as a query, while "wait" and "frames" do not.
    for (const char* line : {"scene", "tree", "settings", "shot x.png", "quit"}) {
        std::string error;
        EXPECT_TRUE(ControlCommand::parse(line, error)->isQuery()) << line;
    }
    for (const char* line : {"tap 1 1", "down 1 1", "move 1 1", "up 1 1", "cancel 1 1", "key back", "keydown 32", "keyup 32", "text a",
                             "wait 1", "frames 1", "set a 1"}) {
        std::string error;
        EXPECT_FALSE(ControlCommand::parse(line, error)->isQuery()) << line;
    }
}
