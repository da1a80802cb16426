// The property-list reader on arbitrary bytes: it answers with a value or an error, never more.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/services/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto value = engine::Plist::parse(xml, &error);
    FUZZ_CHECK(value.has_value() || !error.empty());
    return 0;
}
