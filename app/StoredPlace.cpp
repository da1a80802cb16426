/*
 * Reads a remembered place from the settings and clamps it, fallback included.
 */
#include "app/StoredPlace.h"

#include "engine/services/Settings.h"

int storedPlace(const char* key, int fallback, int first, int last) {
    return placeInRange(engine::Settings::getInstance()->getInteger(key, fallback), first, last);
}
