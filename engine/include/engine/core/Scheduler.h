#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// Timers per target. Time is kept in whole microseconds, so a 0.1 s timer driven by 0.025 s
// frames fires on exactly every fourth frame. A timer that is late fires once per frame and
// keeps its phase (at most one missed firing is caught up; a longer backlog is dropped).
// A timer started during a frame (by a callback, or when its node enters a scene) starts at
// that frame's time and first counts the next frame; one started between frames counts the
// next frame in full.
class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    // interval 0 fires every frame; repeat = extra firings after the first; delay (when > 0)
    // replaces the interval before the first firing. Scheduling a key that exists only
    // changes its interval.
    void schedule(Node* target, const std::string& key, TimerCallback callback, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Advances every timer; callbacks may schedule and unschedule freely (timers added by a
    // callback start counting in the next update). The target is kept alive during its callback.
    void update(double dt);

    ~Scheduler();

private:
    struct Timer {
        Node* target;
        std::string key;
        TimerCallback callback;
        std::int64_t interval;   // microseconds
        std::int64_t elapsed;    // since the last firing (or since the start)
        std::int64_t delay;      // before the first firing; < 0 once it has fired
        unsigned repeat;         // remaining extra firings
        bool paused;
        bool removed;
        std::uint64_t startFrame;   // the frame it started in (it skips that frame's update)
    };
    Timer* find(const Node* target, const std::string& key);
    const Timer* find(const Node* target, const std::string& key) const;
    void compact();

    std::vector<Timer> timers_;
    std::vector<Timer> added_;   // scheduled during update(), merged afterwards
    int updating_ = 0;
};

// Runs actions per target; paused with the target while it is not in a running scene. An
// action starts when it is run: run between frames (input, tests) its first step has the next
// frame's whole time; run during a frame (timers, callbacks, a node entering the scene) its first
// step has no time, so it shows its start value in that frame and ends exactly its duration later.
class ActionManager {
public:
    // Retains the action and starts it on the target.
    void addAction(Action* action, Node* target, bool paused);
    // Removing stops the action (Action::stop) first.
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Steps every action; action and target are kept alive during the step, and an action may
    // remove itself, its target or others. Actions added during the update step in the same pass.
    void update(double dt);

    ~ActionManager();

private:
    friend class Node;
    // Forgets the target's actions without stopping them (the target is being destroyed).
    void dropTarget(Node* target);
    void removeEntry(std::size_t index, bool stop);
    void compact();

    struct Entry {
        Action* action;
        Node* target;
        bool paused;
        bool removed;
        bool fresh;                 // not stepped yet
        std::uint64_t startFrame;   // frame it started in (its first step then has no time)
    };
    std::vector<Entry> entries_;
    int updating_ = 0;
};

} // namespace engine
