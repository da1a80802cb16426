/*
 * Collects typed events in memory while enabled and turns them into JSON text. Recorded events
 * pile up until drain hands them over, and disabling the log discards them. An event's fields hold
 * a string, a double or a bool; toJson writes them in stored order through the two helpers at the
 * end, which also keep odd numbers and malformed text valid as JSON.
 */
#include "engine/core/EventLog.h"

#include <cmath>
#include <cstdio>

#include "core/Utf8.h"

namespace engine {

namespace {

// The first field with the key decides: if it holds another type the result is null, even if a
// later field with the same key would fit. The pointer refers into the event and lasts only as
// long as that field.
template <typename T>
const T* fieldAs(const RecordedEvent& e, const std::string& key) {
    for (const auto& [k, v] : e.fields) {
        if (k == key) return std::get_if<T>(&v);
    }
    return nullptr;
}

} // namespace

const std::string* RecordedEvent::text(const std::string& key) const { return fieldAs<std::string>(*this, key); }
const double* RecordedEvent::number(const std::string& key) const { return fieldAs<double>(*this, key); }
const bool* RecordedEvent::flag(const std::string& key) const { return fieldAs<bool>(*this, key); }

// An event of type tap with a number x of 12 gives {"type":"tap","x":12}.
std::string RecordedEvent::toJson() const {
    std::string out = "{\"type\":" + jsonQuote(type);
    for (const auto& [k, v] : fields) {
        out += "," + jsonQuote(k) + ":";
        if (const auto* s = std::get_if<std::string>(&v)) out += jsonQuote(*s);
        else if (const auto* d = std::get_if<double>(&v)) out += jsonNumber(*d);
        else out += std::get<bool>(v) ? "true" : "false";
    }
    out += "}";
    return out;
}

EventLog* EventLog::getInstance() {
    static EventLog instance;
    return &instance;
}

void EventLog::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_) events_.clear();
}

void EventLog::record(RecordedEvent event) {
    if (enabled_) events_.push_back(std::move(event));
}

// Swapping leaves the log empty and moves no single event, so each event is handed out once.
std::vector<RecordedEvent> EventLog::drain() {
    std::vector<RecordedEvent> out;
    out.swap(events_);
    return out;
}

// JSON has no NaN or infinity, so these become null. Whole numbers below 1e15 in size print in
// full, as 1234567 does; others get six significant digits, so 0.1234567 becomes 0.123457.
std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string jsonQuote(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // JSON text is UTF-8: a byte that starts no well-formed sequence becomes U+FFFD.
            const std::size_t n = utf8SequenceLength(text, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
            } else {
                out.append(text, i, n);
                // The loop's own increment accounts for the last byte of the sequence.
                i += n - 1;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += "\"";
    return out;
}

} // namespace engine
