/*
 * Holds the sound flags, the book dictionary cache and the conversion of a character to hex
 * digits. getFontUnicode16Str chains the helpers: Utf8ToUnicode decodes, the two bytes are
 * swapped, and toTheHex writes them out.
 */
#include "util/GameUtil.h"

#include <vector>

#include "engine/services/FileUtils.h"

bool GameUtil::isSoundOpen = true;
bool GameUtil::isEffectOpen = true;
engine::ValueMap GameUtil::bookDict;

engine::ValueMap GameUtil::getBookDictInstance() {
    if (bookDict.empty()) {
        engine::ValueMap file = engine::FileUtils::getInstance()->getValueMapFromFile("books.plist");
        auto it = file.find("dict");
        // Without a map under "dict" the cache stays empty, so the next call reads the file again.
        if (it != file.end() && it->second.getType() == engine::Value::Type::Map) {
            bookDict = it->second.asValueMap();
        }
    }
    return bookDict;
}

int GameUtil::Utf8ToUnicode(const char* src, char* dst) {
    const auto* in = reinterpret_cast<const unsigned char*>(src);
    int written = 0;
    auto isContinuation = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
    while (*in) {
        unsigned code;
        if (in[0] < 0x80) {
            code = in[0];
            in += 1;
        } else if ((in[0] & 0xE0) == 0xC0) {
            // The closing zero is not a continuation byte, so a cut-off sequence ends here before
            // anything behind it is read.
            if (!isContinuation(in[1])) return -1;
            code = ((in[0] & 0x1Fu) << 6) | (in[1] & 0x3Fu);
            in += 2;
        } else if ((in[0] & 0xF0) == 0xE0) {
            if (!isContinuation(in[1]) || !isContinuation(in[2])) return -1;
            code = ((in[0] & 0x0Fu) << 12) | ((in[1] & 0x3Fu) << 6) | (in[2] & 0x3Fu);
            in += 3;
        } else {
            return -1;
        }
        dst[written] = static_cast<char>(code & 0xFF);
        dst[written + 1] = static_cast<char>((code >> 8) & 0xFF);
        written += 2;
    }
    dst[written] = 0;
    dst[written + 1] = 0;
    return written;
}

std::string GameUtil::toTheHex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0x0F]);
    }
    return out;
}

std::string GameUtil::getFontUnicode16Str(const std::string& character) {
    // A character takes at least one byte, so this has room for every unit and the terminator.
    std::vector<char> units(2 * (character.size() + 1));
    int n = Utf8ToUnicode(character.c_str(), units.data());
    // Rejects empty text (0), several characters (4 or more) and failed decoding (-1).
    if (n != 2) return "";
    // "中" arrives as 2D 4E and is swapped to 4E 2D.
    std::string bigEndian{units[1], units[0]};
    return toTheHex(bigEndian);
}
