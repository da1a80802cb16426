#pragma once

#include <string>

// The current time and a date-time text, both in whole seconds.
class DateUtils {
public:
    // Seconds since 1970-01-01 UTC, without fraction (the program clock: virtual when headless).
    static double getMillSecond();
    // Local time of `t` (seconds) as "year-month-day hour:minute", no leading zeros.
    static std::string getTimeStringByMills(double t);
};
