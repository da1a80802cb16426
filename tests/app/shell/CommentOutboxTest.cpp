// Comments that could not be sent are kept in the data directory and go out on a later start,
// against a real HTTP server on 127.0.0.1 that answers as each case needs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "ShellTestSupport.h"
#include "app/HostSettings.h"
#include "engine/core/MainThread.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "shell/CommentOutbox.h"
#include "shell/CommentSence.h"

using namespace engine;
using namespace shelltest;

namespace {

// Answers every request on 127.0.0.1 with `status` (or, silent, with nothing until it is
// stopped) and keeps the bodies of the comment posts it received.
class CommentServer {
public:
    // The port in the zeroed address is 0, so the system picks a free one and getsockname() tells
    // which. If a step fails, port_ stays 0, no thread starts and ok() is false.
    explicit CommentServer(int status, bool silent = false) : status_(status), silent_(silent) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The flag goes first, since serve() runs until it sees it. The socket is closed only after
    // the join, because the thread still polls it until then.
    ~CommentServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool ok() const { return port_ > 0; }
    // Returns a copy made under the lock, as the server thread may be adding a comment at the same
    // time.
    std::vector<std::string> comments() {
        std::lock_guard<std::mutex> lock(mutex_);
        return comments_;
    }

private:
    // Handles one connection at a time on the server thread. A silent server stays with its first
    // comment post until it is stopped and takes no other request meanwhile.
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The short timeout brings the loop back to its stop_ check every 20 ms when nobody
            // connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            const std::string request = readRequest(client);
            const std::size_t headEnd = request.find("\r\n\r\n");
            // rfind() at position 0 is a prefix test, and the blank at the end makes the path
            // match as a whole. Other requests, such as the probe of settleHttp(), are answered
            // but not kept.
            if (request.rfind("POST /app/addComment.php ", 0) == 0 && headEnd != std::string::npos) {
                std::lock_guard<std::mutex> lock(mutex_);
                // Stored before the reply is sent, so a client that has its answer can rely on the
                // comment being in the list.
                comments_.push_back(request.substr(headEnd + 4));
            }
            if (silent_ && request.rfind("POST /app/addComment.php ", 0) == 0) {
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else {
                const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                                          " Answer\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }
    // Reads until the head and the announced body are complete. If the client closes or stays
    // quiet for 5 s, whatever has come so far is returned.
    static std::string readRequest(int client) {
        std::string data;
        char buf[4096];
        std::size_t length = 0, headEnd = std::string::npos;
        for (;;) {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 5000) <= 0) return data;
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) return data;
            data.append(buf, static_cast<std::size_t>(n));
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                std::string head = data.substr(0, headEnd);
                // Header names may come in any case, so the search runs on a lowercased copy and
                // the request itself stays as sent.
                for (auto& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                const auto at = head.find("content-length:");
                // 15 is the length of "content-length:", and stoul() skips the blank after it:
                // "content-length: 42" gives 42. Without the header the length stays 0 and the
                // request ends with its head.
                if (at != std::string::npos) length = std::stoul(head.substr(at + 15));
            }
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) return data;
        }
    }

    int status_;
    bool silent_;
    int fd_ = -1;
    int port_ = 0;
    // Set by the destructor's thread and read by the server thread.
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    // Guarded by mutex_.
    std::vector<std::string> comments_;
    std::thread thread_;
};

// A port on 127.0.0.1 held by a socket that does not listen: a connection there is refused, and
// no other program can take the port meanwhile.
class ClosedPort {
public:
    ClosedPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
    }
    // Gives the port up again, so the object has to outlive the requests that are meant to be
    // refused.
    ~ClosedPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Expected posts are built with commentPostBody(), so the tests compare whole bodies without
// spelling out the encoding.
std::string bodyOf(const std::string& comment) { return commentPostBody(comment); }

// Opens the outbox anew on each call, so it shows what is stored at that moment, in the order of
// entries().
std::vector<std::string> keptTexts() {
    std::vector<std::string> out;
    for (const auto& e : CommentOutbox::inDataDirectory().entries()) out.push_back(e.text);
    return out;
}

// The HTTP client sends one request after another: once a probe sent after them has its answer,
// every request before it has had its own, and its callback has run.
void settleHttp(HeadlessDriver& driver) {
    // A server of its own, so the probe is answered even when the comment host refuses or stays
    // silent.
    CommentServer probe(200);
    std::atomic<bool> done{false};
    HttpRequest request;
    request.url = probe.host() + "/probe";
    request.onCompleted = [&done](const HttpResponse&) { done = true; };
    HttpClient::getInstance()->post(std::move(request));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        // Each turn runs one frame for the engine and sleeps a little real time, which the sockets
        // need.
        driver.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A fatal failure ends only this function; the calling test goes on.
    ASSERT_TRUE(done);
}

