#pragma once

#include <functional>
#include <string>

namespace engine {

// The keyboard's text stream for the edit box that has focus. The widget that takes focus sets
// a sink and activates text input; the backend (SDL text input, so input methods work for
// Chinese) or the headless driver delivers what is typed. Two control characters stand for
// editing keys: "\b" deletes backward, "\n" is Return. Main-thread only.
class TextInput {
public:
    using Sink = std::function<void(const std::string& utf8)>;

    // Replaces the sink; an empty function removes it.
    static void setSink(Sink sink);
    static bool hasSink();
    // Hands text to the sink; dropped when there is none.
    static void deliver(const std::string& utf8);
    // Starts / stops the platform's text input through the backend. While active, Backspace
    // edits the text instead of being the back key.
    static void setActive(bool active);
    static bool isActive();
};

} // namespace engine
