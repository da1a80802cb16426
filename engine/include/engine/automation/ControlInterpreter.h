#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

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

    // Answers every line of `in` on `out`, one flushed line each, until end of input or quit.
    void run(std::istream& in, std::ostream& out);

private:
    HeadlessDriver& driver_;
    bool quit_ = false;
};

} // namespace engine
