/*
 * Reads "|"-separated tables into rows with typed access by column name, and takes pinyin and
 * Chinese text apart. A table is checked while it loads, and its rows share one list of column
 * names; each row remembers its file and line, so a bad cell is reported where it stands. The
 * pinyin functions for speech and for syllable lists share one walker that separates syllables
 * from what lies between them.
 */
#include "Content.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

// Dropping "\r" too lets files with Windows line ends parse the same.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

Row::Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<std::string> cells, std::string where)
    : columns_(std::move(columns)), cells_(std::move(cells)), where_(std::move(where)) {}

// Indexes the cells by the column's position, which relies on both lists having equal length;
// Table::load checks that before it builds a row. The reference lives as long as the row.
const std::string& Row::operator[](const std::string& column) const {
    for (size_t i = 0; i < columns_->size(); ++i)
        if ((*columns_)[i] == column) return cells_[i];
    throw std::runtime_error(where_ + ": no column " + column);
}

int Row::number(const std::string& column) const {
    const std::string& v = (*this)[column];
    try {
        size_t used = 0;
        int n = std::stoi(v, &used);
        // stoi stops at the first non-digit, so "12px" would pass as 12; requiring all of the text
        // to be used rejects it. Empty and out-of-range values throw inside the try and end in the
        // same error below.
        if (used == v.size()) return n;
    } catch (const std::exception&) {
    }
    throw std::runtime_error(where_ + ": column " + column + " is not a number: " + v);
}

Rgba Row::colour(const std::string& column) const {
    const std::string& v = (*this)[column];
    if (v.size() != 7 || v[0] != '#') throw std::runtime_error(where_ + ": column " + column + " is not #RRGGBB: " + v);
    return hex(static_cast<std::uint32_t>(std::stoul(v.substr(1), nullptr, 16)));
}

Table Table::load(const std::string& path, std::vector<std::string> columns) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Table t;
    auto cols = std::make_shared<const std::vector<std::string>>(std::move(columns));
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches the line in an editor.
        ++lineNo;
        std::string l = trim(line);
        // A row whose first cell starts with "#" is taken for a comment, so a colour cannot stand
        // in the first column.
        if (l.empty() || l[0] == '#') continue;
        std::vector<std::string> row;
        std::stringstream ss(l);
        std::string cell;
        while (std::getline(ss, cell, '|')) row.push_back(trim(cell));
        // getline yields nothing after a final "|": "a|b|" gives two cells, and the empty third is
        // added here.
        if (!l.empty() && l.back() == '|') row.push_back("");
        std::string w = path + ":" + std::to_string(lineNo);
        if (row.size() != cols->size())
            throw std::runtime_error(w + ": expected " + std::to_string(cols->size()) + " cells, found " +
                                     std::to_string(row.size()));
        t.rows_.emplace_back(cols, std::move(row), w);
    }
    return t;
}

// The first match wins and duplicates go unnoticed. The reference points into the table, which
// must outlive it.
const Row& Table::find(const std::string& column, const std::string& value) const {
    for (const Row& r : rows_)
        if (r[column] == value) return r;
    throw std::runtime_error("no row with " + column + " = " + value);
}

std::string spaced(const std::string& pinyin) {
    std::string s = pinyin;
    for (char& ch : s)
        if (ch == '-') ch = ' ';
    return s;
}

// Empty pieces are kept: "a--b" gives "a", "", "b", and an empty text gives one empty piece.
// Blanks and punctuation stay inside the pieces, unlike in pinyinSyllables.
std::vector<std::string> splitPinyin(const std::string& pinyin) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : pinyin) {
        if (c == '-') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

namespace {

bool isPinyinPunctuation(char c) { return c == ',' || c == '.' || c == '!' || c == '?' || c == ';' || c == ':'; }

// "guǒ" → "guo3"; "de" → "de5".
std::string numberedSyllable(const std::string& syllable) {
    // The position in a row is the tone number, and position 0 holds the plain letter.
    static const char* marked[][5] = {
        {"a", "ā", "á", "ǎ", "à"}, {"e", "ē", "é", "ě", "è"}, {"i", "ī", "í", "ǐ", "ì"},
        {"o", "ō", "ó", "ǒ", "ò"}, {"u", "ū", "ú", "ǔ", "ù"}, {"v", "ǖ", "ǘ", "ǚ", "ǜ"},
    };
    std::string plain;
    int tone = 5;
    for (const std::string& ch : utf8Chars(syllable)) {
        // An ü without a tone mark is not in the table, so it is replaced here: "lüè" becomes
        // "lve4".
        std::string base = ch == "ü" ? "v" : ch;
        for (const auto& row : marked)
            for (int t = 1; t <= 4; ++t)
                if (ch == row[t]) {
                    base = row[0];
                    tone = t;
                }
        plain += base;
    }
    return plain + std::to_string(tone);
}

// Calls `syllable` for each syllable and `gap` for each run of separators between them (the
// separators themselves, "-" and blanks included).
template <typename S, typename G>
void walkPinyin(const std::string& pinyin, S syllable, G gap) {
    std::string cur, sep;
    // Reports the separators gathered so far, then the syllable after them, which keeps the
    // callbacks in text order. With no syllable pending it does nothing, so the comma and blank in
    // "guǒ, hóng" reach `gap` as one run.
    auto flush = [&] {
        if (!cur.empty()) {
            if (!sep.empty()) gap(sep);
            sep.clear();
            syllable(cur);
            cur.clear();
        }
    };
    // Going byte by byte is enough, as UTF-8 never uses ASCII bytes inside a longer character.
    for (char c : pinyin) {
        if (c == '-' || c == ' ' || isPinyinPunctuation(c)) {
            flush();
            sep += c;
        } else {
            cur += c;
        }
    }
    flush();
    // Separators at the end also reach `gap`, as do those before the first syllable.
    if (!sep.empty()) gap(sep);
}

} // namespace

std::string numberedPinyin(const std::string& pinyin) {
    std::string out;
    walkPinyin(
        pinyin, [&](const std::string& s) { out += numberedSyllable(s); },
        [&](const std::string& sep) {
            // Punctuation stays (the synthesiser pauses there); "-" and blanks become one blank.
            std::string p;
            for (char c : sep)
                if (isPinyinPunctuation(c)) p += c;
            // Before the first syllable no blank is added, so a leading "-" leaves no trace. The
            // blank after closing punctuation is removed at the end.
            if (!out.empty()) out += p + " ";
            else out += p;
        });
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Never returns empty syllables: doubled separators merge, and an empty text gives an empty list.
std::vector<std::string> pinyinSyllables(const std::string& pinyin) {
    std::vector<std::string> out;
    walkPinyin(pinyin, [&](const std::string& s) { out.push_back(s); }, [](const std::string&) {});
    return out;
}

size_t hanziCount(const std::string& text) {
    size_t n = 0;
    for (const std::string& ch : utf8Chars(text)) {
        std::uint32_t cp = codePoint(ch);
        // The basic ideograph block, extension A and the supplementary ideographic plane;
        // full-width punctuation such as U+3002 lies outside them.
        if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x20000 && cp <= 0x2FFFF)) ++n;
    }
    return n;
}

} // namespace assetgen
