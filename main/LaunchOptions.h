#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asks for. Empty strings mean "not given": the defaults are filled in by
// the start-up code, which knows the environment.
struct LaunchOptions {
    std::string dataDir;
    std::string assetsDir;
    int width = 800, height = 480;
    bool fullscreen = false;
    bool kiosk = false;
    bool headless = false;
    bool control = false;
    std::optional<std::int64_t> clockEpoch;
    std::string commentHost;
    std::string docsHost;
    // How many games the chooser lists (1..LoadingSence::maxObjNum()); not given: the app's own count.
    std::optional<int> games;
    // The interface language, "zh" or "en"; not given: the remembered choice or the locale's.
    std::string language;
    bool help = false;
    bool version = false;

    // Reads the arguments after the program name. Options take their value as the next argument
    // or after '=' ("--data DIR", "--data=DIR"); "--" ends the options (the program takes no
    // other arguments, so anything after it is refused too). Returns nullopt and a one-line reason in
    // `error` for an unknown option, a missing or malformed value, or options that do not go
    // together.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& args, std::string& error);

    // The --help text.
    static std::string usage();
    // The --version line: "fruitplay X.Y".
    static std::string versionLine();
};
