#pragma once

#include <string>
#include <vector>

#include "Utf8.h"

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

// One row of a content table (content/NAME): the cells of a line split at "|" and trimmed,
// comment lines ("#") and blank lines skipped; `where` is "NAME:LINE".
struct ContentRow {
    std::vector<std::string> cells;
    std::string where;
};
std::vector<ContentRow> readContentTable(const std::string& name);

// The UTF-8 characters of a text, and the code point of one of them (the generator's own).
using assetgen::codePoint;
using assetgen::utf8Chars;

// Joins failures into one message, one per line.
std::string joinLines(const std::vector<std::string>& lines);

} // namespace fp_assets_test
