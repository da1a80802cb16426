#pragma once

#include <string>
#include <vector>

namespace engine {
class Settings;
}

// One child of the family: a name and one of the animal avatars.
struct ChildProfile {
    int id = 1;       // stable: names the child's files; never given twice
    int avatar = 1;   // 1..Profiles::kAvatars
    std::string name;
};

// The children who play on this installation, and which of them plays now. The first one
// ("宝贝", the first avatar) always exists and owns the files the program had before there were
// profiles ("settings.txt", "user_record.db3"); every other child gets files of their own in the
// same data directory, so each has their own progress, records and statistics. The list lives in
// "profiles.txt", written (atomically) only once a second child is added or the first is changed;
// with one unchanged child no new file appears. The family's own settings (volumes, the kiosk
// mode, the number of games, daily budgets) are a store of their own, "household.txt".
class Profiles {
public:
    static constexpr int kMaxProfiles = 6;
    static constexpr int kAvatars = 8;
    // Longest name kept, in bytes (twelve Chinese characters).
    static constexpr std::size_t kMaxNameBytes = 36;

    // Reads the list from the writable directory and makes the first child current. A missing
    // list is the one first child; a malformed one is reported once on stderr and read as that.
    static void load();

    static const std::vector<ChildProfile>& all();
    static int count();
    // 0-based position of the child playing now.
    static int currentIndex();
    static const ChildProfile& current();

    // Makes the child at `index` current: the program's settings store and the records database
    // become that child's. False for a bad index.
    static bool select(int index);

    // Each returns false, changing nothing, for a bad index, avatar or name (empty once trimmed),
    // a full list, or a list that could not be written.
    static bool add(const std::string& name, int avatar);
    static bool rename(int index, const std::string& name);
    static bool setAvatar(int index, int avatar);
    // Deletes the child and their files; the first child cannot be deleted. The first child
    // becomes current if the deleted one was.
    static bool remove(int index);

    // The child's files, in the writable directory.
    static std::string settingsFile(int id);
    static std::string recordsFile(int id);
    static std::string playTimeFile(int id);
    // "avatar_<n>.png", its spoken animal "avatar_<n>.mp3" and the string key of the animal's name.
    static std::string avatarPicture(int avatar);
    static std::string avatarVoice(int avatar);
    static std::string avatarNameKey(int avatar);

    // The family's store ("household.txt" in the writable directory).
    static engine::Settings& household();

    // A name as kept: control characters dropped, blanks trimmed, cut to kMaxNameBytes on a
    // character boundary.
    static std::string cleanName(const std::string& name);
};
