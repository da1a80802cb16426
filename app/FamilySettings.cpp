/*
 * Resolves each setting when it is asked for, by trying sources in order and taking the first that
 * has a value. Two function-local statics hold the configuration files' values and the command
 * line's; the parent corner's choices live in the Profiles household store, where the setters
 * write and the getters read them back. Configuration files pass through readAll and parse into
 * one merged Values. loadConfigFiles and setCommandLine each replace their whole record, so a
 * getter called before them finds nothing there and goes on to the next source.
 */
#include "app/FamilySettings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/ParentGate.h"
#include "app/Profiles.h"
#include "engine/services/Audio.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"

namespace {

FamilySettings::Values& files() {
    static FamilySettings::Values v;
    return v;
}

struct CommandLine {
    std::optional<bool> kiosk;
    std::optional<int> games;
};

CommandLine& commandLine() {
    static CommandLine c;
    return c;
}

// Besides blanks and tabs this drops the '\r' that a file with Windows line ends leaves, as
// getline strips just the '\n'.
std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::optional<int> number(const std::string& text, int lo, int hi) {
    // Digits alone pass, so signs, spaces and decimals are refused. At most five of them keep the
    // value at 99999 or below, which atoi can turn into an int without overflow.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int n = std::atoi(text.c_str());
    if (n < lo || n > hi) return std::nullopt;
    return n;
}

std::optional<int> flag(const std::string& text) {
    for (const char* on : {"1", "on", "true", "yes"})
        if (text == on) return 1;
    for (const char* off : {"0", "off", "false", "no"})
        if (text == off) return 0;
    return std::nullopt;
}

// The family store's value of `key`, or nullopt when the parent corner never set it.
std::optional<int> remembered(const std::string& key) {
    // -1 stands for a missing key. Valid choices are 0 or more, so a negative stored value counts
    // as unset too.
    const int v = Profiles::household().getInteger(key, -1);
    if (v < 0) return std::nullopt;
    return v;
}

std::string readAll(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::stringstream s;
    if (found) s << in.rdbuf();
    return s.str();
}

} // namespace

FamilySettings::Values FamilySettings::parse(const std::string& text, const std::string& fileName,
                                             std::vector<std::string>& problems) {
    Values v;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string body = trim(line);
        if (body.empty() || body[0] == '#') continue;
        const std::string where = fileName + ":" + std::to_string(n) + ": ";
        // The first '=' splits the line, so a value may hold further ones: "a=b=c" gives key "a"
        // and value "b=c".
        const std::size_t eq = body.find('=');
        if (eq == std::string::npos) {
            problems.push_back(where + "not a 'key = value' line; skipped");
            continue;
        }
        const std::string key = trim(body.substr(0, eq)), value = trim(body.substr(eq + 1));
        std::optional<int> parsed;
        std::optional<int>* target = nullptr;
        if (key == "kiosk") parsed = flag(value), target = &v.kiosk;
        else if (key == "games") parsed = number(value, 1, 7), target = &v.games;
        else if (key == "music_volume") parsed = number(value, 0, 100), target = &v.musicVolume;
        else if (key == "voice_volume") parsed = number(value, 0, 100), target = &v.voiceVolume;
        else if (key == "daily_minutes") parsed = number(value, 0, 1440), target = &v.dailyMinutes;
        // An unknown key leaves parsed empty too, so target is tested first to tell it from a
        // known key with a bad value. Neither case touches v: after "games = 3", a later "games =
        // 9" is reported and 3 stays, while "games = 5" would replace it.
        if (!target) {
            problems.push_back(where + "unknown key '" + key + "'; skipped");
        } else if (!parsed) {
            problems.push_back(where + "bad value '" + value + "' for " + key + "; skipped");
        } else {
            *target = parsed;
        }
    }
    return v;
}

std::string FamilySettings::userConfigFile() {
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and HOME is used. Without HOME
    // either, the empty result makes loadConfigFiles skip the user's file.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base = xdg && *xdg == '/' ? xdg : "";
    if (base.empty()) {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return "";
        base = std::string(home) + "/.config";
    }
    return base + "/fruitplay/fruitplay.conf";
}

