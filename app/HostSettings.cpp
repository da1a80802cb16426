/*
 * Picks a base URL for each of two hosts and builds page addresses on it. The setters store a
 * checked URL in an override slot; resolve looks there first, then in the environment, then at the
 * built-in default, anew on each call. Overrides and environment values both go through
 * normalised, because the joined paths bring their own leading slash.
 */
#include "app/HostSettings.h"

#include <cstdlib>
#include <optional>

#include "engine/services/Log.h"

namespace hosts {

namespace {

std::optional<std::string> commentOverride;
std::optional<std::string> docsOverride;

// The URL without a trailing '/', or nullopt when it is not an http(s) URL with a host.
std::optional<std::string> normalised(const std::string& url) {
    std::string rest;
    if (url.rfind("https://", 0) == 0) {
        rest = url.substr(8);
    } else if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
    } else {
        return std::nullopt;
    }
    // A rest that is empty or starts with '/' has no host. A '?' or '#' is refused because the
    // paths added later would land inside the query or fragment.
    if (rest.empty() || rest[0] == '/' || url.find_first_of(" \t\r\n?#") != std::string::npos) return std::nullopt;
    // All trailing slashes go, not just one. The loop stops at the host at the latest, since rest
    // starts with another character.
    std::string out = url;
    while (out.back() == '/') out.pop_back();
    return out;
}

bool set(std::optional<std::string>& slot, const std::string& url, const char* what) {
    auto value = normalised(url);
    if (!value) {
        engine::log("HostSettings", "ignored %s \"%s\": an http:// or https:// base URL is needed", what,
                    url.c_str());
        return false;
    }
    slot = *value;
    return true;
}

std::string resolve(const std::optional<std::string>& slot, const char* variable, const char* fallback) {
    if (slot) return *slot;
    if (const char* env = std::getenv(variable); env && *env) {
        // A bad variable is reported once and the default is used; an empty one counts as unset,
        // without a message.
        if (auto value = normalised(env)) return *value;
        engine::logOnce(variable, "HostSettings", "ignored %s=\"%s\": an http:// or https:// base URL is needed",
                        variable, env);
    }
    return fallback;
}

} // namespace

bool setCommentHost(const std::string& url) { return set(commentOverride, url, "comment host"); }
bool setDocsHost(const std::string& url) { return set(docsOverride, url, "docs host"); }

std::string commentHost() { return resolve(commentOverride, "FRUITPLAY_COMMENT_HOST", kDefaultCommentHost); }
std::string docsHost() { return resolve(docsOverride, "FRUITPLAY_DOCS_HOST", kDefaultDocsHost); }

std::string commentURL() { return commentHost() + "/app/addComment.php"; }
std::string privacyPolicyURL() { return docsHost() + "/html/yszc/yszc_lumopemberfold.html"; }
std::string userAgreementURL() { return docsHost() + "/html/yhxy/yhxy_lumopemberfold.html"; }

} // namespace hosts
