#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Types.h"

namespace engine {

// One line of the --control protocol, parsed. Coordinates are design units (0..800 × 0..480,
// origin bottom-left, y up).
struct ControlCommand {
    enum class Kind { Tap, Down, Move, Up, Cancel, Key, KeyDown, KeyUp, Text, Wait, Frames, Scene, Tree, Settings, Set, Shot, Quit };

    // Longest run one wait / frames command may ask for: an hour of frames.
    static constexpr double kMaxWaitSeconds = 3600;
    static constexpr int kMaxFrames = 144000;
    // The longest settings key `set` takes: far above any key the program uses.
    static constexpr std::size_t kMaxKeyBytes = 256;

    Kind kind = Kind::Quit;
    Vec2 point;           // tap, down, move, up, cancel
    int number = 0;       // key: the key code; frames: the count; set: the value
    double seconds = 0;   // wait
    std::string text;     // text: what is typed; set: the key; shot: the file

    // Parses one line (without its line break; a trailing '\r' is dropped). Words are separated
    // by spaces or tabs; `text` takes everything after the one space that follows it, `shot` the
    // rest of the line. Returns nullopt and a one-line reason in `error` for anything malformed.
    static std::optional<ControlCommand> parse(std::string_view line, std::string& error);

    // Commands that only look (and quit): they still answer after the application has ended.
    bool isQuery() const;
};

} // namespace engine
