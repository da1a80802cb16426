#pragma once

#include <string>

namespace engine {

// The host system's services.
class Device {
public:
    // Opens a web page in the system browser. Only http:// and https:// URLs are accepted.
    // While the EventLog is enabled (headless runs, tests) nothing is started: the event
    // {"type":"url","url"} is recorded instead. On the desktop `xdg-open URL` is started without
    // a shell and without waiting for it. Returns false when the URL is refused or the start
    // failed (reported on stderr). Main thread.
    static bool openURL(const std::string& url);
};

} // namespace engine
