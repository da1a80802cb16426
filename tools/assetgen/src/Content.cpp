#include "Content.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

Row::Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<std::string> cells, std::string where)
    : columns_(std::move(columns)), cells_(std::move(cells)), where_(std::move(where)) {}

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
        ++lineNo;
        std::string l = trim(line);
        if (l.empty() || l[0] == '#') continue;
        std::vector<std::string> row;
        std::stringstream ss(l);
        std::string cell;
        while (std::getline(ss, cell, '|')) row.push_back(trim(cell));
        if (!l.empty() && l.back() == '|') row.push_back("");
        std::string w = path + ":" + std::to_string(lineNo);
        if (row.size() != cols->size())
            throw std::runtime_error(w + ": expected " + std::to_string(cols->size()) + " cells, found " +
                                     std::to_string(row.size()));
        t.rows_.emplace_back(cols, std::move(row), w);
    }
    return t;
}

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

std::string numberedPinyin(const std::string& pinyin) {
    static const char* marked[][5] = {
        {"a", "ā", "á", "ǎ", "à"}, {"e", "ē", "é", "ě", "è"}, {"i", "ī", "í", "ǐ", "ì"},
        {"o", "ō", "ó", "ǒ", "ò"}, {"u", "ū", "ú", "ǔ", "ù"}, {"v", "ǖ", "ǘ", "ǚ", "ǜ"},
    };
    std::string out;
    for (const std::string& syllable : splitPinyin(pinyin)) {
        std::string plain;
        int tone = 5;
        for (const std::string& ch : utf8Chars(syllable)) {
            std::string base = ch == "ü" ? "v" : ch;
            for (const auto& row : marked)
                for (int t = 1; t <= 4; ++t)
                    if (ch == row[t]) {
                        base = row[0];
                        tone = t;
                    }
            plain += base;
        }
        if (!out.empty()) out += ' ';
        out += plain + std::to_string(tone);
    }
    return out;
}

std::vector<std::string> utf8Chars(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

size_t utf8Length(const std::string& s) { return utf8Chars(s).size(); }

} // namespace assetgen
