#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The UTF-8 characters of a text, one string each.
std::vector<std::string> utf8Chars(const std::string& s);
// Number of UTF-8 characters.
size_t utf8Length(const std::string& s);
// The code point of one UTF-8 character.
std::uint32_t codePoint(const std::string& ch);

} // namespace assetgen
