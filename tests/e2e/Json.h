/*
 * Turns one JSON text into a tree of Value nodes by recursive descent. parse() sets a Reader on
 * the text, and value() picks object(), array(), string(), a literal or number() from the next
 * character; the containers call value() again for their members. They all move the one cursor i_,
 * and a failure travels up as nullopt without exceptions. Once parsed, a lookup of the wrong kind
 * gives an empty or null result, so a test can chain lookups and check only the end.
 */
#pragma once

// A small strict JSON reader for checking --control replies in tests.

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace testjson {

// Declared ahead because Array and Object name Value before it is complete.
struct Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value>;

struct Value {
    // Null comes first, so a default-made Value is null; the "not found" results rely on that
    // order. Arrays and objects sit behind shared_ptr because a Value cannot contain itself by
    // size, and so copying a Value shares its children instead of cloning them.
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> v;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(v); }
    bool isBool() const { return std::holds_alternative<bool>(v); }
    bool isNumber() const { return std::holds_alternative<double>(v); }
    bool isString() const { return std::holds_alternative<std::string>(v); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(v); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(v); }

    bool boolean() const { return isBool() && std::get<bool>(v); }
    double number() const { return isNumber() ? std::get<double>(v) : 0; }
    std::string string() const { return isString() ? std::get<std::string>(v) : std::string(); }
    // The reference points into the shared array, so some Value holding that array must live as
    // long as the reference is used. The fallback is static for the same reason: it outlives the
    // call.
    const Array& array() const {
        static const Array empty;
        return isArray() ? *std::get<std::shared_ptr<Array>>(v) : empty;
    }
    const Object& object() const {
        static const Object empty;
        return isObject() ? *std::get<std::shared_ptr<Object>>(v) : empty;
    }
    // Tells a member that is present with the value null from an absent one; operator[] gives null
    // for both.
    bool has(const std::string& key) const { return object().count(key) > 0; }
    // The member, or null when absent.
    const Value& operator[](const std::string& key) const {
        // On anything but an object the search runs over the empty fallback of object(), so
        // r["a"]["b"] is null even when "a" is missing or a number.
        static const Value none;
        auto it = object().find(key);
        return it == object().end() ? none : it->second;
    }
};

class Reader {
public:
    // Keeps a reference, not a copy: the text must outlive the Reader.
    explicit Reader(const std::string& text) : s_(text) {}

    // The one value that makes up the whole text, or nullopt if it is not exactly that.
    std::optional<Value> document() {
        auto v = value();
        skipSpace();
        // Anything left after the value refuses the whole text: for "1 2" the cursor stops at
        // index 2 of 3.
        if (!v || i_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    void skipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // On a mismatch the spaces stay skipped but the character is not consumed, so the caller can
    // try another one.
    bool eat(char c) {
        skipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // Matches only a prefix. For "nullx" the x is left over, and the end check in document() or
    // the next separator check of a container refuses it.
    bool word(const char* w) {
        std::string t(w);
        if (s_.compare(i_, t.size(), t) != 0) return false;
        i_ += t.size();
        return true;
    }

    std::optional<Value> value() {
        skipSpace();
        if (i_ >= s_.size()) return std::nullopt;
        char c = s_[i_];
        if (c == '{') return object();
        if (c == '[') return array();
        if (c == '"') {
            auto str = string();
            if (!str) return std::nullopt;
            return Value{*str};
        }
        if (word("null")) return Value{nullptr};
        if (word("true")) return Value{true};
        if (word("false")) return Value{false};
        // Whatever fits nothing above ends up here, and number() refuses it when no number
        // character follows.
        return number();
    }

    std::optional<Value> number() {
        std::size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        bool digits = false;
        while (i_ < s_.size() && std::string("0123456789.eE+-").find(s_[i_]) != std::string::npos) {
            digits = true;
            ++i_;
        }
        // A lone "-" gets this far with nothing after it.
        if (!digits) return std::nullopt;
        std::string t = s_.substr(start, i_ - start);
        char* end = nullptr;
        double d = std::strtod(t.c_str(), &end);
        // The loop gathers characters loosely and strtod judges them: "1-2" is gathered whole, but
        // strtod stops after the 1, so it is refused.
        if (end != t.c_str() + t.size()) return std::nullopt;
        return Value{d};
    }

    std::optional<std::string> string() {
        if (!eat('"')) return std::nullopt;
        std::string out;
        while (i_ < s_.size()) {
            // Unsigned, because as a signed char the UTF-8 bytes from 0x80 up would be negative
            // and fall to the control character check below.
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return out;
            if (c < 0x20) return std::nullopt;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (i_ >= s_.size()) return std::nullopt;
            char e = s_[i_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (i_ + 4 > s_.size()) return std::nullopt;
                unsigned cp = static_cast<unsigned>(std::strtoul(s_.substr(i_, 4).c_str(), nullptr, 16));
                i_ += 4;
                // Writes the code as one, two or three UTF-8 bytes. For 4F60 the last branch gives
                // E4, BD, A0.
                if (cp < 0x80) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x800) {
                    out += static_cast<char>(0xC0 | (cp >> 6));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (cp >> 12));
                    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                }
                break;
            }
            default: return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::optional<Value> array() {
        eat('[');
        auto out = std::make_shared<Array>();
        // The empty array is settled here because the loop demands a value each time round; that
        // is also why "[1,]" is refused.
        if (eat(']')) return Value{out};
        do {
            auto v = value();
            if (!v) return std::nullopt;
            out->push_back(*v);
        } while (eat(','));
        if (!eat(']')) return std::nullopt;
        return Value{out};
    }

    std::optional<Value> object() {
        eat('{');
        auto out = std::make_shared<Object>();
        if (eat('}')) return Value{out};
        do {
            skipSpace();
            // Without an opening quote string() gives nullopt, so bare keys and a comma before the
            // closing brace are refused.
            auto key = string();
            if (!key || !eat(':')) return std::nullopt;
            auto v = value();
            if (!v) return std::nullopt;
            if (!out->emplace(*key, *v).second) return std::nullopt;   // no duplicate keys
        } while (eat(','));
        if (!eat('}')) return std::nullopt;
        return Value{out};
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

// Parses a whole reply line; nullopt when it is not one valid JSON value.
inline std::optional<Value> parse(const std::string& text) { return Reader(text).document(); }

} // namespace testjson
