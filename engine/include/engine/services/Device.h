#pragma once

#include <functional>
#include <string>

namespace engine {

class Ref;

// The host system's services.
class Device {
public:
    // Opens a web page in the system browser. Only http:// and https:// URLs are accepted.
    // While the EventLog is enabled (headless runs, tests) nothing is started: the event
    // {"type":"url","url"} is recorded instead. On the desktop `xdg-open URL` is started without
    // a shell and without waiting for it. Returns false when the URL is refused or the start
    // failed (reported on stderr). Main thread.
    // `failed`, when given, runs on the main thread whenever the page could not be opened: at
    // once when the URL is refused or the helper cannot be started, later when the helper ends
    // with a failure status (no browser, no desktop: also one line on stderr). It is dropped,
    // never called, when `owner` is given and gone by then.
    static bool openURL(const std::string& url, std::function<void()> failed = {}, Ref* owner = nullptr);

    // The helper that opens pages, looked up along PATH; "" gives back the default, xdg-open.
    // A headless run starts a helper only once one has been set here.
    static void setOpener(const std::string& program);
};

} // namespace engine
