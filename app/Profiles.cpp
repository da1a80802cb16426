/*
 * Keeps the children in memory, mirrors them in a text list and points the settings store and the
 * records database at the one playing. load() starts from a single default child, replaces it only
 * with a list that parses completely, and ends in select(). The methods that change the list edit
 * a copy, write it and take it over only once written, so a failed write changes nothing in
 * memory. The list keeps at least one child, with id 1 in front, and `current` stays a valid index
 * into it.
 */
#include "app/Profiles.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "data/SqliteManager.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"

using engine::FileUtils;
using engine::Settings;

namespace {

constexpr const char* kListFile = "profiles.txt";
constexpr const char* kHouseholdFile = "household.txt";
constexpr const char* kFirstName = "宝贝";
// The menu's count of starts; above zero once the privacy agreement was given.
constexpr const char* kAgreementKey = "appUseTime_new";

struct State {
    std::vector<ChildProfile> children{{1, 1, kFirstName}};
    // Above every id in use. add() raises it and remove() leaves it alone, so files left behind by
    // a deleted child are not picked up by a new one.
    int nextId = 2;
    int current = 0;
    std::unique_ptr<Settings> household;
};

State& state() {
    static State s;
    return s;
}

std::string writable(const std::string& name) { return FileUtils::getInstance()->getWritablePath() + name; }

bool validAvatar(int avatar) { return avatar >= 1 && avatar <= Profiles::kAvatars; }

// "next N" then one "ID AVATAR NAME" line per child, the first child first.
bool parseList(const std::string& text, std::vector<ChildProfile>& children, int& nextId) {
    std::istringstream in(text);
    std::string line;
    children.clear();
    // Stays 0 without a "next" line, and the check of the ids at the end then rejects the list.
    nextId = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        if (line.rfind("next ", 0) == 0) {
            std::string word;
            if (!(words >> word >> nextId)) return false;
            continue;
        }
        ChildProfile child;
        if (!(words >> child.id >> child.avatar)) return false;
        std::string rest;
        // Takes the rest of the line, so names may contain spaces; cleanName() drops the
        // separating one.
        std::getline(words, rest);
        child.name = Profiles::cleanName(rest);
        if (child.id < 1 || !validAvatar(child.avatar) || child.name.empty()) return false;
        for (const auto& other : children) {
            if (other.id == child.id) return false;
        }
        children.push_back(child);
    }
    // The front must be id 1 because remove() protects the first position and add() reads the
    // agreement from the file of id 1.
    if (children.empty() || children.front().id != 1 || children.size() > static_cast<std::size_t>(Profiles::kMaxProfiles))
        return false;
    for (const auto& child : children) {
        if (child.id >= nextId) return false;
    }
    return true;
}

bool writeList(const std::vector<ChildProfile>& children, int nextId) {
    std::string text = "# fruitplay: the children of this installation (id avatar name)\nnext " + std::to_string(nextId) + "\n";
    for (const auto& child : children) {
        text += std::to_string(child.id) + " " + std::to_string(child.avatar) + " " + child.name + "\n";
    }
    std::string error;
    if (FileUtils::writeFileAtomically(writable(kListFile), text, &error)) return true;
    engine::log("Profiles", "%s could not be written: %s", kListFile, error.c_str());
    return false;
}

bool validIndex(int index) { return index >= 0 && index < Profiles::count(); }

} // namespace

std::string Profiles::cleanName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        // Also drops line breaks, which would split the child's line in the list. Bytes from 0x80
        // up pass, since c is unsigned, so UTF-8 text survives.
        if (c < 0x20 || c == 0x7f) continue;
        out += static_cast<char>(c);
    }
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > kMaxNameBytes) {
        // Continuation bytes have the form 10xxxxxx. With 35 ASCII letters and one three-byte
        // character, the byte at 36 is a continuation, so the cut steps back to 35 and drops the
        // whole character.
        std::size_t cut = kMaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;   // not inside a character
        out.resize(cut);
    }
    return out;
}

void Profiles::load() {
    State& s = state();
    s.children = {{1, 1, kFirstName}};
    s.nextId = 2;
    s.current = 0;
    s.household.reset();
    const std::string path = writable(kListFile);
    if (FileUtils::getInstance()->isFileExist(path)) {
        // Parsed into locals, because parseList() clears and may partly fill its outputs even when
        // it fails.
        std::vector<ChildProfile> children;
        int nextId = 0;
        if (parseList(FileUtils::getInstance()->getStringFromFile(path), children, nextId)) {
            s.children = children;
            s.nextId = nextId;
        } else {
            engine::log("Profiles", "%s is not a list of children; only the first child is shown", path.c_str());
        }
    }
    select(0);
}

// The reference follows later changes, but references to single children may go stale when the
// list is changed or loaded again.
const std::vector<ChildProfile>& Profiles::all() { return state().children; }

