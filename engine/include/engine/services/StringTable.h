#pragma once

#include <string>

#include "engine/services/Value.h"

namespace engine {

// The program's texts by key, loaded from a property list whose root is a dictionary
// ("strings.plist"). Main-thread only.
class StringTable {
public:
    static StringTable* getInstance();

    // Replaces the table with the file's dictionary (an asset name or a path). A missing or
    // malformed file leaves the table empty and writes one line on stderr. Returns false when
    // the table is empty afterwards.
    bool loadFile(const std::string& nameOrPath);
    // The text under `key`; "" when the key is missing. Numbers are given as their decimal text.
    std::string getText(const std::string& key) const;
    bool hasKey(const std::string& key) const;

private:
    StringTable() = default;
    ValueMap table_;
};

} // namespace engine
