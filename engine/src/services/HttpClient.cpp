/*
 * Sends HTTP POST requests one at a time, in the order posted, on a worker thread that the first
 * request starts. post puts a job in a queue, workerLoop takes it out and runs perform without
 * holding the lock, and the response goes back to the main thread through MainThread::post. The
 * mutex guards the queue and the timeouts. stopping_ is also read from inside a running transfer,
 * which lets the destructor cut that transfer short before it joins the worker.
 */
#include "engine/services/HttpClient.h"

#include <curl/curl.h>

#include "engine/core/EventLog.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

// Where the body goes, and how much of it may.
struct BodySink {
    std::string* data;
    size_t limit;
    bool overflowed = false;
};

// Returning less than was offered makes curl abort the transfer with a write error.
size_t appendBody(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<BodySink*>(userData);
    const size_t bytes = size * count;
    // Subtracting cannot wrap, because the body never grows past the limit. With a limit of 10 and
    // 8 bytes held, an offer of 3 exceeds the 2 left and ends the transfer.
    if (bytes > sink->limit - sink->data->size()) {
        sink->overflowed = true;
        return 0;
    }
    sink->data->append(data, bytes);
    return bytes;
}

// curl calls this about once a second and at every transfer step; non-zero aborts, so the
// destructor never waits for a slow server.
int abortWhenStopping(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

bool isHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// A header line must not smuggle a second header or a body through CR / LF.
bool isSafeHeader(const std::string& header) {
    return header.find_first_of(std::string("\r\n\0", 3)) == std::string::npos && header.find(':') != std::string::npos;
}

} // namespace

void HttpRequest::tieTo(Ref* object) {
    // An empty token counts as expired, so a request tied to null is sent but its callback does
    // not run.
    owner = object ? object->lifeToken() : std::weak_ptr<void>();
    hasOwner = true;
}

HttpClient* HttpClient::getInstance() {
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the worker cannot test the flag, miss the change and then sleep
        // through the wake-up.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    curl_global_cleanup();
}

// post copies both values into the job, so a change affects requests posted afterwards and not
// those already queued.
void HttpClient::setTimeouts(long connectSeconds, long totalSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectTimeout_ = connectSeconds;
    totalTimeout_ = totalSeconds;
}

void HttpClient::post(HttpRequest request) {
    EventLog::getInstance()->record(
        RecordedEvent{"http", {}}.with("method", std::string("POST")).with("url", request.url).with("body", request.body));
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    if (!worker_.joinable()) worker_ = std::thread(&HttpClient::workerLoop, this);
    jobs_.push_back(Job{std::move(request), connectTimeout_, totalTimeout_});
    wake_.notify_one();
}

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        HttpResponse response = perform(job);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A response that arrives during shutdown is dropped rather than posted to the main
            // thread.
            if (stopping_) return;
        }
        if (!job.request.onCompleted) continue;
        MainThread::post([request = std::move(job.request), response = std::move(response)]() {
            // Tested when the main thread runs this, since the owner may go away between posting
            // and delivery.
            if (request.hasOwner && request.owner.expired()) return;   // the owner is gone
            request.onCompleted(response);
        });
    }
}

HttpResponse HttpClient::perform(const Job& job) {
    HttpResponse response;
    const HttpRequest& request = job.request;
    if (!isHttpUrl(request.url)) {
        response.error = "only http:// and https:// URLs are sent";
        log("HttpClient", "%s: %s", request.url.c_str(), response.error.c_str());
        return response;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "cannot start a transfer";
        return response;
    }
    curl_slist* headers = nullptr;
    // Without this curl waits for "100 Continue" before sending bodies over 1 KiB.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& h : request.headers) {
        if (isSafeHeader(h)) headers = curl_slist_append(headers, h.c_str());
        else log("HttpClient", "dropped a malformed header line");
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size lets a body with null bytes go out whole. It has to be set before
    // COPYPOSTFIELDS, which copies that many bytes and would otherwise measure with strlen.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.totalTimeout);
    // Keeps curl from using signals for timeouts, which does not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A redirect is not followed, so a 302 ends below as the error "HTTP status 302".
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    BodySink sink{&response.data, request.maxResponseBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // curl calls the progress function, and with it the stop test, only when NOPROGRESS is off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.responseCode);
    // Tested before the curl code, which would report the deliberate abort as a mere write error.
    // The partial body is discarded, whereas an error status keeps the body it came with.
    if (sink.overflowed) {
        response.error = "response body longer than " + std::to_string(request.maxResponseBytes) + " bytes";
        response.data.clear();
    } else if (code != CURLE_OK) {
        response.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else if (response.responseCode < 200 || response.responseCode > 299) {
        response.error = "HTTP status " + std::to_string(response.responseCode);
    } else {
        response.succeeded = true;
    }
    // curl does not copy the header list, so it must live until the transfer is over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

} // namespace engine
