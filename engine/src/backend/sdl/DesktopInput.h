#pragma once

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"

namespace engine {

// What one SDL event means to the program.
struct InputAction {
    enum class Kind {
        TouchBegan, TouchMoved, TouchEnded, TouchCancelled,
        KeyPressed, KeyReleased,
        Text,               // typed text, or "\b" / "\n" while text input is active
        ToggleFullscreen,
        CloseRequest,       // the window's close button or the window manager's close
        Quit,               // SIGTERM / SIGINT (SDL_QUIT)
        EnterBackground, EnterForeground,
    };
    Kind kind;
    int touchId = 0;
    Vec2 location;          // design units of the frame
    KeyCode key = 0;
    std::string text;

    static InputAction touch(Kind kind, int id, const Vec2& at) { return {kind, id, at, 0, {}}; }
    static InputAction keyEvent(Kind kind, KeyCode code) { return {kind, 0, {}, code, {}}; }
    static InputAction typed(std::string utf8) { return {Kind::Text, 0, {}, 0, std::move(utf8)}; }
    static InputAction plain(Kind kind) { return {kind, 0, {}, 0, {}}; }
};

// Turns SDL events into touches, keys and window changes. Window points map into the design
// frame through the letterbox the renderer draws with; a touch that begins on a bar reaches
// nobody, and one that began on the frame follows the pointer wherever it goes. The left mouse
// button is touch 0, each finger of a touch screen gets its own id; a touch that is down when
// the window loses focus (or is minimised) is cancelled. Escape, and Backspace outside text
// editing, are the back key; outside text editing the arrow keys and the space bar are delivered
// as their key codes, without auto-repeat, and one held when the window loses focus is released.
// Knows nothing of a window, so it runs without a display.
class InputMapper {
public:
    explicit InputMapper(const Size& designSize) : design_(designSize) {}

    // `windowSize` is the window's size in the units of its mouse events.
    void translate(const SDL_Event& event, const Size& windowSize, bool textInputActive,
                   std::vector<InputAction>& out);

private:
    struct Down {
        int id;
        SDL_FingerID finger;   // 0 for the mouse
        Vec2 location;
    };
    Down* find(int id);
    void cancelAll(std::vector<InputAction>& out);
    void releaseHeldKeys(std::vector<InputAction>& out);

    Size design_;
    std::vector<Down> down_;
    int nextFingerId_ = 1;
    bool backDown_[2] = {false, false};   // Escape, Backspace pressed as the back key
    std::vector<KeyCode> held_;           // game keys pressed and not yet released
    bool minimised_ = false;
};

} // namespace engine
