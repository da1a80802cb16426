// The desktop backend's input mapping and frame scaling, without a display.
#include <gtest/gtest.h>

#include <cstring>

#include "backend/sdl/DesktopInput.h"
#include "engine/core/Letterbox.h"

using namespace engine;
using Kind = InputAction::Kind;

namespace {

const Size kScene(800, 480);
const Size kWindow(1600, 960);   // the window was doubled after the scenes were laid out

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.touchId = device;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}
SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

struct Feed {
    InputMapper mapper{kScene};
    bool editing = false;
    std::vector<InputAction> operator()(const SDL_Event& e) {
        std::vector<InputAction> out;
        mapper.translate(e, kWindow, editing, out);
        return out;
    }
};

// One press (its auto-repeat dropped) and one release of `sym`, delivered as `code`.
void expectOnePressAndRelease(Feed& feed, SDL_Keycode sym, KeyCode code) {
    SCOPED_TRACE(sym);
    auto down = feed(key(SDL_KEYDOWN, sym));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, Kind::KeyPressed);
    EXPECT_EQ(down[0].key, code);
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, sym, true)).empty());   // auto-repeat
    auto up = feed(key(SDL_KEYUP, sym));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, Kind::KeyReleased);
    EXPECT_EQ(up[0].key, code);
}

} // namespace

// The frame keeps its shape in any window: one scale for both axes, centred, bars on the rest.
TEST(DesktopInput, TheFrameIsFittedUniformlyAndCentred) {
    struct Case {
        Size window;
        float scale;
        Vec2 offset;
        Vec2 onBar;   // a window point on a bar (none for a window of the frame's shape)
    };
    const Case cases[] = {
        {Size(800, 480), 1.0f, Vec2(0, 0), Vec2(-1, -1)},
        {Size(1600, 960), 2.0f, Vec2(0, 0), Vec2(-1, -1)},
        {Size(600, 600), 0.75f, Vec2(0, 120), Vec2(300, 60)},       // bars above and below
        {Size(1920, 1080), 2.25f, Vec2(60, 0), Vec2(1890, 540)},    // bars left and right
        {Size(2000, 480), 1.0f, Vec2(600, 0), Vec2(300, 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width);
        const Letterbox box = Letterbox::fit(kScene, c.window);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_EQ(box.offset, c.offset);
        // Corners and centre of the frame, with y up in the design.
        EXPECT_EQ(box.toWindow(Vec2(0, 480)), c.offset);
        EXPECT_EQ(box.toDesign(c.offset), Vec2(0, 480));
        const Vec2 centre(c.window.width / 2, c.window.height / 2);
        EXPECT_EQ(box.toDesign(centre), Vec2(400, 240));
        EXPECT_EQ(box.toWindow(Vec2(800, 0)), Vec2(c.offset.x + 800 * c.scale, c.offset.y + 480 * c.scale));
        EXPECT_TRUE(box.onFrame(centre));
        EXPECT_TRUE(box.onFrame(box.toWindow(Vec2(800, 0))));   // the frame's own edge
        EXPECT_FALSE(box.onFrame(c.onBar));
    }
    EXPECT_FALSE(Letterbox::fit(kScene, Size(0, 0)).onFrame(Vec2(0, 0)));
}

// A 600 × 600 window: the frame is 600 × 360 with bars of 120 above and below.
TEST(DesktopInput, APressOnABarIsNoTouchButADragMayCrossOne) {
    InputMapper mapper{kScene};
    auto feed = [&](const SDL_Event& e) {
        std::vector<InputAction> out;
        mapper.translate(e, Size(600, 600), false, out);
        return out;
    };
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 60)).empty());
    EXPECT_TRUE(feed(mouseMotion(300, 300)).empty());
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 300)).empty());
    EXPECT_TRUE(feed(finger(SDL_FINGERDOWN, 3, 0.5f, 0.95f)).empty());

    auto began = feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 300));
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].location, Vec2(400, 240));
    auto moved = feed(mouseMotion(300, 30));   // onto the top bar: the drag goes on above the frame
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].location, Vec2(400, 600));
    auto ended = feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 30));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].kind, Kind::TouchEnded);
}

TEST(DesktopInput, LeftMouseButtonIsTouchZero) {
    Feed feed;
    EXPECT_TRUE(feed(mouseMotion(10, 10)).empty());   // hovering is no touch
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10)).empty());
    auto began = feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100));
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].kind, Kind::TouchBegan);
    EXPECT_EQ(began[0].touchId, 0);
    EXPECT_EQ(began[0].location, Vec2(100, 430));
    auto moved = feed(mouseMotion(400, 100));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].kind, Kind::TouchMoved);
    EXPECT_EQ(moved[0].location, Vec2(200, 430));
    auto ended = feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400, 200));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].kind, Kind::TouchEnded);
    EXPECT_EQ(ended[0].location, Vec2(200, 380));
    EXPECT_TRUE(feed(mouseMotion(10, 10)).empty());
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1)).empty());
    // Mouse events SDL makes up from touches are not a second touch.
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID)).empty());
}

