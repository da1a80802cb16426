#include "engine/services/Device.h"

#include "engine/core/EventLog.h"
#include "engine/services/Log.h"
#include "services/OpenInBrowser.h"

namespace engine {

namespace {

// http(s) only, and nothing a program could read as an option or a second argument.
bool isAcceptableUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// The helper set by setOpener(), "" for the default. Main thread.
std::string& chosenOpener() {
    static std::string program;
    return program;
}

} // namespace

void Device::setOpener(const std::string& program) { chosenOpener() = program; }

bool Device::openURL(const std::string& url, std::function<void()> failed, Ref* owner) {
    if (!isAcceptableUrl(url)) {
        log("Device", "refused to open \"%s\": only http:// and https:// URLs are opened", url.c_str());
        if (failed) failed();
        return false;
    }
    auto* events = EventLog::getInstance();
    if (events->isEnabled()) {
        events->record(RecordedEvent{"url", {}}.with("url", url));
        if (chosenOpener().empty()) return true;
    }

    const std::string program = chosenOpener().empty() ? "xdg-open" : chosenOpener();
    return openInBrowser(program, url, std::move(failed), owner);
}

} // namespace engine
