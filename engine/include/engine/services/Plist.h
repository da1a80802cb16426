#pragma once

#include <optional>
#include <string>

#include "engine/services/Value.h"

namespace engine {

// Reader of XML property lists: <dict>, <array>, <string>, <integer>, <real>, <true/>, <false/>
// (<date> and <data> are read as their text). An <integer> beyond the int range is kept as a
// double.
class Plist {
public:
    // The value under <plist>, or nothing when the text is not a well-formed property list;
    // then `error` (when given) says why.
    static std::optional<Value> parse(const std::string& xml, std::string* error = nullptr);
};

} // namespace engine
