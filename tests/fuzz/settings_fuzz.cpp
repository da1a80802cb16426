// The settings file format. A file that loads (in whatever order and form its keys come) writes
// a file that loads back the same values, and whatever the store holds (here: keys and values
// made from the input) writes a file that loads back the same.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "FuzzCheck.h"
#include "engine/services/Settings.h"

using engine::Settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int> values;
    if (Settings::parse(content, values)) {
        std::map<std::string, int> again;
        FUZZ_CHECK(Settings::parse(Settings::format(values), again));
        FUZZ_CHECK(again == values);
    }

    // The same bytes as a store: keys are the input's NUL-separated pieces, each with a value
    // taken from its bytes.
    std::map<std::string, int> store;
    std::size_t start = 0;
    while (start <= size) {
        std::size_t end = start;
        while (end < size && data[end] != 0) ++end;
        const std::string key(reinterpret_cast<const char*>(data) + start, end - start);
        int value = 0;
        std::memcpy(&value, key.data(), std::min(key.size(), sizeof value));
        store[key] = value;
        start = end + 1;
    }
    std::map<std::string, int> reread;
    FUZZ_CHECK(Settings::parse(Settings::format(store), reread));
    FUZZ_CHECK(reread == store);
    return 0;
}
