#include "engine/core/TextInput.h"

#include "backend/Backend.h"

namespace engine {

namespace {
struct TextInputState {
    TextInput::Sink sink;
    bool active = false;
};
TextInputState& state() {
    static TextInputState s;
    return s;
}
} // namespace

void TextInput::setSink(Sink sink) { state().sink = std::move(sink); }

bool TextInput::hasSink() { return static_cast<bool>(state().sink); }

void TextInput::deliver(const std::string& utf8) {
    // A copy, so a sink that replaces itself while handling the text stays alive.
    Sink sink = state().sink;
    if (sink && !utf8.empty()) sink(utf8);
}

void TextInput::setActive(bool active) {
    if (state().active == active) return;
    state().active = active;
    if (Backend* backend = activeBackend()) backend->setTextInputActive(active);
}

bool TextInput::isActive() { return state().active; }

} // namespace engine
