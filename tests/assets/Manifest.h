#pragma once

#include <string>
#include <vector>

namespace fp_assets_test {

struct ManifestEntry {
    std::string kind;
    std::string name;
};

// Expands one name pattern: {a..b}, {a..b..s} and {x,y} braces, every combination.
std::vector<std::string> expandPattern(const std::string& pattern);

// content/manifest.txt, expanded, duplicates removed (first kind wins for a name).
std::vector<ManifestEntry> loadManifest();

// The generated assets folder (FRUITPLAY_ASSETS), ending with '/'.
std::string assetsDir();
std::string contentDir();

// Joins failures into one message, one per line.
std::string joinLines(const std::vector<std::string>& lines);

} // namespace fp_assets_test
