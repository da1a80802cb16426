/*
 * Reads the text tables of the content folder and turns them into lists the tests can loop over.
 * For the manifest, each line is split into a kind and a pattern, and the pattern is expanded
 * recursively, one brace at a time. Tables with "|" between cells take a separate path that
 * remembers the line number for messages. Nothing is cached, so each call reads its file again,
 * and a file that cannot be opened throws.
 */
#include "Manifest.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fp_assets_test {

namespace {

std::vector<std::string> braceChoices(const std::string& inside) {
    std::vector<std::string> out;
    size_t dots = inside.find("..");
    if (dots != std::string::npos) {
        // For "1..15..2", a is 1 and rest is "15..2", which gives b = 15 and step = 2. Without a
        // second "..", substr takes the whole rest as b and the step is 1.
        int a = std::stoi(inside.substr(0, dots));
        std::string rest = inside.substr(dots + 2);
        size_t dots2 = rest.find("..");
        int b = std::stoi(rest.substr(0, dots2));
        int step = dots2 == std::string::npos ? 1 : std::stoi(rest.substr(dots2 + 2));
        // A step of zero would never reach the end of the loop below.
        if (step <= 0 || b < a) throw std::runtime_error("bad range {" + inside + "}");
        for (int i = a; i <= b; i += step) out.push_back(std::to_string(i));
        return out;
    }
    // Empty braces give no choices, so a pattern containing them expands to no names at all.
    std::stringstream ss(inside);
    std::string item;
    while (std::getline(ss, item, ',')) out.push_back(item);
    return out;
}

} // namespace

std::vector<std::string> expandPattern(const std::string& pattern) {
    size_t open = pattern.find('{');
    if (open == std::string::npos) return {pattern};
    // The first closing brace ends the group, so braces cannot be nested.
    size_t close = pattern.find('}', open);
    if (close == std::string::npos) throw std::runtime_error("unclosed brace in " + pattern);
    std::vector<std::string> out;
    // The leftmost brace changes slowest: "a{1..2}{x,y}" gives a1x, a1y, a2x, a2y.
    for (const std::string& choice : braceChoices(pattern.substr(open + 1, close - open - 1)))
        for (const std::string& tail : expandPattern(pattern.substr(close + 1)))
            out.push_back(pattern.substr(0, open) + choice + tail);
    return out;
}

std::vector<ManifestEntry> loadManifest() {
    std::ifstream in(contentDir() + "manifest.txt");
    if (!in) throw std::runtime_error("cannot read content/manifest.txt");
    std::vector<ManifestEntry> out;
    std::set<std::string> seen;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t space = line.find(' ');
        if (space == std::string::npos) throw std::runtime_error("manifest line without a name: " + line);
        std::string kind = line.substr(0, space), pattern = line.substr(space + 1);
        for (const std::string& name : expandPattern(pattern))
            if (seen.insert(name).second) out.push_back({kind, name});
    }
    return out;
}

std::string assetsDir() {
    const char* dir = std::getenv("FRUITPLAY_ASSETS");
    std::string d = dir ? dir : "";
    // An unset variable stays an empty string and does not become "/", so callers can test for it
    // with empty().
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

std::string contentDir() { return std::string(FP_CONTENT_DIR) + "/"; }

std::vector<ContentRow> readContentTable(const std::string& name) {
    std::ifstream in(contentDir() + name);
    if (!in) throw std::runtime_error("cannot read content/" + name);
    auto trim = [](const std::string& s) {
        size_t b = s.find_first_not_of(" \t\r");
        return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
    };
    std::vector<ContentRow> rows;
    std::string line;
    // The count advances in the loop header, so skipped lines are counted too and `where` matches
    // the file.
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        std::string l = trim(line);
        if (l.empty() || l[0] == '#') continue;
        ContentRow row{{}, name + ":" + std::to_string(lineNo)};
        size_t start = 0;
        for (size_t bar; (bar = l.find('|', start)) != std::string::npos; start = bar + 1)
            row.cells.push_back(trim(l.substr(start, bar - start)));
        // The text after the last bar is a cell as well, so n bars make n + 1 cells; "a||b" gives
        // "a", "" and "b".
        row.cells.push_back(trim(l.substr(start)));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

} // namespace fp_assets_test
