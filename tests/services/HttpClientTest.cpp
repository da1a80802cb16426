/*
 * Checks an HTTP client end to end against a small server on the loopback address. A test posts a
 * request, the server thread stores the raw bytes and then answers, stalls or floods according to
 * its mode, and the completion reaches the test only while pumpUntil() runs the main-thread queue.
 * Callbacks can therefore write to plain local variables, whereas what the server thread shares
 * with the test is guarded by a mutex or atomic. The client is a single shared instance, so a test
 * that changes its timeouts sets them again afterwards.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/EventLog.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/services/HttpClient.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// A one-thread HTTP server on 127.0.0.1 that answers each connection once. It keeps what it
// received so the test can compare the bytes.
class LoopbackServer {
public:
    // How the server answers: a short reply, silence after reading the request (a hung server),
    // or a 200 whose body never ends.
    enum class Mode { Reply, Silent, Endless };
    // Port 0 lets the system pick a free port, so no fixed number can clash with another process.
    // The socket is already listening when the constructor returns, so a client may connect before
    // the thread reaches accept().
    explicit LoopbackServer(Mode mode = Mode::Reply) : mode_(mode) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        // getsockname() reads this as the size of the buffer and writes back the size it used.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, because serve() uses fd_ from its first step.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        // The flag comes first so that the loops in serve() end, then the shutdown wakes a thread
        // blocked in accept(). Joining before these steps would wait forever on an idle server.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Every request received so far, raw (head and body).
    std::vector<std::string> requests() {
        // Returns a copy made under the lock, since the server thread may be appending at the same
        // time.
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // Connections are handled one after another. In Silent mode the first client holds the thread
    // until the server is destroyed, and in Endless mode until it hangs up; later clients wait in
    // the listen queue meanwhile.
    void serve() {
        while (!stop_) {
            int client = ::accept(fd_, nullptr, nullptr);
            // This is the way out when the destructor shuts the socket down.
            if (client < 0) return;
            std::string request = readRequest(client);
            {
                // Stored before the answer goes out, so a test that has its response also finds
                // the request in requests(). The inner block frees the lock before the sending,
                // which can take long.
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            if (mode_ == Mode::Reply) {
                // The stated length of 7 is that of "thanks!" and has to follow any change to the
                // text.
                std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 7\r\nConnection: close\r\n\r\nthanks!";
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            } else if (mode_ == Mode::Endless) {
                // With no Content-Length the body lasts until the connection closes, so the client
                // cannot know beforehand how much will come.
                std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
                ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
                const std::string chunk(64 * 1024, 'x');
                // Ends when the client hangs up or the server stops. MSG_NOSIGNAL turns a send to
                // a closed connection into an error result instead of a SIGPIPE that would kill
                // the test process.
                while (!stop_ && ::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {}
            } else {
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ::close(client);
        }
    }
    // TCP may deliver a request in pieces, so this collects until the blank line after the head
    // has come and then as many body bytes as the head announced.
    static std::string readRequest(int client) {
        std::string data;
        char buf[4096];
        std::size_t headEnd = std::string::npos;
        std::size_t length = 0;
        for (;;) {
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            // On a closed connection or an error, whatever has arrived so far is returned.
            if (n <= 0) return data;
            data.append(buf, static_cast<std::size_t>(n));
            if (headEnd == std::string::npos) {
                headEnd = data.find("\r\n\r\n");
                if (headEnd == std::string::npos) continue;
                auto at = data.find("Content-Length: ");
                // "Content-Length: " is 16 characters long, and stoul() stops at the line break
                // after the digits. A match beyond headEnd would be body text and is ignored;
                // without the header the length stays 0.
                if (at != std::string::npos && at < headEnd) length = std::stoul(data.substr(at + 16));
            }
            // The 4 counts the blank line itself: with headEnd at 120 and a length of 5, the
            // request is complete at 129 bytes.
            if (data.size() >= headEnd + 4 + length) return data;
        }
    }

    Mode mode_;
    int fd_ = -1;
    int port_ = 0;
    // Written by the destructor's thread and read by the server thread without the mutex, hence
    // atomic.
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

class Owner : public engine::Ref {};

// Runs the main-thread queue until `done` holds; gives up after a generous bound (a hang would
// otherwise stall the suite; this is not a timing assertion).
template <typename Done>
bool pumpUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running the queue.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::MainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Resident memory of this process in KiB, from /proc.
long residentKiB() {
    // Gives -1 when the file cannot be opened or has no VmRSS line; other lines do not match the
    // pattern and are passed over.
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    }
    std::fclose(f);
    return kib;
}

// The request must contain the blank line that ends its head; the 4 skips that line's own
// characters.
std::string bodyOf(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

} // namespace

TEST(HttpClient, PostsTheBodyExactlyAndCompletesOnTheMainThread) {
    LoopbackServer server;
    auto* log = engine::EventLog::getInstance();
    log->setEnabled(true);
    // Throws away events left by earlier tests, so that exactly one is expected below.
    log->drain();

    // Over 1 KiB, with '&', '=', line breaks and UTF-8, as a typed comment can be.
    std::string body = "packge=com.quorvel.pemberfold&comment=苹果 & 香蕉 = 好吃\r\n";
    while (body.size() < 3000) body += "一二三 a=b&c ";
    std::optional<HttpResponse> response;
    std::thread::id calledOn;
    HttpRequest request;
    request.url = server.url("/app/addComment.php");
    request.body = body;
    request.onCompleted = [&](const HttpResponse& r) {
        response = r;
        calledOn = std::this_thread::get_id();
    };
    HttpClient::getInstance()->post(request);

    // Read before the queue is pumped: the event is recorded by post() itself, not by the
    // completion.
    auto events = log->drain();
    log->setEnabled(false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "http");
    EXPECT_EQ(*events[0].text("method"), "POST");
    EXPECT_EQ(*events[0].text("url"), request.url);
    EXPECT_EQ(*events[0].text("body"), body);

    // Even if the server has answered by now, the callback waits until pumpUntil() runs the queue.
    EXPECT_FALSE(response);   // never synchronously
    ASSERT_TRUE(pumpUntil([&] { return response.has_value(); }));
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_TRUE(response->succeeded) << response->error;
    EXPECT_EQ(response->responseCode, 200);
    EXPECT_EQ(response->data, "thanks!");

    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    // rfind() with position 0 can only match at the very start, so this tests for a prefix.
    EXPECT_EQ(received[0].rfind("POST /app/addComment.php HTTP/1.1\r\n", 0), 0u) << received[0];
    EXPECT_EQ(bodyOf(received[0]), body);
    EXPECT_NE(received[0].find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
}

TEST(HttpClient, CompletionOfAGoneOwnerIsDropped) {
    LoopbackServer server;
    auto* owner = new Owner();
    bool ownedCalled = false, survivorCalled = false, unownedCalled = false;

    HttpRequest owned;
    owned.url = server.url("/a");
    owned.body = "x";
    owned.tieTo(owner);
    owned.onCompleted = [&](const HttpResponse&) { ownedCalled = true; };
    HttpClient::getInstance()->post(owned);

    auto* survivor = new Owner();
    // The copy brings the tie to owner along, and tieTo() replaces it with one to survivor.
    HttpRequest kept = owned;
    kept.tieTo(survivor);
    kept.onCompleted = [&](const HttpResponse&) { survivorCalled = true; };
    HttpClient::getInstance()->post(kept);

    HttpRequest unowned = owned;
    // This copy is tied to owner as well, so both fields of the tie are cleared to make a request
    // that belongs to nobody.
    unowned.owner.reset();
    unowned.hasOwner = false;
    unowned.onCompleted = [&](const HttpResponse&) { unownedCalled = true; };

    // Drops the only reference, which destroys the owner. The queue has not run since the post, so
    // its completion cannot have been called yet.
    owner->release();   // gone before its response can arrive on the main thread
    HttpClient::getInstance()->post(unowned);

    // Requests are sent in order, so once the last has called back the others have been handled.
    ASSERT_TRUE(pumpUntil([&] { return unownedCalled; }));
    EXPECT_FALSE(ownedCalled);
    EXPECT_TRUE(survivorCalled);
    EXPECT_EQ(server.requests().size(), 3u);   // the request itself still went out
    survivor->release();
}

TEST(HttpClient, FailuresCompleteWithAnError) {
    auto* client = HttpClient::getInstance();
    std::vector<HttpResponse> responses;
    auto collect = [&](const HttpResponse& r) { responses.push_back(r); };

    LoopbackServer silent(LoopbackServer::Mode::Silent);
    // Short limits make the hung request fail well within the 20 seconds pumpUntil() allows.
    client->setTimeouts(1, 1);
    HttpRequest hung;
    hung.url = silent.url("/slow");
    hung.onCompleted = collect;
    client->post(hung);

    HttpRequest notHttp;
    // Not an HTTP address: the refusal has to arrive through the callback like any other failure.
    notHttp.url = "file:///etc/passwd";
    notHttp.onCompleted = collect;
    client->post(notHttp);

    ASSERT_TRUE(pumpUntil([&] { return responses.size() == 2; }));
    // Later tests use the same client, so longer limits are set again here.
    client->setTimeouts(10, 30);
    for (const auto& r : responses) {
        EXPECT_FALSE(r.succeeded);
        EXPECT_FALSE(r.error.empty());
    }
    // The silent server never sent a status line, so there is no code to report.
    EXPECT_EQ(responses[0].responseCode, 0);
}

TEST(HttpClient, AnEndlessBodyIsCutAtItsLimitAndFails) {
    LoopbackServer endless(LoopbackServer::Mode::Endless);
    // Taken before the first post, so that the check at the end measures only the growth during
    // the two downloads, which must stay under 32 MiB.
    const long before = residentKiB();
    std::vector<HttpResponse> responses;
    auto collect = [&](const HttpResponse& r) { responses.push_back(r); };

    HttpRequest standard;   // the default limit
    standard.url = endless.url("/app/addComment.php");
    standard.body = "comment=x";
    standard.onCompleted = collect;
    HttpClient::getInstance()->post(standard);

    HttpRequest small = standard;   // a limit of the caller's own
    // Far less than the server's first chunk of 65536 bytes, so this limit is passed almost at
    // once.
    small.maxResponseBytes = 1000;
    HttpClient::getInstance()->post(small);

    // The server takes the second connection only after the first has ended, so two responses also
    // show that the client hangs up at its limit instead of reading on.
    ASSERT_TRUE(pumpUntil([&] { return responses.size() == 2; }));
    for (const auto& r : responses) {
        EXPECT_FALSE(r.succeeded);
        EXPECT_NE(r.error.find("longer than"), std::string::npos) << r.error;
        EXPECT_TRUE(r.data.empty());
    }
    // Requests are sent in order, so index 1 is the one with its own limit, and the message must
    // name that number.
    EXPECT_NE(responses[1].error.find("1000"), std::string::npos) << responses[1].error;
    // The server sends without end; what was kept stays far below it.
    EXPECT_LT(residentKiB() - before, 32 * 1024);
}
