/*
 * Turns one SDL event at a time into zero or more actions appended to the caller's list, in the
 * order they are to be applied. The mapper remembers which touches and keys it has reported as
 * down, and moves and releases are checked against that memory, so one whose beginning was not
 * reported produces nothing. Losing focus or being minimised empties the lists of touches and game
 * keys and reports their ends, after which the real release that may still arrive is ignored.
 */
#include "backend/sdl/DesktopInput.h"

#include <algorithm>

#include "engine/core/Letterbox.h"

namespace engine {

// The pointer leads into down_, so it holds only until a touch is added or erased there.
InputMapper::Down* InputMapper::find(int id) {
    for (Down& d : down_)
        if (d.id == id) return &d;
    return nullptr;
}

// Each touch is cancelled where it was last seen, since the window events that lead here carry no
// pointer position.
void InputMapper::cancelAll(std::vector<InputAction>& out) {
    for (const Down& d : down_) out.push_back(InputAction::touch(InputAction::Kind::TouchCancelled, d.id, d.location));
    down_.clear();
}

void InputMapper::releaseHeldKeys(std::vector<InputAction>& out) {
    for (KeyCode code : held_) out.push_back(InputAction::keyEvent(InputAction::Kind::KeyReleased, code));
    held_.clear();
}

namespace {

// The keys games read besides the back key; 0 for any other.
KeyCode gameKey(SDL_Keycode key) {
    // Zero doubles as "not a game key": translate tests the result as a condition and passes such
    // keys on to the back key check.
    switch (key) {
    case SDLK_LEFT: return KEY_LEFT_ARROW;
    case SDLK_RIGHT: return KEY_RIGHT_ARROW;
    case SDLK_UP: return KEY_UP_ARROW;
    case SDLK_DOWN: return KEY_DOWN_ARROW;
    case SDLK_SPACE: return KEY_SPACE;
    default: return 0;
    }
}

} // namespace

void InputMapper::translate(const SDL_Event& e, const Size& window, bool textInputActive,
                            std::vector<InputAction>& out) {
    using Kind = InputAction::Kind;
    // Fitted anew for each event, so a resize takes effect with the next one.
    const Letterbox box = Letterbox::fit(design_, window);
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
        // SDL also sends mouse events made from touches; the finger cases report those, and taking
        // them here too would make two touches of one finger.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || find(0)) break;
        const Vec2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (!box.onFrame(at)) break;
        down_.push_back({0, 0, box.toDesign(at)});
        out.push_back(InputAction::touch(Kind::TouchBegan, 0, down_.back().location));
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (Down* d = find(0)) {
            d->location = box.toDesign(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            out.push_back(InputAction::touch(Kind::TouchMoved, 0, d->location));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        if (find(0)) {
            // The touch ends at the release's own position, which may differ from the last
            // motion's.
            const Vec2 at = box.toDesign(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            down_.erase(std::remove_if(down_.begin(), down_.end(), [](const Down& d) { return d.id == 0; }), down_.end());
            out.push_back(InputAction::touch(Kind::TouchEnded, 0, at));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // With a window 1280 wide, x = 0.5 becomes 640.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;   // the mouse, already handled
        // Finger positions are fractions of the window.
        const Vec2 onWindow(e.tfinger.x * window.width, e.tfinger.y * window.height);
        const Vec2 at = box.toDesign(onWindow);
        // The mouse entry stores finger 0, which could equal a real finger's id, so it is excluded
        // by its touch id.
        auto it = std::find_if(down_.begin(), down_.end(),
                               [&](const Down& d) { return d.id != 0 && d.finger == e.tfinger.fingerId; });
        if (e.type == SDL_FINGERDOWN) {
            if (it != down_.end() || !box.onFrame(onWindow)) break;
            // Ids count up from 1 and are not reused: a finger lifted and put down again goes from
            // 1 to 2, and 0 stays the mouse's.
            down_.push_back({nextFingerId_++, e.tfinger.fingerId, at});
            out.push_back(InputAction::touch(Kind::TouchBegan, down_.back().id, at));
        } else if (it != down_.end()) {
            // Copied first, because erasing the entry invalidates the iterator.
            const int id = it->id;
            if (e.type == SDL_FINGERMOTION) {
                it->location = at;
                out.push_back(InputAction::touch(Kind::TouchMoved, id, at));
            } else {
                down_.erase(it);
                out.push_back(InputAction::touch(Kind::TouchEnded, id, at));
            }
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool press = e.type == SDL_KEYDOWN;
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_F11) {
            if (press && !e.key.repeat) out.push_back(InputAction::plain(Kind::ToggleFullscreen));
            break;
        }
        // Auto-repeat is let through here, so holding Backspace keeps deleting.
        if (textInputActive && press && (key == SDLK_BACKSPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
            out.push_back(InputAction::typed(key == SDLK_BACKSPACE ? "\b" : "\n"));
            break;
        }
        if (const KeyCode code = gameKey(key)) {
            auto it = std::find(held_.begin(), held_.end(), code);
            if (press) {
                // While an edit box has focus these keys belong to it.
                if (e.key.repeat || textInputActive || it != held_.end()) break;
                held_.push_back(code);
                out.push_back(InputAction::keyEvent(Kind::KeyPressed, code));
            } else if (it != held_.end()) {   // only a release whose press was delivered
                held_.erase(it);
                out.push_back(InputAction::keyEvent(Kind::KeyReleased, code));
            }
            break;
        }
        // Both keys send KEY_BACK but have a slot each, so letting go of one does not lose the
        // other's release.
        const int slot = key == SDLK_ESCAPE ? 0 : key == SDLK_BACKSPACE ? 1 : -1;
        if (slot < 0) break;
        const InputAction back = InputAction::keyEvent(press ? Kind::KeyPressed : Kind::KeyReleased, KEY_BACK);
        if (press) {
            if (e.key.repeat || (slot == 1 && textInputActive)) break;
            backDown_[slot] = true;
            out.push_back(back);
        } else if (backDown_[slot]) {   // only a release whose press was the back key
            backDown_[slot] = false;
            out.push_back(back);
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (textInputActive && e.text.text[0] != '\0') {
            out.push_back(InputAction::typed(e.text.text));
        }
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back(InputAction::plain(Kind::CloseRequest));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelAll(out);
            releaseHeldKeys(out);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Touches and keys end before EnterBackground is reported. If the focus loss came
            // first, both lists are already empty and nothing is sent twice.
            cancelAll(out);
            releaseHeldKeys(out);
            if (!minimised_) out.push_back(InputAction::plain(Kind::EnterBackground));
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // These events also come without a minimise, as when the window is first shown; the
            // flag keeps background and foreground strictly paired.
            if (minimised_) out.push_back(InputAction::plain(Kind::EnterForeground));
            minimised_ = false;
            break;
        default:
            break;
        }
        break;
    case SDL_QUIT:
        out.push_back(InputAction::plain(Kind::Quit));
        break;
    default:
        break;
    }
}

} // namespace engine
