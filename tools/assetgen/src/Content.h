#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Image.h"
#include "Utf8.h"

namespace assetgen {

// One row of a content table: the cells by column name.
class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<std::string> cells, std::string where);
    const std::string& operator[](const std::string& column) const;
    int number(const std::string& column) const;
    Rgba colour(const std::string& column) const;
    const std::string& where() const { return where_; }

private:
    std::shared_ptr<const std::vector<std::string>> columns_;
    std::vector<std::string> cells_;
    std::string where_;
};

// A plain content table: one row per line, cells separated by "|", surrounding blanks trimmed;
// "#" starts a comment line. The column names are given by the reader.
class Table {
public:
    static Table load(const std::string& path, std::vector<std::string> columns);
    const std::vector<Row>& rows() const { return rows_; }
    // The row whose `column` holds `value`; throws when there is none.
    const Row& find(const std::string& column, const std::string& value) const;

private:
    std::vector<Row> rows_;
};

// Splits "píng-guǒ" into its pieces.
std::vector<std::string> splitPinyin(const std::string& pinyin);
// Pinyin shown on labels: "píng-guǒ" → "píng guǒ".
std::string spaced(const std::string& pinyin);
// Pinyin with tone marks to the form the speech synthesiser reads without guessing: tone
// numbers (5 for the neutral tone), ü as v, "-" as a blank, punctuation kept for the pauses.
// "cháng-jǐng-lù" → "chang2 jing3 lu4"; "wǒ shì píng-guǒ, hóng-hóng de." → "wo3 shi4 ping2
// guo3, hong2 hong2 de5."
std::string numberedPinyin(const std::string& pinyin);
// The syllables of a pinyin text: words are separated by blanks, syllables by "-", and the
// punctuation , . ! ? ; : around them is not part of a syllable.
std::vector<std::string> pinyinSyllables(const std::string& pinyin);
// The Chinese characters of a text (CJK ideographs; punctuation and Latin letters not counted).
size_t hanziCount(const std::string& text);

} // namespace assetgen
