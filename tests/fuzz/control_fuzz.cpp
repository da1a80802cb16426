// One line of the control protocol: it parses into a command or an error, and what the reply
// carries of it (the error, a typed text, a settings key, a file name) is valid UTF-8 JSON.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "Json.h"
#include "core/Utf8.h"
#include "engine/automation/ControlCommand.h"
#include "engine/core/EventLog.h"

namespace {

bool wellFormedUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = engine::utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// The reply text must be one JSON object and valid UTF-8 throughout.
void checkReply(const std::string& reply) {
    FUZZ_CHECK(wellFormedUtf8(reply));
    auto parsed = testjson::parse(reply);
    FUZZ_CHECK(parsed && parsed->isObject());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The protocol reads one line at a time: the input up to its first line break is the line.
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));
    std::string error;
    auto command = engine::ControlCommand::parse(line, error);
    if (!command) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        checkReply("{\"ok\":false,\"error\":" + engine::jsonQuote(error) + ",\"events\":[]}");
        return 0;
    }
    checkReply("{\"ok\":true,\"text\":" + engine::jsonQuote(command->text) + ",\"events\":[]}");
    return 0;
}