TEST(DesktopInput, FingersAreSeparateTouches) {
    Feed feed;
    auto a = feed(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    auto b = feed(finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(a[0].touchId, b[0].touchId);
    EXPECT_NE(a[0].touchId, 0);
    EXPECT_EQ(a[0].location, Vec2(200, 240));
    auto up = feed(finger(SDL_FINGERUP, 9, 0.5f, 0.25f));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, Kind::TouchEnded);
    EXPECT_EQ(up[0].touchId, b[0].touchId);
    EXPECT_EQ(up[0].location, Vec2(400, 360));
    auto move = feed(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].touchId, a[0].touchId);
    EXPECT_TRUE(feed(finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f)).empty());   // already up
    EXPECT_TRUE(feed(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)).empty());
}

TEST(DesktopInput, LosingFocusOrMinimisingCancelsTouchesThatAreDown) {
    Feed feed;
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100));
    feed(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    auto lost = feed(window(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(lost.size(), 2u);
    for (const auto& a : lost) EXPECT_EQ(a.kind, Kind::TouchCancelled);
    EXPECT_EQ(lost[0].location, Vec2(100, 430));
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1)).empty());
    EXPECT_TRUE(feed(window(SDL_WINDOWEVENT_FOCUS_LOST)).empty());

    feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100));
    auto minimised = feed(window(SDL_WINDOWEVENT_MINIMIZED));
    ASSERT_EQ(minimised.size(), 2u);
    EXPECT_EQ(minimised[0].kind, Kind::TouchCancelled);
    EXPECT_EQ(minimised[1].kind, Kind::EnterBackground);
    EXPECT_TRUE(feed(window(SDL_WINDOWEVENT_MINIMIZED)).empty());
    auto restored = feed(window(SDL_WINDOWEVENT_RESTORED));
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].kind, Kind::EnterForeground);
    EXPECT_TRUE(feed(window(SDL_WINDOWEVENT_RESTORED)).empty());   // un-maximising is not a return
}

TEST(DesktopInput, EscapeAndBackspaceAreTheBackKeyOutsideTextEditing) {
    Feed feed;
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_BACKSPACE}) expectOnePressAndRelease(feed, sym, KEY_BACK);
    EXPECT_TRUE(feed(key(SDL_KEYUP, SDLK_a)).empty());
    auto f11 = feed(key(SDL_KEYDOWN, SDLK_F11));
    ASSERT_EQ(f11.size(), 1u);
    EXPECT_EQ(f11[0].kind, Kind::ToggleFullscreen);
    SDL_Event quit{};
    quit.type = SDL_QUIT;   // a signal
    auto q = feed(quit);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].kind, Kind::Quit);
    auto close = feed(window(SDL_WINDOWEVENT_CLOSE));   // the close button
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].kind, Kind::CloseRequest);
}

TEST(DesktopInput, WhileEditingKeysAndTextGoToTheEditBox) {
    Feed feed;
    EXPECT_TRUE(feed(text("x")).empty());   // no edit box has focus
    feed.editing = true;
    auto typed = feed(text("苹果"));
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].kind, Kind::Text);
    EXPECT_EQ(typed[0].text, "苹果");
    auto erase = feed(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    ASSERT_EQ(erase.size(), 1u);
    EXPECT_EQ(erase[0].text, "\b");
    auto ret = feed(key(SDL_KEYDOWN, SDLK_RETURN));
    ASSERT_EQ(ret.size(), 1u);
    EXPECT_EQ(ret[0].text, "\n");
    // The Backspace pressed while editing is released after editing ended: no back key.
    feed.editing = false;
    EXPECT_TRUE(feed(key(SDL_KEYUP, SDLK_BACKSPACE)).empty());
    // Escape stays the back key while editing.
    feed.editing = true;
    EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_ESCAPE)).at(0).key, KEY_BACK);
}

TEST(DesktopInput, ArrowKeysAndSpaceArriveAsGameKeysOncePerPress) {
    Feed feed;
    const std::pair<SDL_Keycode, KeyCode> keys[] = {{SDLK_LEFT, KEY_LEFT_ARROW}, {SDLK_RIGHT, KEY_RIGHT_ARROW},
                                                   {SDLK_UP, KEY_UP_ARROW},     {SDLK_DOWN, KEY_DOWN_ARROW},
                                                   {SDLK_SPACE, KEY_SPACE}};
    for (const auto& [sym, code] : keys) {
        expectOnePressAndRelease(feed, sym, code);
        EXPECT_TRUE(feed(key(SDL_KEYUP, sym)).empty());   // a release without its press
    }

    // While an edit box has focus they are not game keys; one released after editing ended
    // was never pressed.
    feed.editing = true;
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDLK_SPACE)).empty());
    feed.editing = false;
    EXPECT_TRUE(feed(key(SDL_KEYUP, SDLK_SPACE)).empty());

    // A key held when the window loses focus is released then, not left walking.
    feed(key(SDL_KEYDOWN, SDLK_RIGHT));
    auto lost = feed(window(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].kind, Kind::KeyReleased);
    EXPECT_EQ(lost[0].key, KEY_RIGHT_ARROW);
    EXPECT_TRUE(feed(key(SDL_KEYUP, SDLK_RIGHT)).empty());
}
