/*
 * Runs timed callbacks keyed by target node and string, counting in whole microseconds. A timer
 * added during an update waits in a second list, and one removed during an update is only flagged,
 * so the timer whose callback is running is neither moved nor destroyed. The outermost update then
 * drops the flagged timers and merges the new ones.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "core/Micros.h"
#include "engine/core/Director.h"

namespace engine {

Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) {
    for (auto* list : {&timers_, &added_}) {
        for (Timer& t : *list) {
            if (!t.removed && t.target == target && t.key == key) return &t;
        }
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::schedule(Node* target, const std::string& key, TimerCallback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!target || !callback) return;
    const std::int64_t intervalUs = std::max<std::int64_t>(0, toMicros(interval));
    // Scheduling an existing key changes only its interval; the new callback, repeat, delay and
    // paused state are ignored.
    if (Timer* existing = find(target, key)) {
        existing->interval = intervalUs;
        return;
    }
    // A delay of -1 means none is pending. The start frame keeps the timer from counting the step
    // of the frame in which it was added.
    Timer timer{target,
                key,
                std::move(callback),
                intervalUs,
                0,
                delay > 0 ? toMicros(delay) : -1,
                repeat,
                paused,
                false,
                paused ? 0 : Director::getInstance()->getCurrentFrame()};
    (updating_ ? added_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = find(target, key)) {
        t->removed = true;
        if (!updating_) compact();
    }
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    bool any = false;
    for (auto* list : {&timers_, &added_}) {
        for (Timer& t : *list) {
            if (t.target == target && !t.removed) {
                t.removed = true;
                any = true;
            }
        }
    }
    if (any && !updating_) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const { return find(target, key) != nullptr; }

void Scheduler::pauseTarget(Node* target) {
    for (auto* list : {&timers_, &added_}) {
        for (Timer& t : *list) {
            if (t.target == target) t.paused = true;
        }
    }
}

// Timers that were paused get a new start frame, so the current frame's step is not counted for
// them; running timers are left alone.
void Scheduler::resumeTarget(Node* target) {
    const std::uint64_t frame = Director::getInstance()->getCurrentFrame();
    for (auto* list : {&timers_, &added_}) {
        for (Timer& t : *list) {
            if (t.target == target && t.paused) {
                t.paused = false;
                t.startFrame = frame;
            }
        }
    }
}

// Moves timers in memory, so it must not run while an update holds a reference to one.
void Scheduler::compact() {
    auto gone = [](const Timer& t) { return t.removed; };
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), gone), timers_.end());
    added_.erase(std::remove_if(added_.begin(), added_.end(), gone), added_.end());
}

void Scheduler::update(double dt) {
    const std::int64_t step = std::max<std::int64_t>(0, toMicros(dt));
    const std::uint64_t frame = Director::getInstance()->getCurrentFrame();
    // A count and not a flag, as a callback may itself call update; only the outermost call cleans
    // up.
    ++updating_;
    // timers_ does not grow while updating (new timers wait in added_), so references stay valid.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.removed || t.paused) continue;
        if (frame != 0 && t.startFrame == frame) continue;
        t.elapsed += step;
        // The delay replaces the interval for the first firing only.
        const bool firstWithDelay = t.delay >= 0;
        const std::int64_t due = firstWithDelay ? t.delay : t.interval;
        if (t.elapsed < due) continue;

        const float passed = static_cast<float>(fromMicros(t.elapsed));
        t.elapsed -= due;
        t.delay = -1;
        // With an interval of 100000 and 350000 elapsed, 250000 remain after this firing and are
        // cut to 150000: one firing is still owed and the phase is kept. A zero interval fires
        // once per update and carries nothing over.
        if (t.interval == 0) t.elapsed = 0;
        else if (t.elapsed >= t.interval) t.elapsed = t.interval + t.elapsed % t.interval;   // one firing owed at most

        // The count is of firings after the first: a repeat of 2 gives three calls.
        if (t.repeat != REPEAT_FOREVER) {
            if (t.repeat == 0) t.removed = true;   // before the call: rescheduling the key makes a new timer
            else --t.repeat;
        }
        Node* target = t.target;
        // The callback may drop the last other reference to the target, so it is kept alive until
        // the call returns.
        target->retain();
        t.callback(passed);
        target->release();
    }
    --updating_;
    if (updating_ == 0) {
        compact();
        if (!added_.empty()) {
            for (Timer& t : added_) timers_.push_back(std::move(t));
            added_.clear();
        }
    }
}

} // namespace engine
