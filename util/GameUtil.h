#pragma once

#include <string>

#include "engine/services/Value.h"

// Process-wide sound flags, the cached book dictionary and text conversions.
class GameUtil {
public:
    // Music and effects play only while set. Not persisted: every start begins with sound on.
    static bool isSoundOpen;
    // A second flag of the same kind; effects are gated by isSoundOpen too.
    static bool isEffectOpen;
    // Cache of the dictionary under "dict" in "books.plist".
    static engine::ValueMap bookDict;

    // A copy of the book dictionary, read from "books.plist" the first time (or again while
    // the cache is still empty).
    static engine::ValueMap getBookDictInstance();

    // UTF-8 (1-, 2- and 3-byte sequences only) to UTF-16 code units, low byte first, followed
    // by two zero bytes. `dst` needs 2 × (characters + 1) bytes. Returns the bytes written
    // without the terminator, or -1 at the first byte of another form (no terminator then).
    static int Utf8ToUnicode(const char* src, char* dst);
    // Each byte as two upper-case hex digits, high nibble first.
    static std::string toTheHex(const std::string& bytes);
    // The four hex digits of the UTF-16 code of one BMP character ("中" → "4E2D").
    // "" when the text is not one such character.
    static std::string getFontUnicode16Str(const std::string& character);
};
