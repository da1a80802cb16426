/*
 * Looks up texts by key in a map that loadFile replaces as a whole.
 */
#include "engine/services/StringTable.h"

#include "engine/services/FileUtils.h"

namespace engine {

StringTable* StringTable::getInstance() {
    static StringTable instance;
    return &instance;
}

bool StringTable::loadFile(const std::string& nameOrPath) {
    // getValueMapFromFile reports a missing or malformed file itself.
    table_ = FileUtils::getInstance()->getValueMapFromFile(nameOrPath);
    // An empty result counts as failure, yet has already replaced the earlier texts.
    return !table_.empty();
}

// An unknown key gives an empty string.
std::string StringTable::getText(const std::string& key) const {
    auto it = table_.find(key);
    return it == table_.end() ? std::string() : it->second.asString();
}

bool StringTable::hasKey(const std::string& key) const { return table_.count(key) != 0; }

} // namespace engine
