/*
 * Splits UTF-8 text into characters by their lead bytes alone and decodes one such character to
 * its code point.
 */
#include "Utf8.h"

namespace assetgen {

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

std::uint32_t codePoint(const std::string& ch) {
    if (ch.empty()) return 0;
    unsigned char c = ch[0];
    std::uint32_t cp = ch.size() == 1 ? c : ch.size() == 2 ? (c & 0x1F) : ch.size() == 3 ? (c & 0x0F) : (c & 0x07);
    // For "中" (E4 B8 AD) the lead byte leaves 4, then 0x138, then 0x4E2D.
    for (size_t k = 1; k < ch.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(ch[k]) & 0x3F);
    return cp;
}

} // namespace assetgen
