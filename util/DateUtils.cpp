/*
 * Reads the program clock as a double and formats such a value as local date and time.
 */
#include "util/DateUtils.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Clock.h"

double DateUtils::getMillSecond() {
    return static_cast<double>(engine::Clock::epochSeconds());
}

std::string DateUtils::getTimeStringByMills(double t) {
    std::time_t seconds = static_cast<std::time_t>(t);
    std::tm local{};
    // The result goes into a local struct, not a shared static buffer; failure gives "".
    if (!localtime_r(&seconds, &local)) return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%d-%d %d:%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    return buf;
}
