#pragma once

// A --control run of the real fruitplay binary with its own temporary data directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Json.h"

namespace e2e {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fp-e2e-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// One --control run of the binary with its own data directory.
class Session {
public:
    // `environment` as ChildProcess takes it ("NAME=VALUE" sets, "NAME" removes).
    explicit Session(std::vector<std::string> extraArgs = {}, std::vector<std::string> environment = {}) {
        std::vector<std::string> args = {"--headless", "--control", "--data", dir.file("data")};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        process = std::make_unique<ChildProcess>(FRUITPLAY_BINARY, args, dir.file("stderr.txt"), environment);
    }

    // Sends one command and parses its one reply line; a failed test when there is none or
    // it is not JSON.
    testjson::Value ask(const std::string& command) {
        EXPECT_TRUE(process->send(command)) << command;
        auto line = process->readLine();
        if (!line) {
            ADD_FAILURE() << "no reply to \"" << command << "\"; stderr:\n" << process->stderrText();
            return {};
        }
        auto reply = testjson::parse(*line);
        if (!reply) {
            ADD_FAILURE() << "reply to \"" << command << "\" is not one JSON object: " << *line;
            return {};
        }
        EXPECT_TRUE((*reply)["ok"].isBool() && (*reply)["events"].isArray()) << *line;
        return *reply;
    }

    // Lets time pass until `name` runs with no transition running; the events seen on the way.
    std::vector<testjson::Value> waitForScene(const std::string& name) {
        std::vector<testjson::Value> events;
        for (int i = 0; i < 120; ++i) {
            auto r = ask("wait 0.25");
            for (const auto& e : r["events"].array()) events.push_back(e);
            auto s = ask("scene");
            for (const auto& e : s["events"].array()) events.push_back(e);
            if (s["scene"].string() == name && !s["transition"].boolean()) return events;
        }
        ADD_FAILURE() << "the scene " << name << " never came";
        return events;
    }

    TempDir dir;
    std::unique_ptr<ChildProcess> process;
};

// The first event of `type` whose `key` is `value`, or null.
inline testjson::Value findEvent(const std::vector<testjson::Value>& events, const std::string& type,
                                 const std::string& key, const std::string& value) {
    for (const auto& e : events) {
        if (e["type"].string() == type && e[key].string() == value) return e;
    }
    return {};
}

inline std::vector<testjson::Value> eventsOf(const testjson::Value& reply) { return reply["events"].array(); }

inline std::string tapCentre(const testjson::Value& node) {
    const auto& b = node["box"].array();
    double x = (b[0].number() + b[2].number()) / 2, y = (b[1].number() + b[3].number()) / 2;
    return "tap " + std::to_string(x) + " " + std::to_string(y);
}

} // namespace e2e
