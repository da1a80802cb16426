#pragma once

#include <string>

namespace engine {

// One line "tag: message" on stderr (printf-style message; a trailing newline is added).
// Safe from any thread.
void log(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// As log(), but only the first time `key` is seen in this process; later calls with the same key
// write nothing. Returns true when the line was written.
bool logOnce(const std::string& key, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace engine
