#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class HeadlessDriver;

// The --control front: turns one command line into one reply, a JSON object on one line:
// {"ok":true,<fields of the command>,"events":[...]} or {"ok":false,"error":"...","events":[...]},
// where `events` is everything recorded since the previous reply. All the work is the driver's.
// Once the application has ended only the queries (scene, tree, settings, shot) and quit answer;
// every other command gets an error.
class ControlInterpreter {
public:
    explicit ControlInterpreter(HeadlessDriver& driver) : driver_(driver) {}

    // Runs one line (without its line break) and returns the reply (without a line break).
    std::string execute(std::string_view line);
    // True once `quit` has been answered.
    bool quitRequested() const { return quit_; }

    // A command of the application's own, beside the built-in ones: it gets the words after its
    // name and returns the fields of its reply (",\"name\":value" pairs, or "") — or leaves a
    // one-line reason in `error`. It runs only while the application runs.
    using AppCommand = std::function<std::string(const std::vector<std::string>& words, std::string& error)>;
    static void addCommand(const std::string& name, AppCommand command);

    // Answers every line of `in` on `out`, one flushed line each, until end of input or quit.
    void run(std::istream& in, std::ostream& out);

private:
    HeadlessDriver& driver_;
    bool quit_ = false;
};

} // namespace engine
