#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Each child's play time: seconds of play per local day, in a store of the child's own
// (Profiles::playTimeFile), counted on the program's clock (virtual in headless runs), and the
// daily budget the parent set. Main-thread only.
class PlayTime {
public:
    // The local day of an epoch second, as YYYYMMDD; the day changes at local midnight.
    static int dayOf(std::int64_t epochSeconds);
    static int today();

    // Adds `seconds` of play to the current child's today. Written through every ten seconds
    // and at flush(), so a crash loses less than that.
    static void add(double seconds);
    static void flush();

    // Whole seconds the child (by id) played on `day`, the part not yet written included.
    static int secondsOn(int childId, int day);
    // Minutes played on each of the last `days` days, oldest first, today last.
    static std::vector<int> lastDays(int childId, int days);

    // Seconds of play left today for the current child: the budget plus the extra time given
    // today, less what was played; a large number when there is no budget.
    static int secondsLeft();
    static bool budgetSpent() { return secondsLeft() <= 0; }
    // Gives the current child `minutes` more today.
    static void addExtra(int minutes);
    // The five-minute reminder: true once a day per child, when five minutes or less are left.
    static bool takeReminder();

    // Forgets the unwritten part (tests start over).
    static void reset();
};
