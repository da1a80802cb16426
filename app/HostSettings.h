#pragma once

#include <string>

// The two web hosts the app talks to: the comment endpoint's host and the host of the privacy
// policy and user agreement pages. Each is a base URL ("https://host[:port][/prefix]", no
// trailing slash). Resolution: the value set by the executable (--comment-host / --docs-host)
// wins, then the environment (FRUITPLAY_COMMENT_HOST / FRUITPLAY_DOCS_HOST), then the built-in
// default. Main thread.
namespace hosts {

inline constexpr const char* kDefaultCommentHost = "https://www.quorvel.com";
inline constexpr const char* kDefaultDocsHost = "https://www.quorvel.com";

// Accepts only http:// and https:// URLs; a trailing '/' is dropped. Returns false (and keeps
// the previous value) for anything else.
bool setCommentHost(const std::string& url);
bool setDocsHost(const std::string& url);
std::string commentHost();
std::string docsHost();

// The full addresses built on the hosts.
std::string commentURL();          // comment host + "/app/addComment.php"
std::string privacyPolicyURL();    // docs host + "/html/yszc/yszc_lumopemberfold.html"
std::string userAgreementURL();    // docs host + "/html/yhxy/yhxy_lumopemberfold.html"

} // namespace hosts
