#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One observable thing the program did: a sound started, a setting written, a scene changed.
// Recorded only while the log is enabled (headless runs, tests); the desktop leaves it off.
struct RecordedEvent {
    using Field = std::variant<std::string, double, bool>;

    std::string type;                                    // "music.play", "setting", "scene", ...
    std::vector<std::pair<std::string, Field>> fields;   // in the order they were added

    RecordedEvent& with(std::string key, Field value) {
        fields.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    // The field's value, or nullptr when absent or of another type.
    const std::string* text(const std::string& key) const;
    const double* number(const std::string& key) const;
    const bool* flag(const std::string& key) const;
    // {"type":...,<fields in order>} on one line.
    std::string toJson() const;
};

// Main-thread only.
class EventLog {
public:
    static EventLog* getInstance();

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void record(RecordedEvent event);   // ignored while disabled
    // Everything recorded since the last drain, oldest first.
    std::vector<RecordedEvent> drain();
    const std::vector<RecordedEvent>& pending() const { return events_; }

private:
    EventLog() = default;
    bool enabled_ = false;
    std::vector<RecordedEvent> events_;
};

// JSON string literal (with quotes) for arbitrary UTF-8 text.
std::string jsonQuote(const std::string& text);
// JSON number: whole values without a fraction, others to 6 significant digits; null when not
// finite.
std::string jsonNumber(double value);

} // namespace engine
