#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// Timers per target. Time is kept in whole microseconds, so a 0.1 s timer driven by 0.025 s
// frames fires on exactly every fourth frame. A timer that is late fires once per frame and
// keeps its phase.
class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    void schedule(Node* target, const std::string& key, TimerCallback callback, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Advances every timer; callbacks may schedule and unschedule freely.
    void update(double dt);

private:
    struct Timer {
        Node* target;
        std::string key;
        TimerCallback callback;
        std::int64_t interval;   // microseconds
        std::int64_t elapsed;
        std::int64_t delay;
        unsigned repeat;         // remaining extra firings
        bool paused;
        bool removed;
    };
    std::vector<Timer> timers_;
    int updating_ = 0;
};

// Runs actions per target; paused with the target while it is not in a running scene.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);   // retains the action
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(double dt);

private:
    struct Entry {
        Action* action;
        Node* target;
        bool paused;
        bool removed;
    };
    std::vector<Entry> entries_;
    int updating_ = 0;
};

} // namespace engine
