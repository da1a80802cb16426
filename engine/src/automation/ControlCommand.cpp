/*
 * Turns one line of text into a checked ControlCommand, or into nullopt with a message in error.
 * The first word picks the kind from a table, and a switch then checks the count and range of the
 * arguments that kind takes. Most arguments come from the word list, but the string of a text
 * command and the file name of a shot are cut from the line itself, so blanks inside them survive.
 */
#include "engine/automation/ControlCommand.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Touch.h"

namespace engine {

namespace {

constexpr float kDesignWidth = 800, kDesignHeight = 480;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The views point into the caller's text and must not outlive it. Runs of blanks count as one
// separator, so no word is empty.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The whole word has to be a finite number: "12px" fails on the leftover letters and "inf" on the
// last test. On failure out may already have been changed.
bool toDouble(std::string_view word, double& out) {
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
#else
    // A standard library without from_chars for floating point (emscripten's): the classic
    // locale's stream reads the same words; a sign must be a minus, as for from_chars.
    if (word.empty() || word[0] == '+') return false;
    std::istringstream in{std::string(word)};
    in.imbue(std::locale::classic());
    in >> out;
    // fail is tested before peek, because peek on a stream that has already reached its end can
    // set the fail bit itself.
    return !in.fail() && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
#endif
}

// Takes no plus sign, no fraction and no trailing characters, and a value too large for int is
// refused instead of wrapped.
bool toInt(std::string_view word, int& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

struct Name {
    std::string_view word;
    ControlCommand::Kind kind;
};

// Names are compared whole and with case, so "keydown" is not taken for "key", and "Tap" is
// unknown.
constexpr Name kNames[] = {
    {"tap", ControlCommand::Kind::Tap},       {"down", ControlCommand::Kind::Down},
    {"move", ControlCommand::Kind::Move},     {"up", ControlCommand::Kind::Up},
    {"cancel", ControlCommand::Kind::Cancel}, {"key", ControlCommand::Kind::Key},
    {"keydown", ControlCommand::Kind::KeyDown}, {"keyup", ControlCommand::Kind::KeyUp},
    {"text", ControlCommand::Kind::Text},     {"wait", ControlCommand::Kind::Wait},
    {"frames", ControlCommand::Kind::Frames}, {"scene", ControlCommand::Kind::Scene},
    {"tree", ControlCommand::Kind::Tree},     {"settings", ControlCommand::Kind::Settings},
    {"set", ControlCommand::Kind::Set},       {"shot", ControlCommand::Kind::Shot},
    {"quit", ControlCommand::Kind::Quit},
};

} // namespace

std::optional<ControlCommand> ControlCommand::parse(std::string_view line, std::string& error) {
    // The carriage return of a CRLF line goes first, since isBlank does not count it and it would
    // otherwise stick to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    // From here line keeps its trailing blanks, which the text command needs, while body has lost
    // them.
    std::string_view body = trim(line);
    std::vector<std::string_view> w = words(body);
    if (w.empty()) {
        error = "empty command";
        return std::nullopt;
    }

    ControlCommand cmd;
    bool known = false;
    for (const auto& n : kNames) {
        if (n.word == w[0]) {
            cmd.kind = n.kind;
            known = true;
            break;
        }
    }
    const std::string name(w[0]);
    if (!known) {
        error = "unknown command \"" + name + "\"";
        return std::nullopt;
    }
    auto fail = [&](const std::string& usage) {
        error = name + ": expected \"" + usage + "\"";
        return std::nullopt;
    };

    switch (cmd.kind) {
    case Kind::Tap:
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
    case Kind::Cancel: {
        double x = 0, y = 0;
        if (w.size() != 3 || !toDouble(w[1], x) || !toDouble(w[2], y)) return fail(name + " X Y");
        // The edges count as inside: "tap 800 480" passes and "tap 800.5 0" is refused.
        if (x < 0 || x > kDesignWidth || y < 0 || y > kDesignHeight) {
            error = name + ": the point lies outside 0..800 x 0..480";
            return std::nullopt;
        }
        cmd.point = Vec2(static_cast<float>(x), static_cast<float>(y));
        return cmd;
    }
    case Kind::Key:
    case Kind::KeyDown:
    case Kind::KeyUp: {
        const std::string usage = name + " back | " + name + " N";
        if (w.size() != 2) return fail(usage);
        if (w[1] == "back") {
            cmd.number = KEY_BACK;
            return cmd;
        }
        // Any key other than the word "back" is given as a code from 0 upwards.
        if (!toInt(w[1], cmd.number) || cmd.number < 0) return fail(usage);
        return cmd;
    }
    case Kind::Text: {
        // Everything after "text" and the one separator, spaces included.
        std::string_view rest = line.substr(4);
        // Only one separator is dropped, so "text" followed by two blanks and "hi" yields " hi".
        // The offset of 4 holds because leading blanks were removed from line earlier.
        if (!rest.empty()) rest.remove_prefix(1);
        if (rest.empty()) return fail("text STRING");
        cmd.text = std::string(rest);
        return cmd;
    }
    case Kind::Wait:
        if (w.size() != 2 || !toDouble(w[1], cmd.seconds) || cmd.seconds < 0 ||
            cmd.seconds > kMaxWaitSeconds)
            return fail("wait S, with 0 <= S <= 3600");
        return cmd;
    case Kind::Frames:
        if (w.size() != 2 || !toInt(w[1], cmd.number) || cmd.number < 0 || cmd.number > kMaxFrames)
            return fail("frames N, with 0 <= N <= 144000");
        return cmd;
    case Kind::Set:
        // VALUE may be negative; only the range of int limits it.
        if (w.size() != 3 || !toInt(w[2], cmd.number)) return fail("set KEY VALUE, VALUE an integer");
        if (w[1].size() > kMaxKeyBytes) return fail("set: KEY is longer than 256 bytes");
        cmd.text = std::string(w[1]);
        return cmd;
    case Kind::Shot: {
        // The name is the rest of the body, not the second word, so "shot my file.png" writes to
        // "my file.png".
        std::string_view rest = trim(body.substr(4));
        if (rest.empty()) return fail("shot FILE");
        cmd.text = std::string(rest);
        return cmd;
    }
    case Kind::Scene:
    case Kind::Tree:
    case Kind::Settings:
    case Kind::Quit:
        if (w.size() != 1) {
            error = name + ": takes no arguments";
            return std::nullopt;
        }
        return cmd;
    }
    // Each kind in kNames returns from its own case, so a parsed command does not get here.
    return std::nullopt;
}

// The interpreter still runs these kinds after the application has ended. Set is left out although
// Settings is in, and a new kind counts as no query until it is listed here.
bool ControlCommand::isQuery() const {
    switch (kind) {
    case Kind::Scene:
    case Kind::Tree:
    case Kind::Settings:
    case Kind::Shot:
    case Kind::Quit:
        return true;
    default:
        return false;
    }
}

} // namespace engine