// Types `comment` into the comment scene and commits it.
void commitInScene(HeadlessDriver& driver, const std::string& comment) {
    preloadShellPictures();
    driver.runScene(CommentSence::createScene());
    driver.frames(1);
    driver.tapNode(*driver.findPicture("comment_editbox_bg.png"));
    driver.text(comment);
    driver.tapNode(*driver.findPicture("comment_btn_commit.png"));
    // The thank-you dialog shows at once, whatever becomes of the request.
    EXPECT_TRUE(driver.findPicture("comment_btn_back.png"));
}

class CommentOutboxTest : public ::testing::Test {
protected:
    // mkdtemp() writes the final name over the X's, so the pattern has to be a writable array.
    // Each test gets a directory of its own.
    void SetUp() override {
        char pattern[] = "/tmp/fruitplay-outbox-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dataDir = pattern;
    }
    void TearDown() override {
        // The client is shared by the tests, so a timeout changed by one must not reach the next.
        HttpClient::getInstance()->setTimeouts(10, 30);
        std::error_code ec;
        // With an error code the removal reports a failure instead of throwing.
        std::filesystem::remove_all(dataDir, ec);
    }
    // Drivers made from these options share one data directory, so a second driver in a test
    // stands for a later start of the program.
    HeadlessDriver::Options at() const {
        HeadlessDriver::Options options;
        options.dataDir = dataDir;
        return options;
    }
    std::string dataDir;
};

TEST_F(CommentOutboxTest, AnUnsentCommentGoesOutOnTheNextStartAndNeverAgainOnceTaken) {
    CommentServer refusing(500), missing(404), silent(200, true), taking(200);
    ASSERT_TRUE(refusing.ok() && missing.ok() && silent.ok() && taking.ok());
    const ClosedPort nobody;
    struct Case {
        const char* why;
        std::string host;
        std::string comment;
        bool kept;
        long timeout;   // seconds, in all
    };
    // Four ways to fail and one success. The texts carry characters that matter in a form body
    // ('&', '=', '%', a line break) and multi-byte ones, so they also test how the outbox stores
    // them.
    const Case cases[] = {
        {"no server", nobody.host(), "没有网络 & 100%", true, 30},
        {"HTTP 500", refusing.host(), "第二行\n换行", true, 30},
        {"HTTP 404", missing.host(), "a=b", true, 30},
        {"a timeout", silent.host(), "等太久了", true, 1},
        {"taken at once", taking.host(), "sent at once", false, 30},
    };
    // What the outbox should hold, grown in step with the cases.
    std::vector<std::string> kept;
    {
        HeadlessDriver driver(at());
        ASSERT_TRUE(driver.ok());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            ASSERT_TRUE(hosts::setCommentHost(c.host));
            // A request keeps the timeouts set when it was handed over.
            HttpClient::getInstance()->setTimeouts(std::min(10L, c.timeout), c.timeout);
            commitInScene(driver, c.comment);
            // Restored before the probe is handed over, so that the probe does not run with the 1
            // s of the timeout case.
            HttpClient::getInstance()->setTimeouts(10, 30);
            // Whether a comment stays depends on the answer to its post, so the outbox is checked
            // only after that.
            settleHttp(driver);
            if (c.kept) kept.push_back(c.comment);
            EXPECT_EQ(keptTexts(), kept);
        }
        // The successful post did not take the four kept comments along; they wait for the next
        // start.
        EXPECT_EQ(taking.comments(), std::vector<std::string>{bodyOf("sent at once")});
    }

    // The next start sends every kept comment, in the order written, and forgets each one taken.
    ASSERT_TRUE(hosts::setCommentHost(taking.host()));
    {
        HeadlessDriver driver(at());
        AppDelegate app;
        ASSERT_TRUE(driver.launch(app));
        settleHttp(driver);
        // The server has collected since the first start, so the comment it took at once still
        // leads the list, followed by the four kept ones.
        std::vector<std::string> expected = {bodyOf("sent at once")};
        for (const auto& c : kept) expected.push_back(bodyOf(c));
        EXPECT_EQ(taking.comments(), expected);
        EXPECT_TRUE(keptTexts().empty());
    }
    // And the start after that has nothing left to send.
    {
        HeadlessDriver driver(at());
        AppDelegate app;
        ASSERT_TRUE(driver.launch(app));
        settleHttp(driver);
        // Still five, as after the start before: nothing was sent twice.
        EXPECT_EQ(taking.comments().size(), kept.size() + 1);
    }
}