int Profiles::count() { return static_cast<int>(state().children.size()); }

int Profiles::currentIndex() { return state().current; }

const ChildProfile& Profiles::current() { return state().children.at(static_cast<std::size_t>(state().current)); }

bool Profiles::select(int index) {
    if (!validIndex(index)) return false;
    State& s = state();
    const ChildProfile& child = s.children[static_cast<std::size_t>(index)];
    Settings* store = Settings::getInstance();
    const std::string file = writable(settingsFile(child.id));
    // The path is compared too, because after load() the index is already 0 while the store may
    // still hold another file.
    if (s.current != index || store->getFilePath() != file) store->open(file);
    SqliteManager::setDatabaseFile(recordsFile(child.id));
    s.current = index;
    return true;
}

bool Profiles::add(const std::string& name, int avatar) {
    State& s = state();
    const std::string clean = cleanName(name);
    if (clean.empty() || !validAvatar(avatar) || count() >= kMaxProfiles) return false;
    std::vector<ChildProfile> children = s.children;
    children.push_back({s.nextId, avatar, clean});
    // The file gets the raised counter first; s.nextId follows only once that is written. With
    // nextId 2 the new child gets id 2 and the file says "next 3".
    if (!writeList(children, s.nextId + 1)) return false;
    s.children = children;
    const int id = s.nextId++;
    // The privacy agreement is the family's: a child added after it was given is not asked again.
    Settings first, added;
    // Read through a separate store, since the program's current one may belong to another child.
    first.open(writable(settingsFile(1)));
    const int agreed = first.getInteger(kAgreementKey, 0);
    if (agreed > 0) {
        added.open(writable(settingsFile(id)));
        added.setInteger(kAgreementKey, agreed);
    }
    return true;
}

bool Profiles::rename(int index, const std::string& name) {
    const std::string clean = cleanName(name);
    if (!validIndex(index) || clean.empty()) return false;
    std::vector<ChildProfile> children = state().children;
    children[static_cast<std::size_t>(index)].name = clean;
    if (!writeList(children, state().nextId)) return false;
    state().children = children;
    return true;
}

bool Profiles::setAvatar(int index, int avatar) {
    if (!validIndex(index) || !validAvatar(avatar)) return false;
    std::vector<ChildProfile> children = state().children;
    children[static_cast<std::size_t>(index)].avatar = avatar;
    if (!writeList(children, state().nextId)) return false;
    state().children = children;
    return true;
}

bool Profiles::remove(int index) {
    if (!validIndex(index) || index == 0) return false;
    State& s = state();
    std::vector<ChildProfile> children = s.children;
    const int id = children[static_cast<std::size_t>(index)].id;
    children.erase(children.begin() + index);
    // The list goes first: if it cannot be written, none of the child's files has been deleted.
    if (!writeList(children, s.nextId)) return false;
    const bool wasCurrent = s.current == index;
    s.children = children;
    // Moves settings and records off the deleted child's files before these are removed. Otherwise
    // later positions shift down: with 3 current, removing 1 makes it 2.
    if (wasCurrent) select(0);
    else if (s.current > index) --s.current;
    // The list no longer names them, so a crash here leaves only files nobody reads.
    std::error_code ec;
    for (const std::string& file : {settingsFile(id), recordsFile(id), playTimeFile(id)}) {
        // The error_code form reports failure instead of throwing, so a file that was never
        // created does not stop the loop.
        std::filesystem::remove(writable(file), ec);
    }
    FileUtils::syncDirectoryOf(writable(kListFile));
    const std::string budget = "daily_minutes_" + std::to_string(id);
    if (household().getInteger(budget, 0) != 0) household().setInteger(budget, 0);
    return true;
}

std::string Profiles::settingsFile(int id) { return id == 1 ? "settings.txt" : "settings-" + std::to_string(id) + ".txt"; }

std::string Profiles::recordsFile(int id) {
    return id == 1 ? "user_record.db3" : "user_record-" + std::to_string(id) + ".db3";
}

std::string Profiles::playTimeFile(int id) { return id == 1 ? "playtime.txt" : "playtime-" + std::to_string(id) + ".txt"; }

std::string Profiles::avatarPicture(int avatar) { return "avatar_" + std::to_string(avatar) + ".png"; }

std::string Profiles::avatarVoice(int avatar) { return "avatar_" + std::to_string(avatar) + ".mp3"; }

std::string Profiles::avatarNameKey(int avatar) { return "avatar_name_" + std::to_string(avatar); }

Settings& Profiles::household() {
    State& s = state();
    // Opened on first use and dropped by load(), so the returned reference must not be kept across
    // a load().
    if (!s.household) {
        s.household = std::make_unique<Settings>();
        s.household->open(writable(kHouseholdFile));
    }
    return *s.household;
}
