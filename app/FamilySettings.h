#pragma once

#include <optional>
#include <string>
#include <vector>

// The settings of the installation rather than of a child: the music volume and the voices'
// and effects' volume, the kiosk mode, how many games the chooser lists, and each child's daily
// play-time budget. Each comes, strongest first, from the command line (--kiosk, --games), the
// parent corner (remembered in the family's store), the user's configuration file
// ($XDG_CONFIG_HOME/fruitplay/fruitplay.conf, default ~/.config/...), the system's
// (/etc/fruitplay/fruitplay.conf), or the default.
class FamilySettings {
public:
    // What a configuration file may set. Lines are `key = value`; blank lines and lines starting
    // with '#' are skipped.
    struct Values {
        std::optional<int> kiosk;          // 0 or 1 (also on/off, true/false, yes/no)
        std::optional<int> games;          // 1..7
        std::optional<int> musicVolume;    // 0..100 (percent)
        std::optional<int> voiceVolume;    // 0..100
        std::optional<int> dailyMinutes;   // 0 (no budget) .. 1440
    };
    // Reads one file's text; every line that is not a known key with a good value is skipped
    // and described in `problems` ("<file>:<line>: ...").
    static Values parse(const std::string& text, const std::string& fileName, std::vector<std::string>& problems);

    // Reads the system's then the user's file (each may be missing), the later winning key by
    // key, and reports each bad line once on stderr. `systemFile` and `userFile` default to the
    // places above; tests pass their own.
    static void loadConfigFiles(const std::string& systemFile = "", const std::string& userFile = "");
    // The user's file for this environment: $XDG_CONFIG_HOME or ~/.config, + /fruitplay/fruitplay.conf.
    static std::string userConfigFile();
    static const Values& fromFiles();

    // What the command line said (unset: nothing).
    static void setCommandLine(std::optional<bool> kiosk, std::optional<int> games);

    static constexpr int kDefaultVolume = 100;
    static bool kiosk();
    static int games();          // default 4
    static int musicVolume();    // percent
    static int voiceVolume();
    // The child's budget in minutes a day; 0 = none.
    static int dailyMinutes(int childId);

    // The parent corner's choices, remembered in the family's store.
    static bool setKiosk(bool on);
    static bool setGames(int count);
    static bool setMusicVolume(int percent);
    static bool setVoiceVolume(int percent);
    static bool setDailyMinutes(int childId, int minutes);

    // The interface language the parent corner chose, "zh" or "en"; "" (not chosen) follows
    // the locale. --lang wins over it.
    static std::string language();
    static bool setLanguage(const std::string& code);

    // Puts the volumes into effect (nothing to do at full volume).
    static void applyVolumes();
};
