/*
 * Steps the actions running on nodes, once per update. An entry holds a reference to its action
 * but not to its target. Stepping or stopping an action can add and remove entries in the middle
 * of a walk, so removal only marks an entry, and compact() releases and erases the marked ones
 * once updating_ is back to 0. Walks that call into actions go by index, because the vector may
 * grow under them.
 */
#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace {
// Holds off compaction while entries are being walked; compaction runs when the last guard ends.
struct UpdatingGuard {
    // Guards nest: a removal made from within a step takes the counter from 1 to 2 and back to 1,
    // so its own compact() returns at once and the one at the end of update() does the work.
    explicit UpdatingGuard(int& counter) : counter_(counter) { ++counter_; }
    ~UpdatingGuard() { --counter_; }
    UpdatingGuard(const UpdatingGuard&) = delete;
    UpdatingGuard& operator=(const UpdatingGuard&) = delete;
    int& counter_;
};
} // namespace

ActionManager::~ActionManager() {
    for (Entry& e : entries_) e.action->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    action->startWithTarget(target);
    // A paused action is started too, but gets start frame 0; resumeTarget() fills in the real
    // frame.
    entries_.push_back({action, target, paused, false, true, paused ? 0 : Director::getInstance()->getCurrentFrame()});
}

void ActionManager::compact() {
    if (updating_) return;
    UpdatingGuard guard(updating_);   // releasing an action must not re-enter compaction
    for (Entry& e : entries_) {
        if (e.removed && e.action) {
            e.action->release();
            // Releasing may run destructors that look through the entries again; they find the
            // entry marked removed and its action null.
            e.action = nullptr;
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
}

void ActionManager::removeEntry(std::size_t index, bool stop) {
    Entry& e = entries_[index];
    if (e.removed) return;
    // Marked before stop(), so a removal of the same action from inside stop() ends at the check
    // above.
    e.removed = true;
    if (stop) e.action->stop();
}

void ActionManager::removeAction(Action* action) {
    {
        UpdatingGuard guard(updating_);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].action == action && !entries_[i].removed) {
                removeEntry(i, true);
                break;
            }
        }
    }
    // Outside the block on purpose: while the guard lives, compact() does nothing.
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    {
        UpdatingGuard guard(updating_);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            // The size is read again on each turn, so actions that a stop() adds to the same
            // target are removed too.
            if (entries_[i].target == target) removeEntry(i, true);
        }
    }
    compact();
}

// Unlike removeAllActionsFromTarget(), this lets the actions go without calling stop() on them.
void ActionManager::dropTarget(Node* target) {
    {
        UpdatingGuard guard(updating_);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].target == target) removeEntry(i, false);
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    {
        UpdatingGuard guard(updating_);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (!e.removed && e.target == target && e.action->getTag() == tag) {
                removeEntry(i, true);
                break;
            }
        }
    }
    compact();
}

// Gives the earliest added match, without a reference for the caller. The removed test comes
// first, as a removed entry's action may already be null.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [target](const Entry& e) {
        return !e.removed && e.target == target;
    }));
}

void ActionManager::pauseTarget(Node* target) {
    for (Entry& e : entries_) {
        if (e.target == target) e.paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    const std::uint64_t frame = Director::getInstance()->getCurrentFrame();
    for (Entry& e : entries_) {
        if (e.target == target && e.paused) {
            e.paused = false;
            // Only an action that has not been stepped yet gets a new start frame; one paused
            // midway simply goes on.
            if (e.fresh) e.startFrame = frame;
        }
    }
}

void ActionManager::update(double dt) {
    const std::uint64_t frame = Director::getInstance()->getCurrentFrame();
    {
        UpdatingGuard guard(updating_);
        // Index loop: actions added by a step are appended and run in this same pass.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].removed || entries_[i].paused) continue;
            Action* action = entries_[i].action;
            Node* target = entries_[i].target;
            float stepDt = static_cast<float>(dt);
            if (entries_[i].fresh) {
                entries_[i].fresh = false;
                // An action's first step takes no time if it falls in the frame it was added or
                // resumed in: added by a timer in frame 120, it steps by 0 there and by the full
                // dt from frame 121. Frame 0, before the main loop has counted one, is exempt.
                if (frame != 0 && entries_[i].startFrame == frame) stepDt = 0;
            }
            // The step may remove the action or drop the last reference to the target; these
            // references keep both alive until the checks below are done.
            action->retain();
            target->retain();
            action->step(stepDt);
            Entry& e = entries_[i];   // the vector may have grown during the step
            if (!e.removed && action->isDone()) {
                e.removed = true;
                action->stop();
            }
            target->release();
            action->release();
        }
    }
    compact();
}

} // namespace engine
