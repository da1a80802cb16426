/*
 * Writes tagged, printf-style lines to standard error, with a variant that prints once per key for
 * the life of the process.
 */
#include "engine/services/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

namespace engine {

namespace {

void vlog(const char* tag, const char* format, va_list args) {
    char message[1024];
    // A message longer than 1023 characters is cut, not overrun.
    std::vsnprintf(message, sizeof message, format, args);
    // One fprintf per line so that lines from different threads do not interleave.
    std::fprintf(stderr, "%s: %s\n", tag, message);
}

} // namespace

void log(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlog(tag, format, args);
    va_end(args);
}

bool logOnce(const std::string& key, const char* tag, const char* format, ...) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The lock covers just the set, so the output happens outside it; a repeated key returns
        // false unprinted.
        if (!seen.insert(key).second) return false;
    }
    va_list args;
    va_start(args, format);
    vlog(tag, format, args);
    va_end(args);
    return true;
}

} // namespace engine
