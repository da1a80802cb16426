#pragma once

#include <functional>
#include <string>

namespace engine {

class Ref;

// Hands an already checked http(s) URL to the platform's browser without waiting for it: the
// desktop starts `program` (xdg-open or the helper set with Device::setOpener) with the URL; where
// the program itself runs in a browser, the page opens in a new tab. `failed` and `owner` are
// Device::openURL's. False when it could not be handed over.
bool openInBrowser(const std::string& program, const std::string& url, std::function<void()> failed, Ref* owner);

} // namespace engine
