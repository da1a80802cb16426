// The browser build opens links in a new tab of the browser it runs in.
#include <emscripten.h>

#include "services/OpenInBrowser.h"

namespace engine {

namespace {

// noopener: the new page gets no handle on this one.
EM_JS(void, fp_open_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

} // namespace

// With noopener the browser gives back no handle to check: a blocked pop-up goes unnoticed, so
// `failed` is never called.
bool openInBrowser(const std::string&, const std::string& url, std::function<void()>, Ref*) {
    fp_open_tab(url.c_str());
    return true;
}

} // namespace engine
