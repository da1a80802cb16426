#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

// One finger (or the mouse). Locations are in scene coordinates: design units of the frame,
// origin bottom-left, y up.
class Touch : public Ref {
public:
    Touch() = default;
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Input side: a new touch starts at `location`; later moves update it.
    void begin(int id, const Vec2& location) { id_ = id; start_ = previous_ = location_ = location; }
    void moveTo(const Vec2& location) { previous_ = location_; location_ = location; }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// Passed to listener callbacks; a callback may stop it reaching listeners further back.
class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
private:
    bool stopped_ = false;
};

// Key codes delivered to keyboard listeners. The back key is 6; the desktop also delivers the
// arrow keys and the space bar (for games played from the keyboard).
using KeyCode = int;
inline constexpr KeyCode KEY_BACK = 6;
inline constexpr KeyCode KEY_SPACE = 32;
inline constexpr KeyCode KEY_LEFT_ARROW = 37;
inline constexpr KeyCode KEY_UP_ARROW = 38;
inline constexpr KeyCode KEY_RIGHT_ARROW = 39;
inline constexpr KeyCode KEY_DOWN_ARROW = 40;

} // namespace engine
