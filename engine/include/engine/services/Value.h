#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// One value of a property list: nothing, a boolean, a number, a text, an array or a dictionary.
// Copies are deep. The as...() readers convert between the scalar kinds and never fail.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    Value() = default;
    Value(bool v);
    Value(int v);
    Value(double v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value();

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }

    // Bool: itself. Numbers: non-zero. String: false for "", "0" and "false", else true.
    bool asBool() const;
    // Double: truncated towards zero and clamped to the int range. String: its leading decimal
    // number ("12px" gives 12), 0 when there is none. Bool: 0 or 1. Others: 0.
    int asInt() const;
    // As asInt, without truncation.
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    // String: itself. Int: decimal. Double: shortest text that reads back the same. Bool:
    // "true" / "false". Null, Vector, Map: "".
    std::string asString() const;
    // The held container; an empty one for every other kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, int, double, std::string, std::unique_ptr<ValueVector>,
                 std::unique_ptr<ValueMap>>
        data_;
};

} // namespace engine
