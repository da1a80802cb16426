/*
 * Turns the command line into a filled LaunchOptions or a one-line refusal. One pass from left to
 * right splits off an inline value, matches the name against a chain of cases and writes straight
 * into the result; two small lambdas fetch a value or refuse one, sharing the loop index and the
 * error text with the pass. The first problem ends it, so the caller sees a single reason. Rules
 * that join several options wait until the pass is over and so do not depend on the order given.
 * The help and version texts are built here as well.
 */
#include "LaunchOptions.h"

#include <charconv>

#include "shell/LoadingSence.h"

namespace {

// Both bounds are themselves allowed. The --window error text spells out the same two numbers, so
// they have to change together.
constexpr int kMinWindow = 100, kMaxWindow = 16384;

bool toInt64(const std::string& s, std::int64_t& out) {
    // from_chars takes a minus sign but no plus sign or leading blank, and stops at the first
    // character that does not fit. Comparing its end with the string's end is what refuses "12x",
    // which would otherwise pass as 12. A number too large for 64 bits comes back as an error in
    // ec.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// "WxH" with both sides whole numbers of pixels in range.
bool parseWindow(const std::string& s, int& w, int& h) {
    // The split is at the first 'x': "800x480" gives "800" and "480", while "800x480x2" leaves
    // "480x2" for the height, which toInt64 refuses.
    std::size_t x = s.find('x');
    if (x == std::string::npos) return false;
    std::int64_t a = 0, b = 0;
    if (!toInt64(s.substr(0, x), a) || !toInt64(s.substr(x + 1), b)) return false;
    // The range is checked on the 64-bit values, so the casts below cannot lose digits, and w and
    // h stay untouched unless both sides pass.
    if (a < kMinWindow || a > kMaxWindow || b < kMinWindow || b > kMaxWindow) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

} // namespace

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& args, std::string& error) {
    LaunchOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        if (name == "--") {
            if (i + 1 < args.size()) {
                error = "unexpected argument \"" + args[i + 1] + "\" (fruitplay takes options only; see --help)";
                return std::nullopt;
            }
            break;
        }
        std::optional<std::string> inlineValue;
        // Only names that start with two dashes are split, and at the first '=', so "--data=a=b"
        // becomes the name "--data" with the value "a=b".
        if (std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // The option's value: after '=' or the next argument.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Advancing the loop's own index keeps the value from being read as an option in
                // the next round. The argument is taken as it stands, leading dash or not, so
                // "--clock -5" reaches the range check with "-5".
                out = args[++i];
            } else {
                error = name + " needs a value";
                return false;
            }
            // Catches "--data=" as well as an empty next argument. An empty string in
            // LaunchOptions means "not given", so letting one through would silently select the
            // default.
            if (out.empty()) {
                error = name + " needs a value";
                return false;
            }
            return true;
        };
        auto flag = [&](bool& out) {
            // Even an empty inline value, as in "--kiosk=", is refused. A separate argument after
            // a flag is not consumed; the next round treats it as an option.
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            out = true;
            return true;
        };

