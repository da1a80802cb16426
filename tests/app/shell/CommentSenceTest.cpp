/*
 * Runs the comment scene on the headless driver and follows a typed comment from the edit box to
 * the bytes a local server receives. The server works on its own thread, takes one request and
 * holds its answer back until release(), so the test can leave the scene while the request is
 * still open. The received body is decoded by the small form parser below and compared with the
 * typed text. The second test goes through the ways of leaving the scene, opening it afresh for
 * each.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "ShellTestSupport.h"
#include "app/HostSettings.h"
#include "engine/services/Audio.h"
#include "shell/CommentSence.h"

using namespace engine;
using namespace shelltest;

namespace {

// Accepts one HTTP request on 127.0.0.1, keeps it, and answers 200 once released.
class LoopbackServer {
public:
    // Port 0 lets the system pick a free one, which getsockname() then reads back. On a failure
    // port_ stays 0 and no thread starts; the test checks for that first.
    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            return;
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // Releasing comes first: serve() may be holding its answer back, and the join would then never
    // return. The socket is closed once the thread no longer uses it.
    ~LoopbackServer() {
        release();
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    bool received() const { return received_; }
    // Lets serve() send its answer. Calling it again changes nothing, so the destructor may repeat
    // it.
    void release() { released_ = true; }
    // Set once received() is true.
    const std::string& head() const { return head_; }
    const std::string& body() const { return body_; }

private:
    void serve() {
        pollfd p{fd_, POLLIN, 0};
        // Gives up after 10 s without a client, so the thread ends and received() stays false.
        if (::poll(&p, 1, 10000) <= 0) return;
        int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        std::string data;
        char buf[4096];
        std::size_t headEnd = std::string::npos, length = 0;
        while (true) {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 10000) <= 0) break;
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            data.append(buf, static_cast<std::size_t>(n));
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                std::string lower = data.substr(0, headEnd);
                for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                auto at = lower.find("content-length:");
                // Skips the 15 characters of "content-length:"; the number after it tells how many
                // body bytes to wait for.
                if (at != std::string::npos) length = std::stoul(lower.substr(at + 15));
            }
            // The 4 is the blank line "\r\n\r\n" between head and body. The body may arrive in
            // later pieces than the head, so reading goes on until all of it is there.
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
        }
        if (headEnd != std::string::npos) {
            head_ = data.substr(0, headEnd);
            body_ = data.substr(headEnd + 4);
        }
        // Stored after head_ and body_ are written. The atomic flag publishes them, so a reader
        // that has seen it true needs no lock.
        received_ = true;
        while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
        ::close(client);
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    // Shared by the two threads: the server sets the first and waits for the second.
    std::atomic<bool> received_{false}, released_{false};
    std::string head_, body_;
};

// Undoes form encoding: '+' is a blank and "%2B" a plus sign. A '%' without two characters after
// it is copied as it stands, and stoi() throws if what follows is no hex number.
std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            // Steps over the two digits; the loop itself steps over the '%'.
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A form body as a form parser reads it: fields split at '&', names and values at the first '='.
std::vector<std::pair<std::string, std::string>> parseForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // With <= an empty last field counts too: "a=1&" gives "a" and a field with an empty name.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string field = body.substr(start, end - start);
        std::size_t eq = field.find('=');
        // Decoding comes after the splitting, so an escaped '&' or '=' inside a value does not cut
        // it. Without a '=' the whole field is the name and the value is empty.
        fields.emplace_back(percentDecode(field.substr(0, eq)),
                            eq == std::string::npos ? "" : percentDecode(field.substr(eq + 1)));
        start = end + 1;
    }
    return fields;
}

class CommentSenceTest : public ShellTest {
protected:
    void openComment() {
        preloadShellPictures();
        driver.runScene(CommentSence::createScene());
        driver.frames(1);
    }
    // A missing picture ends only this helper, with the picture's name in the message.
    void tapPicture(const std::string& picture) {
        auto node = driver.findPicture(picture);
        ASSERT_TRUE(node) << picture;
        driver.tapNode(*node);
    }
    std::string boxText() {
        for (const auto& node : driver.tree()) {
            if (node.type == "EditBox") return node.text.value_or("");
        }
        // Keeps a missing box apart from an empty one.
        return "<no box>";
    }
};

TEST_F(CommentSenceTest, CommitFollowsTheTextAndPostsTheTypedCommentIntact) {
    LoopbackServer server;
    ASSERT_GT(server.port(), 0);
    ASSERT_TRUE(hosts::setCommentHost("http://127.0.0.1:" + std::to_string(server.port())));
    openComment();
    driver.takeEvents();

    tapPicture("comment_btn_commit.png");   // disabled while the box is empty
    EXPECT_TRUE(driver.takeEvents().empty());
    EXPECT_FALSE(driver.findPicture("comment_btn_back.png"));

    tapPicture("comment_editbox_bg.png");
    // Typing and deleting a character shows that the button follows the text both ways.
    driver.text("x");
    driver.text("\b");
    tapPicture("comment_btn_commit.png");   // empty again: still nothing
    EXPECT_TRUE(ofType(driver.takeEvents(), "http").empty());

    tapPicture("comment_editbox_bg.png");
    // '&' and '=' would split a form, '%' and '+' would be changed by decoding, and the rest adds
    // a line break and multi-byte characters.
    const std::string typed = "a&b=c 100% +1\n第二行：好玩！";
    driver.text(typed);
    EXPECT_EQ(boxText(), typed);
    tapPicture("comment_btn_commit.png");

    auto events = driver.takeEvents();
    auto posts = ofType(events, "http");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(*posts[0].text("method"), "POST");
    EXPECT_EQ(*posts[0].text("url"), "http://127.0.0.1:" + std::to_string(server.port()) + "/app/addComment.php");
    // Only the start is compared here; the comment itself is checked below in the body received.
    EXPECT_EQ(posts[0].text("body")->rfind("packge=com.quorvel.pemberfold&comment=", 0), 0u);
    EXPECT_EQ(ofType(events, "effect.play").size(), 1u);
    EXPECT_TRUE(driver.findPicture("comment_btn_back.png"));

    // Waits at least 10 s of real time in all, running frames meanwhile.
    for (int i = 0; i < 2000 && !server.received(); ++i) {
        driver.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Has to hold before head() and body() are read, as the server thread writes them until then.
    ASSERT_TRUE(server.received());
    EXPECT_EQ(server.head().rfind("POST /app/addComment.php HTTP/1.1", 0), 0u) << server.head();
    EXPECT_NE(server.head().find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    auto fields = parseForm(server.body());
    // An unescaped '&' in the comment would give a third field.
    ASSERT_EQ(fields.size(), 2u) << server.body();
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"packge", "com.quorvel.pemberfold"}));
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"comment", typed}));

    // Committed: the box takes no more text, the back picture is dead, the dialog's button leaves.
    driver.text("more");
    EXPECT_EQ(boxText(), typed);
    tapPicture("btn_fallback4.png");
    EXPECT_TRUE(ofType(driver.takeEvents(), "scene").empty());
    tapPicture("comment_btn_back.png");
    auto scenes = ofType(driver.takeEvents(), "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(*scenes[0].text("scene"), "MenuSence");
    // The menu has to be running before the answer is released, so that the answer finds its scene
    // gone.
    ASSERT_TRUE(runUntilScene(driver, "MenuSence"));

    // The answer arrives after the scene is gone: it is dropped.
    server.release();
    driver.wait(0.5);
    EXPECT_EQ(driver.sceneName(), "MenuSence");
}

TEST_F(CommentSenceTest, EnteringStopsTheMusicAndEveryWayBackLeadsToTheMenu) {
    // Started before the scene opens, so there is music to stop. openComment() leaves the log
    // alone, so both events are in it.
    Audio::getInstance()->playBackgroundMusic("bgmusic_menu.mp3", true);
    openComment();
    auto events = driver.takeEvents();
    EXPECT_EQ(ofType(events, "music.stop").size(), 1u);
    EXPECT_TRUE(ofType(events, "music.play").size() == 1u);   // only the one started above

    tapPicture("btn_fallback4.png");
    EXPECT_EQ(ofType(driver.takeEvents(), "scene").size(), 1u);

    openComment();
    driver.takeEvents();
    tapPicture("comment_btn_cancel.png");
    EXPECT_EQ(ofType(driver.takeEvents(), "scene").size(), 1u);

    openComment();
    driver.takeEvents();
    driver.keyBack();
    auto back = driver.takeEvents();
    EXPECT_EQ(ofType(back, "scene").size(), 1u);
    EXPECT_EQ(ofType(back, "effect.play").size(), 1u);

    // After a commit the back key still leaves.
    ASSERT_TRUE(hosts::setCommentHost("http://127.0.0.1:9"));
    openComment();
    tapPicture("comment_editbox_bg.png");
    driver.text("ok");
    tapPicture("comment_btn_commit.png");
    ASSERT_TRUE(driver.findPicture("comment_btn_back.png"));
    // Drops the events of the commit, so that the scene change counted next comes from the back
    // key.
    driver.takeEvents();
    driver.keyBack();
    EXPECT_EQ(ofType(driver.takeEvents(), "scene").size(), 1u);
    EXPECT_TRUE(runUntilScene(driver, "MenuSence"));
}

} // namespace