void FamilySettings::loadConfigFiles(const std::string& systemFile, const std::string& userFile) {
    // Starts empty, so loading again drops values from an earlier load that the files no longer
    // give.
    Values merged;
    const std::string paths[] = {systemFile.empty() ? "/etc/fruitplay/fruitplay.conf" : systemFile,
                                 userFile.empty() ? userConfigFile() : userFile};
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        bool found = false;
        const std::string text = readAll(path, found);
        if (!found) continue;
        std::vector<std::string> problems;
        const Values v = parse(text, path, problems);
        for (const std::string& p : problems) engine::logOnce("conf:" + p, "config", "%s", p.c_str());
        for (auto [from, to] : {std::pair{&v.kiosk, &merged.kiosk}, {&v.games, &merged.games},
                                {&v.musicVolume, &merged.musicVolume}, {&v.voiceVolume, &merged.voiceVolume},
                                {&v.dailyMinutes, &merged.dailyMinutes}}) {
            // Copying set values alone lets the user's file change one key and keep the system's
            // others.
            if (*from) *to = *from;
        }
    }
    files() = merged;
}

const FamilySettings::Values& FamilySettings::fromFiles() { return files(); }

void FamilySettings::setCommandLine(std::optional<bool> kiosk, std::optional<int> games) {
    commandLine() = {kiosk, games};
}

bool FamilySettings::kiosk() {
    if (commandLine().kiosk) return *commandLine().kiosk;
    // A remembered 0 is a choice as well: it overrides a kiosk value of 1 from the files.
    if (auto v = remembered("kiosk")) return *v != 0;
    return files().kiosk.value_or(0) != 0;
}

int FamilySettings::games() {
    if (commandLine().games) return *commandLine().games;
    // The range is checked again on reading: a stored number outside 1 to 7 is passed over for the
    // files' value or 4.
    if (auto v = remembered("games"); v && *v >= 1 && *v <= 7) return *v;
    return files().games.value_or(4);
}

int FamilySettings::musicVolume() {
    if (auto v = remembered("music_volume"); v && *v <= 100) return *v;
    return files().musicVolume.value_or(kDefaultVolume);
}

int FamilySettings::voiceVolume() {
    if (auto v = remembered("voice_volume"); v && *v <= 100) return *v;
    return files().voiceVolume.value_or(kDefaultVolume);
}

int FamilySettings::dailyMinutes(int childId) {
    // A remembered 0 means no budget for this child and hides the files' value, which is shared by
    // the children without a choice of their own.
    if (auto v = remembered("daily_minutes_" + std::to_string(childId))) return *v;
    return files().dailyMinutes.value_or(0);
}

// Remembered as 1 (Chinese) or 2 (English).
std::string FamilySettings::language() {
    const auto v = remembered("language");
    return !v ? "" : *v == 1 ? "zh" : *v == 2 ? "en" : "";
}

bool FamilySettings::setLanguage(const std::string& code) {
    const int value = code == "zh" ? 1 : code == "en" ? 2 : 0;
    return value != 0 && Profiles::household().setInteger("language", value);
}

bool FamilySettings::setKiosk(bool on) {
    const bool stored = Profiles::household().setInteger("kiosk", on ? 1 : 0);
    ParentGate::setRequired(kiosk());   // --kiosk still wins for this run
    return stored;
}

bool FamilySettings::setGames(int count) {
    return count >= 1 && count <= 7 && Profiles::household().setInteger("games", count);
}

bool FamilySettings::setMusicVolume(int percent) {
    // The range test comes first, so a bad percentage is not written; after a failed write the
    // playing volume is left alone too.
    if (percent < 0 || percent > 100 || !Profiles::household().setInteger("music_volume", percent)) return false;
    applyVolumes();
    return true;
}

bool FamilySettings::setVoiceVolume(int percent) {
    if (percent < 0 || percent > 100 || !Profiles::household().setInteger("voice_volume", percent)) return false;
    applyVolumes();
    return true;
}

bool FamilySettings::setDailyMinutes(int childId, int minutes) {
    return minutes >= 0 && minutes <= 1440 &&
           Profiles::household().setInteger("daily_minutes_" + std::to_string(childId), minutes);
}

void FamilySettings::applyVolumes() {
    auto* audio = engine::Audio::getInstance();
    const float music = musicVolume() / 100.0f, voice = voiceVolume() / 100.0f;
    // Full volume is the player's own default: nothing to say then.
    if (music != audio->getMusicLevel() || voice != audio->getEffectsLevel()) audio->setLevels(music, voice);
}