        std::string v;
        if (name == "--data") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (name == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (name == "--window") {
            if (!value(v)) return std::nullopt;
            if (!parseWindow(v, o.width, o.height)) {
                error = "--window expects WxH in pixels, each between 100 and 16384 (e.g. 800x480), not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (name == "--fullscreen") {
            if (!flag(o.fullscreen)) return std::nullopt;
        } else if (name == "--kiosk") {
            if (!flag(o.kiosk)) return std::nullopt;
        } else if (name == "--clock") {
            if (!value(v)) return std::nullopt;
            std::int64_t epoch = 0;
            // Zero is a valid start; only negative seconds are refused.
            if (!toInt64(v, epoch) || epoch < 0) {
                error = "--clock expects whole seconds since 1970 (e.g. 1767225600), not \"" + v + "\"";
                return std::nullopt;
            }
            o.clockEpoch = epoch;
        } else if (name == "--games") {
            if (!value(v)) return std::nullopt;
            std::int64_t games = 0;
            // The upper limit comes from the same function that usage() prints, so the help and
            // the check agree. Checking before the cast keeps the value within int.
            if (!toInt64(v, games) || games < 1 || games > LoadingSence::maxObjNum()) {
                error = "--games expects how many games to list, from 1 to " + std::to_string(LoadingSence::maxObjNum()) +
                        ", not \"" + v + "\"";
                return std::nullopt;
            }
            o.games = static_cast<int>(games);
        } else if (name == "--lang") {
            if (!value(o.language)) return std::nullopt;
            // The value is already stored in the result here, but a refusal returns nullopt and
            // the half-filled result is dropped.
            if (o.language != "zh" && o.language != "en") {
                error = "--lang expects zh (Chinese) or en (English), not \"" + o.language + "\"";
                return std::nullopt;
            }
        } else if (name == "--comment-host") {
            if (!value(o.commentHost)) return std::nullopt;
        } else if (name == "--docs-host") {
            if (!value(o.docsHost)) return std::nullopt;
        } else if (name == "--headless") {
            if (!flag(o.headless)) return std::nullopt;
        } else if (name == "--control") {
            if (!flag(o.control)) return std::nullopt;
        } else if (name == "--help" || name == "-h") {
            // Help is only noted here and the pass goes on, so "--help" followed by an unknown
            // option is still an error.
            if (!flag(o.help)) return std::nullopt;
        } else if (name == "--version") {
            if (!flag(o.version)) return std::nullopt;
        } else {
            // No value has been consumed on this branch, so args[i] is still the option as typed,
            // including any "=value" part that was cut from name.
            error = "unknown option \"" + args[i] + "\" (see --help)";
            return std::nullopt;
        }
    }

    // Leaves before the combination rules, so "--help --headless" prints the help instead of
    // complaining that --control is absent.
    if (o.help || o.version) return o;
    // Refuses either one without the other. From here on, headless also means control.
    if (o.headless != o.control) {
        error = "--headless and --control go together: the headless program is driven by commands on stdin";
        return std::nullopt;
    }
    // Tests whether a clock was given, not its value, so "--clock 0" in a desktop run is refused
    // too.
    if (o.clockEpoch && !o.headless) {
        error = "--clock is for headless runs only";
        return std::nullopt;
    }
    if (o.fullscreen && o.headless) {
        error = "--fullscreen is for the desktop window, not headless runs";
        return std::nullopt;
    }
    return o;
}

// The window and game defaults in this text are written by hand, as is the list of control
// commands; keep them in step with the code that defines them.
std::string LaunchOptions::usage() {
    const std::string games = std::to_string(LoadingSence::maxObjNum());
    return "Usage: fruitplay [options]\n"
           "\n"
           "Opens the fruitplay window, or with --headless --control runs without a window and\n"
           "answers one command per line on stdin with one JSON line on stdout.\n"
           "\n"
           "  --data DIR          writable directory (settings, records database); default\n"
           "                      $XDG_DATA_HOME/fruitplay or ~/.local/share/fruitplay\n"
           "  --assets DIR        where the generated assets are; default the build's or the install's\n"
           "  --window WxH        window size in pixels, default 800x480\n"
           "  --fullscreen        start full screen (F11 toggles)\n"
           "  --kiosk             locked for children: full screen (F11 does not leave it); quitting\n"
           "                      (exit button, back key in the menu, closing the window), the\n"
           "                      privacy and agreement links and sending a comment first ask a\n"
           "                      question only a grown-up can answer\n"
           "  --clock EPOCH       headless only: the virtual clock starts at this second\n"
           "  --games N           how many games the chooser lists, 1 to " + games + " (default 4; " + games +
           " lists them all)\n"
           "  --lang LANG         the interface language, zh (Chinese) or en (English); default\n"
           "                      from the locale: zh*, C or none Chinese, any other English\n"
           "  --comment-host URL  host of the comment endpoint (http:// or https://)\n"
           "  --docs-host URL     host of the privacy policy and user agreement pages\n"
           "  --headless          no window, no sound device (needs --control)\n"
           "  --control           read commands on stdin: tap X Y, down/move/up/cancel X Y,\n"
           "                      key back, key N, keydown N, keyup N, text STRING, wait S,\n"
           "                      frames N, scene, tree, settings, set KEY VALUE, shot FILE, quit\n"
           "  --help              list the options and exit\n"
           "  --version           print the version and exit\n";
}

// Starting from a std::string makes each + append text; two plain string literals could not be
// added.
std::string LaunchOptions::versionLine() { return std::string("fruitplay ") + FRUITPLAY_VERSION + "\n"; }
