#pragma once

#include <algorithm>

// A place a game remembers between runs (a level, page, gate, card, or the chooser's entry) is
// only ever used within its range first..last. A stored value outside it (edited by hand, left by
// an older version, damaged) reads as the nearest end of the range, so there is never a page or
// level beyond the last, the first is always there, and no arithmetic on the value can overflow.
inline int placeInRange(int value, int first, int last) { return std::clamp(value, first, last); }

// The place stored under `key` (`fallback` when nothing is stored), within first..last.
int storedPlace(const char* key, int fallback, int first, int last);
