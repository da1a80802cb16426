/*
 * Holds one dynamically typed value and converts it on request. getType selects the variant
 * alternative, and a type that does not fit the request yields a default (false, 0, empty text or
 * a shared empty container) instead of an error. Vectors and maps sit behind unique_ptr, so
 * copying is written out by hand. Numeric text goes through asDouble, also for asInt.
 */
#include "engine/services/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// asValueVector returns a reference, so its fallback must outlive the call, as a static does.
const ValueVector& emptyVector() {
    static const ValueVector empty;
    return empty;
}

const ValueMap& emptyMap() {
    static const ValueMap empty;
    return empty;
}

// Casting a double outside the int range is undefined behaviour, so the limits are tested first:
// 3e9 becomes 2147483647. NaN would fail both comparisons and needs its own test. Fractions are
// cut toward zero, -2.7 giving -2.
int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace

Value::Value(bool v) : data_(v) {}
Value::Value(int v) : data_(v) {}
Value::Value(double v) : data_(v) {}
// A null pointer gives an empty String, not a Null value.
Value::Value(const char* v) : data_(std::string(v ? v : "")) {}
Value::Value(std::string v) : data_(std::move(v)) {}
Value::Value(ValueVector v) : data_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : data_(std::make_unique<ValueMap>(std::move(v))) {}
Value::~Value() = default;

Value::Value(const Value& other) { *this = other; }

// Copies deeply: filling the new container copies its elements, which brings each nested Value
// back here.
Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    switch (other.getType()) {
    case Type::Vector: data_ = std::make_unique<ValueVector>(other.asValueVector()); break;
    case Type::Map: data_ = std::make_unique<ValueMap>(other.asValueMap()); break;
    case Type::Null: data_ = std::monostate{}; break;
    case Type::Bool: data_ = std::get<bool>(other.data_); break;
    case Type::Int: data_ = std::get<int>(other.data_); break;
    case Type::Double: data_ = std::get<double>(other.data_); break;
    case Type::String: data_ = std::get<std::string>(other.data_); break;
    }
    return *this;
}

// Text is compared exactly, so "0.0" and "FALSE" count as true. A vector or map gives false even
// when it has elements.
bool Value::asBool() const {
    switch (getType()) {
    case Type::Bool: return std::get<bool>(data_);
    case Type::Int: return std::get<int>(data_) != 0;
    case Type::Double: return std::get<double>(data_) != 0.0;
    case Type::String: {
        const auto& s = std::get<std::string>(data_);
        return !(s.empty() || s == "0" || s == "false");
    }
    default: return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
    case Type::Int: return std::get<int>(data_);
    case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Type::Double: return clampToInt(std::get<double>(data_));
    // Going through double lets "12.9" give 12 and "1e3" give 1000.
    case Type::String: return clampToInt(asDouble());
    default: return 0;
    }
}

double Value::asDouble() const {
    switch (getType()) {
    case Type::Double: return std::get<double>(data_);
    case Type::Int: return std::get<int>(data_);
    case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::String: {
        // strtod is locale-dependent only in the decimal point; property lists use '.', and the
        // program never changes LC_NUMERIC.
        const char* text = std::get<std::string>(data_).c_str();
        char* end = nullptr;
        // strtod reads the longest numeric start, so "12px" gives 12. Without any number it leaves
        // end at text.
        double v = std::strtod(text, &end);
        return end == text ? 0.0 : v;
    }
    default: return 0.0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
    case Type::String: return std::get<std::string>(data_);
    case Type::Int: return std::to_string(std::get<int>(data_));
    case Type::Bool: return std::get<bool>(data_) ? "true" : "false";
    case Type::Double: {
        char buf[64];
#if defined(__cpp_lib_to_chars)
        auto result = std::to_chars(buf, buf + sizeof buf, std::get<double>(data_));
        return std::string(buf, result.ptr);
#else
        // Without floating-point to_chars (emscripten's library): the shortest %g that reads
        // back as the same number.
        const double v = std::get<double>(data_);
        // 0.1 stops at precision 1. 17 significant digits are enough for any finite double; NaN
        // never compares equal and keeps the last round's text.
        for (int precision = 1; precision <= 17; ++precision) {
            std::snprintf(buf, sizeof buf, "%.*g", precision, v);
            if (std::strtod(buf, nullptr) == v) break;
        }
        return buf;
#endif
    }
    default: return {};
    }
}

const ValueVector& Value::asValueVector() const {
    // The second test covers an empty pointer, such as a move leaves in its source.
    if (const auto* p = std::get_if<std::unique_ptr<ValueVector>>(&data_); p && *p) return **p;
    return emptyVector();
}

const ValueMap& Value::asValueMap() const {
    if (const auto* p = std::get_if<std::unique_ptr<ValueMap>>(&data_); p && *p) return **p;
    return emptyMap();
}

// Types are not converted: Int 1 and Double 1.0 differ.
bool Value::operator==(const Value& other) const {
    if (getType() != other.getType()) return false;
    switch (getType()) {
    case Type::Null: return true;
    case Type::Bool: return std::get<bool>(data_) == std::get<bool>(other.data_);
    case Type::Int: return std::get<int>(data_) == std::get<int>(other.data_);
    case Type::Double: return std::get<double>(data_) == std::get<double>(other.data_);
    case Type::String: return std::get<std::string>(data_) == std::get<std::string>(other.data_);
    case Type::Vector: return asValueVector() == other.asValueVector();
    case Type::Map: return asValueMap() == other.asValueMap();
    }
    return false;
}

} // namespace engine
