/*
 * Counts play in memory and writes whole seconds to the current child's store, under keys made of
 * a letter and the day: d for play, x for extra time, r for the reminder. Access to that store
 * goes through store(), which settles what is pending when the child has changed. One State holds
 * the open store and the unwritten seconds.
 */
#include "app/PlayTime.h"

#include <ctime>
#include <map>
#include <memory>

#include "app/FamilySettings.h"
#include "app/Profiles.h"
#include "engine/core/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"

namespace {

constexpr double kWriteEvery = 10;
constexpr int kNoBudget = 1 << 30;

struct State {
    int childId = 0;
    std::unique_ptr<engine::Settings> store;
    double pending = 0;   // seconds not yet written
};

State& state() {
    static State s;
    return s;
}

std::string path(int childId) { return engine::FileUtils::getInstance()->getWritablePath() + Profiles::playTimeFile(childId); }

std::string dayKey(const char* what, int day) { return std::string(what) + std::to_string(day); }

// The current child's store, opened again when the child changed.
engine::Settings& store() {
    State& s = state();
    const int id = Profiles::current().id;
    if (!s.store || s.childId != id || s.store->getFilePath() != path(id)) {
        // Still writes to the previous child's store, so it must come before the replacement.
        // flush() uses the held store directly; calling store() there would recurse.
        PlayTime::flush();
        s.store = std::make_unique<engine::Settings>();
        s.store->open(path(id));
        s.childId = id;
        s.pending = 0;
    }
    return *s.store;
}

} // namespace

int PlayTime::dayOf(std::int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int PlayTime::today() { return dayOf(engine::Clock::epochSeconds()); }

void PlayTime::add(double seconds) {
    if (seconds <= 0) return;
    // Called for its effect: a change of child is settled before these seconds are added.
    store();
    state().pending += seconds;
    if (state().pending >= kWriteEvery) flush();
}

void PlayTime::flush() {
    State& st = state();
    if (!st.store || st.pending < 1) return;
    // The fraction stays pending: 10.4 writes 10 and keeps 0.4.
    const int whole = static_cast<int>(st.pending);
    const std::string key = dayKey("d", today());
    st.store->setInteger(key, st.store->getInteger(key, 0) + whole);
    st.pending -= whole;
}

int PlayTime::secondsOn(int childId, int day) {
    if (childId == Profiles::current().id) {
        engine::Settings& s = store();
        // The pending part is cut to whole seconds as in flush(), so the total does not jump at a
        // write.
        return s.getInteger(dayKey("d", day), 0) + (day == today() ? static_cast<int>(state().pending) : 0);
    }
    engine::Settings other;
    other.open(path(childId));
    return other.getInteger(dayKey("d", day), 0);
}

std::vector<int> PlayTime::lastDays(int childId, int days) {
    std::vector<int> minutes;
    const std::int64_t now = engine::Clock::epochSeconds();
    for (int i = days - 1; i >= 0; --i) {
        const std::int64_t t = now - static_cast<std::int64_t>(i) * 86400;
        minutes.push_back(secondsOn(childId, dayOf(t)) / 60);
    }
    return minutes;
}

int PlayTime::secondsLeft() {
    const int budget = FamilySettings::dailyMinutes(Profiles::current().id);
    if (budget <= 0) return kNoBudget;
    const int day = today();
    // A budget of 30 minutes, 600 s extra and 1500 s played leave 1800 + 600 - 1500 = 900. Playing
    // past the budget gives a negative result.
    return budget * 60 + store().getInteger(dayKey("x", day), 0) - secondsOn(Profiles::current().id, day);
}

void PlayTime::addExtra(int minutes) {
    const std::string key = dayKey("x", today());
    store().setInteger(key, store().getInteger(key, 0) + minutes * 60);
}

bool PlayTime::takeReminder() {
    const int left = secondsLeft();
    // Having no budget gives a number far above 300, so no reminder comes. A spent budget gives
    // none either and leaves the day's mark unset.
    if (left > 300 || left <= 0) return false;
    const std::string key = dayKey("r", today());
    if (store().getInteger(key, 0)) return false;
    store().setInteger(key, 1);
    return true;
}

void PlayTime::reset() {
    // Replaces the store without a flush(); the next store() call opens it again.
    state() = State{};
}