TEST_F(CommentOutboxTest, HoldsTheNewestTwentyCommentsOfAtMostTheBoxsLength) {
    HeadlessDriver driver(at());
    ASSERT_TRUE(driver.ok());
    const CommentOutbox outbox = CommentOutbox::inDataDirectory();
    // Three more than the limit of 20, so comments 1 to 3 fall out and 4 to 23 remain.
    for (int i = 1; i <= 23; ++i) EXPECT_GT(outbox.keep("comment " + std::to_string(i)), 0);
    std::vector<CommentOutbox::Entry> entries = outbox.entries();
    ASSERT_EQ(entries.size(), CommentOutbox::kMaxComments);
    EXPECT_EQ(entries.front().text, "comment 4") << "the oldest went first";
    EXPECT_EQ(entries.back().text, "comment 23");

    // A comment longer than the box allows is cut at a whole character; ids keep growing.
    std::string longest;
    // 600 characters of three UTF-8 bytes each. The count has to stay above kMaxLength for the cut
    // to be tested.
    for (int i = 0; i < 600; ++i) longest += "果";
    const long id = outbox.keep(longest);
    EXPECT_GT(id, entries.back().id);
    // kMaxLength counts characters, so the expected text is that many times three bytes.
    EXPECT_EQ(outbox.entries().back().text, longest.substr(0, CommentOutbox::kMaxLength * std::string("果").size()));

    // The long one pushed out "comment 4". Forgetting takes out that one comment only.
    entries = outbox.entries();
    ASSERT_EQ(entries.size(), CommentOutbox::kMaxComments);
    EXPECT_EQ(entries.front().text, "comment 5");
    // The list now starts at "comment 5", so index 4 is "comment 9"; its neighbours 8 and 10 must
    // close up.
    outbox.forget(entries[4].id);
    const std::vector<CommentOutbox::Entry> left = outbox.entries();
    ASSERT_EQ(left.size(), CommentOutbox::kMaxComments - 1);
    EXPECT_EQ(left[3].text, "comment 8");
    EXPECT_EQ(left[4].text, "comment 10");
    outbox.forget(entries[4].id);   // gone already: nothing changes
    EXPECT_EQ(outbox.entries().size(), left.size());
}

TEST_F(CommentOutboxTest, AnOutboxFileItCannotReadKeepsNothingAndNeverBlocks) {
    HeadlessDriver driver(at());
    ASSERT_TRUE(driver.ok());
    const std::string path = driver.dataDir() + CommentOutbox::kFileName;
    auto writeFile = [&](const std::string& text) {
        // Clears what the previous case left at the path. Opening a FIFO for writing would wait
        // for a reader, and a directory cannot be opened as a file.
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << text;
    };
    const CommentOutbox outbox = CommentOutbox::inDataDirectory();
    struct Case {
        const char* name;
        // Run in the loop rather than when the table is built, so each case finds only its own
        // file at the path.
        std::function<void()> make;
        std::vector<std::string> texts;
    };
    // In the first case only ids 3 and 7 survive, "%0A" turning into a line break. The lines with
    // no id, a negative id, a broken escape or no text are dropped without harming the others. The
    // FIFO has no writer, so an ordinary open for reading would hang there.
    const Case cases[] = {
        {"bad lines left out",
         [&] { writeFile("fruitplay comment outbox 1\n3 good%0Aline\nnot a line\n-2 negative\n4 bad%zz\n5 \n7 last\n"); },
         {"good\nline", "last"}},
        {"another file", [&] { writeFile("savedItemNo=3\n"); }, {}},
        {"a FIFO", [&] { std::filesystem::remove(path); ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, {}},
        {"a directory", [&] { std::filesystem::remove(path); std::filesystem::create_directory(path); }, {}},
        {"too long", [&] { writeFile("fruitplay comment outbox 1\n1 " + std::string(300 * 1024, 'x') + "\n"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        testing::internal::CaptureStderr();
        std::vector<std::string> texts;
        for (const auto& e : outbox.entries()) texts.push_back(e.text);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(texts, c.texts);
        // One log line for each file, even for the first case with its four bad lines.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    }
    std::filesystem::remove(path);
}

} // namespace
