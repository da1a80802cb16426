// HttpClient where the program runs in a browser: the browser's fetch sends the request, with the
// same limits as the desktop's (bounded time and body, no redirects followed), and the callback
// runs on the main loop once the answer is in.
#include <emscripten.h>

#include <map>

#include "engine/core/EventLog.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

bool isHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// A header line must not smuggle a second header or a body through CR / LF.
bool isSafeHeader(const std::string& header) {
    // The explicit length 3 keeps the NUL in the set of characters; from the bare literal the
    // string would end before it.
    return header.find_first_of(std::string("\r\n\0", 3)) == std::string::npos && header.find(':') != std::string::npos;
}

struct Pending {
    HttpRequest request;
};

// Requests under way, by id. The map is never destroyed, so the client's destructor can still
// clear it at process exit, whatever the order of static destruction.
std::map<int, Pending>& pending() {
    static auto* map = new std::map<int, Pending>;
    return *map;
}

// Headers come as "Name: value" lines joined by '\n'. The total timeout covers the whole exchange
// (fetch has no separate connect timeout).
EM_JS(void, fp_fetch_post, (int id, const char* url, const char* body, int bodyLength, const char* headers,
                            int maxBytes, int timeoutMs), {
    const target = UTF8ToString(url);
    const payload = HEAPU8.slice(body, body + bodyLength);
    const h = new Headers();
    UTF8ToString(headers).split("\n").forEach(function(line) {
        // Only the first colon splits, so "X: a:b" gives the value "a:b". The empty piece after
        // the last newline has no colon and is passed over.
        const colon = line.indexOf(":");
        if (colon > 0) h.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
    });
    const abort = new AbortController();
    const timer = setTimeout(function() { abort.abort(); }, timeoutMs);
    const finish = function(status, bytes, error) {
        clearTimeout(timer);
        const n = bytes ? bytes.length : 0;
        // One byte more than needed, so an empty body does not ask for a block of size 0.
        const data = _malloc(n + 1);
        if (n) HEAPU8.set(bytes, data);
        const text = allocateUTF8(error || "");
        // The C++ side copies the data and the text before it returns, which is why both can be
        // freed right after.
        _fp_fetch_done(id, status, data, n, text);
        _free(data);
        _free(text);
    };
    fetch(target, {method: "POST", body: payload, headers: h, redirect: "manual", signal: abort.signal,
                   credentials: "omit"})
        .then(function(response) {
            // With redirect "manual" the browser hides the status and target of a redirect, so it
            // is reported as status 0 with an error.
            if (response.type === "opaqueredirect") return finish(0, null, "redirect not followed");
            return response.arrayBuffer().then(function(buffer) {
                // A body of exactly maxBytes passes; one byte more keeps the status but hands over
                // an error and no data.
                if (buffer.byteLength > maxBytes)
                    return finish(response.status, null, "response body longer than " + maxBytes + " bytes");
                finish(response.status, new Uint8Array(buffer), "");
            });
        })
        .catch(function(e) { finish(0, null, abort.signal.aborted ? "timed out" : String(e)); });
});

} // namespace

} // namespace engine

// Called from the script when an exchange ends, well or not. An id that is no longer in the map,
// as after the client's destructor, is ignored.
extern "C" EMSCRIPTEN_KEEPALIVE void fp_fetch_done(int id, int status, const char* data, int length, const char* error) {
    auto it = engine::pending().find(id);
    if (it == engine::pending().end()) return;
    // Moved out first, because erasing the entry destroys the request in it.
    engine::HttpRequest request = std::move(it->second.request);
    engine::pending().erase(it);
    engine::HttpResponse response;
    response.responseCode = status;
    // An error text outweighs the status. A 404 without one gets the error "HTTP status 404" and
    // keeps its body, so the caller can read the server's answer.
    if (error && *error) {
        response.error = error;
    } else if (status < 200 || status > 299) {
        response.error = "HTTP status " + std::to_string(status);
        response.data.assign(data, static_cast<size_t>(length));
    } else {
        response.succeeded = true;
        response.data.assign(data, static_cast<size_t>(length));
    }
    if (!request.onCompleted) return;
    engine::MainThread::post([request = std::move(request), response = std::move(response)]() {
        if (request.hasOwner && request.owner.expired()) return;   // the owner is gone
        request.onCompleted(response);
    });
}

namespace engine {

// hasOwner tells a request whose owner has died from one that never had an owner. Tying to null
// leaves an expired token, so the callback is then skipped.
void HttpRequest::tieTo(Ref* object) {
    owner = object ? object->lifeToken() : std::weak_ptr<void>();
    hasOwner = true;
}

HttpClient* HttpClient::getInstance() {
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() = default;

// A fetch still under way finds no entry when it ends, and its callback does not run.
HttpClient::~HttpClient() { pending().clear(); }

void HttpClient::setTimeouts(long connectSeconds, long totalSeconds) {
    connectTimeout_ = connectSeconds;
    totalTimeout_ = totalSeconds;
}

void HttpClient::post(HttpRequest request) {
    EventLog::getInstance()->record(
        RecordedEvent{"http", {}}.with("method", std::string("POST")).with("url", request.url).with("body", request.body));
    // A refused URL is reported through the main loop as well, so the callback never runs inside
    // post().
    if (!isHttpUrl(request.url)) {
        HttpResponse response;
        response.error = "only http:// and https:// URLs are sent";
        log("HttpClient", "%s: %s", request.url.c_str(), response.error.c_str());
        if (request.onCompleted)
            MainThread::post([request = std::move(request), response]() {
                if (request.hasOwner && request.owner.expired()) return;
                request.onCompleted(response);
            });
        return;
    }
    std::string headers;
    for (const auto& h : request.headers) {
        // The newline is the separator the script splits on. A bad line is dropped alone and the
        // request still goes out.
        if (isSafeHeader(h)) headers += h + "\n";
        else log("HttpClient", "dropped a malformed header line");
    }
    static int nextId = 1;
    const int id = nextId++;
    // Copied because the request moves into the map below while the call still needs them.
    const std::string url = request.url, body = request.body;
    const int maxBytes = static_cast<int>(request.maxResponseBytes);
    // Entered before the fetch starts, since the answer is matched by this id.
    pending()[id] = Pending{std::move(request)};
    // The script copies the strings and the body before it returns, so these locals may end here.
    // A total timeout of 30 seconds is passed as 30000 ms.
    fp_fetch_post(id, url.c_str(), body.data(), static_cast<int>(body.size()), headers.c_str(), maxBytes,
                  static_cast<int>(totalTimeout_ * 1000));
}

} // namespace engine
