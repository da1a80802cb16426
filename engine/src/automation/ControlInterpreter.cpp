/*
 * Runs one command line against the driver and answers with a JSON object: ok, then the error or
 * the command's own fields, then the events recorded since the previous reply. Words registered
 * with addCommand are looked up first, and other lines go through ControlCommand::parse and a
 * switch of driver calls. run repeats reading, executing and flushing until a quit, a stop request
 * or the end of the input.
 */
#include "engine/automation/ControlInterpreter.h"

#include <istream>
#include <map>
#include <ostream>
#include <sstream>

#include "engine/automation/ControlCommand.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/EventLog.h"

namespace engine {

namespace {

std::string jsonBool(bool b) { return b ? "true" : "false"; }

std::string jsonOptional(const std::optional<std::string>& s) { return s ? jsonQuote(*s) : "null"; }

std::string nodeJson(const NodeInfo& n) {
    std::string out = "{\"id\":" + std::to_string(n.id);
    // A negative parent marks the root of the tree and is written as null.
    out += ",\"parent\":" + (n.parent < 0 ? std::string("null") : std::to_string(n.parent));
    out += ",\"type\":" + jsonQuote(n.type);
    out += ",\"tag\":" + std::to_string(n.tag);
    out += ",\"picture\":" + jsonOptional(n.picture);
    out += ",\"text\":" + jsonOptional(n.text);
    out += ",\"x\":" + jsonNumber(n.x) + ",\"y\":" + jsonNumber(n.y);
    // The box is two corners, minimum then maximum, not a corner and a size: a 20 by 10 box at (5,
    // 5) gives 5, 5, 25, 15.
    out += ",\"box\":[" + jsonNumber(n.box.getMinX()) + "," + jsonNumber(n.box.getMinY()) + "," +
           jsonNumber(n.box.getMaxX()) + "," + jsonNumber(n.box.getMaxY()) + "]";
    out += ",\"visible\":" + jsonBool(n.visible);
    out += ",\"z\":" + std::to_string(n.z);
    out += ",\"scaleX\":" + jsonNumber(n.scaleX) + ",\"scaleY\":" + jsonNumber(n.scaleY);
    out += ",\"rotation\":" + jsonNumber(n.rotation);
    out += "}";
    return out;
}

// The map is built on first use, so commands can be registered even while other static objects are
// being constructed. All interpreters share it.
std::map<std::string, ControlInterpreter::AppCommand>& appCommands() {
    static std::map<std::string, ControlInterpreter::AppCommand> commands;
    return commands;
}

} // namespace

// A second registration under the same name replaces the first, and a built-in name is shadowed,
// since execute looks here before it parses.
void ControlInterpreter::addCommand(const std::string& name, AppCommand command) { appCommands()[name] = std::move(command); }

std::string ControlInterpreter::execute(std::string_view line) {
    std::string error;
    std::string fields;   // ,"name":value pairs of a successful reply
    std::optional<ControlCommand> cmd;
    std::vector<std::string> words;
    {
        std::istringstream in{std::string(line)};
        for (std::string word; in >> word;) words.push_back(word);
    }
    // An empty line skips the lookup and goes on to parse, which reports it as an empty command.
    auto app = words.empty() ? appCommands().end() : appCommands().find(words.front());
    if (app != appCommands().end()) {
        words.erase(words.begin());
        // A handler signals failure by filling error, and its result is then dropped. On success
        // the result is pasted straight after "ok":true, so unless empty it has to begin with a
        // comma.
        if (driver_.ended()) error = "the application has ended; only scene, tree, settings, shot and quit answer";
        else fields = app->second(words, error);
    } else {
        cmd = ControlCommand::parse(line, error);
    }

    if (cmd && driver_.ended() && !cmd->isQuery()) {
        error = "the application has ended; only scene, tree, settings, shot and quit answer";
        // Clearing the command skips the switch below, yet the reply is still built and still
        // carries the events.
        cmd.reset();
    }
    if (cmd) {
        using Kind = ControlCommand::Kind;
        const Vec2 p = cmd->point;
        switch (cmd->kind) {
        case Kind::Tap: driver_.tap(p.x, p.y); break;
        case Kind::Down: driver_.down(p.x, p.y); break;
        case Kind::Move: driver_.move(p.x, p.y); break;
        case Kind::Up: driver_.up(p.x, p.y); break;
        case Kind::Cancel: driver_.cancel(p.x, p.y); break;
        case Kind::Key: driver_.key(cmd->number); break;
        case Kind::KeyDown: driver_.keyDown(cmd->number); break;
        case Kind::KeyUp: driver_.keyUp(cmd->number); break;
        case Kind::Text: driver_.text(cmd->text); break;
        case Kind::Wait: driver_.wait(cmd->seconds); break;
        case Kind::Frames: driver_.frames(cmd->number); break;
        case Kind::Scene:
            fields = ",\"scene\":" + jsonQuote(driver_.sceneName()) +
                     ",\"transition\":" + jsonBool(driver_.inTransition());
            break;
        case Kind::Tree: {
            fields = ",\"scene\":" + jsonQuote(driver_.sceneName()) + ",\"nodes\":[";
            bool first = true;
            for (const NodeInfo& n : driver_.tree()) {
                if (!first) fields += ",";
                first = false;
                fields += nodeJson(n);
            }
            fields += "]";
            break;
        }
        case Kind::Settings: {
            fields = ",\"settings\":{";
            bool first = true;
            for (const auto& [key, value] : driver_.settings()) {
                if (!first) fields += ",";
                first = false;
                fields += jsonQuote(key) + ":" + std::to_string(value);
            }
            fields += "}";
            break;
        }
        case Kind::Set:
            if (!driver_.setSetting(cmd->text, cmd->number)) error = "set: " + driver_.settingsError();
            break;
        case Kind::Shot:
            if (!driver_.screenshot(cmd->text)) error = "shot: could not write " + cmd->text;
            break;
        // This only sets the flag: quit gets its reply like any other command, and run stops
        // before reading another line.
        case Kind::Quit: quit_ = true; break;
        }
    }

    // Taken after the command has run, so the reply shows what the command caused. Failed commands
    // drain the log too, or their events would turn up in the next reply.
    std::string events = "[";
    bool first = true;
    for (const RecordedEvent& e : driver_.takeEvents()) {
        if (!first) events += ",";
        first = false;
        events += e.toJson();
    }
    events += "]";

    if (!error.empty()) return "{\"ok\":false,\"error\":" + jsonQuote(error) + ",\"events\":" + events + "}";
    return "{\"ok\":true" + fields + ",\"events\":" + events + "}";
}

void ControlInterpreter::run(std::istream& in, std::ostream& out) {
    std::string line;
    // The flags are tested before getline, so after a quit the loop does not block waiting for one
    // more line.
    while (!quit_ && !HeadlessDriver::stopRequested() && std::getline(in, line)) {
        out << execute(line) << '\n';
        // A client that waits for each reply before sending its next command would hang if the
        // reply stayed in the buffer.
        out.flush();
    }
}

} // namespace engine
