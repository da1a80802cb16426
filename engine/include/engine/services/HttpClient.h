#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Ref;

// What came back for one request.
struct HttpResponse {
    bool succeeded = false;    // the exchange completed and the status is 2xx
    long responseCode = 0;     // HTTP status; 0 when no response arrived
    std::string data;          // the response body
    std::string error;         // why it failed ("" on success)
};

// One request. The callback runs on the main thread; it is dropped (never called) when the
// request has an owner and the owner is gone by then.
struct HttpRequest {
    std::string url;                   // http:// or https:// only
    std::string body;                  // sent as it is (raw bytes)
    std::vector<std::string> headers;  // "Name: value"; none is needed for a form post
    // The most body bytes kept; a longer response aborts the transfer and the request fails.
    size_t maxResponseBytes = 64 * 1024;
    std::function<void(const HttpResponse&)> onCompleted;
    std::weak_ptr<void> owner;         // see tieTo(); an empty owner means "always call back"
    bool hasOwner = false;

    // The callback is dropped once `object` is destroyed.
    void tieTo(Ref* object);
};

// Asynchronous HTTP through libcurl. Requests are sent one after another on the client's own
// worker thread with bounded connect and total timeouts and a bounded response body; redirects
// are not followed.
class HttpClient {
public:
    static HttpClient* getInstance();
    ~HttpClient();

    // Queues a POST and returns at once. Main thread. Records the event
    // {"type":"http","method":"POST","url","body"} as the request is handed over.
    void post(HttpRequest request);

    // Seconds; applies to requests sent from now on. Defaults: 10 to connect, 30 in all.
    void setTimeouts(long connectSeconds, long totalSeconds);

private:
    HttpClient();
    void workerLoop();
    struct Job {
        HttpRequest request;
        long connectTimeout;
        long totalTimeout;
    };
    HttpResponse perform(const Job& job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_{false};   // set under mutex_; curl's progress callback reads it
    long connectTimeout_ = 10;
    long totalTimeout_ = 30;
    std::thread worker_;
};

} // namespace engine
