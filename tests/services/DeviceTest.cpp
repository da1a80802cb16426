#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/EventLog.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/services/ActivityBridge.h"
#include "engine/services/Device.h"

namespace {

class RecordingTest : public testing::Test {
protected:
    void SetUp() override {
        engine::EventLog::getInstance()->setEnabled(true);
        engine::EventLog::getInstance()->drain();
    }
    void TearDown() override { engine::EventLog::getInstance()->setEnabled(false); }
    std::vector<std::string> drainedJson() {
        std::vector<std::string> out;
        for (const auto& e : engine::EventLog::getInstance()->drain()) out.push_back(e.toJson());
        return out;
    }
};

} // namespace

TEST_F(RecordingTest, OpenUrlIsRecordedAndOnlyWebUrlsAreAccepted) {
    EXPECT_TRUE(engine::Device::openURL("http://docs.example/html/yszc/yszc_lumopemberfold.html"));
    testing::internal::CaptureStderr();
    for (const char* bad : {"file:///etc/passwd", "--help", "javascript:alert(1)", "", "http://a\nb"})
        EXPECT_FALSE(engine::Device::openURL(bad)) << bad;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(drainedJson(), std::vector<std::string>{
                                 R"({"type":"url","url":"http://docs.example/html/yszc/yszc_lumopemberfold.html"})"});
}

TEST_F(RecordingTest, ActivityBridgeRecordsAndHandsOverTheDecision) {
    auto* bridge = engine::ActivityBridge::getInstance();
    std::vector<bool> received;
    testing::internal::CaptureStderr();
    bridge->deliverUserAgreement(true);   // no handler yet: recorded only
    bridge->setAgreementHandler([&](bool agree) { received.push_back(agree); });
    bridge->deliverUserAgreement(false);
    bridge->setAgreementHandler({});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_EQ(received, std::vector<bool>{false});
    EXPECT_EQ(drainedJson(), (std::vector<std::string>{R"({"type":"activity","agree":true})",
                                                       R"({"type":"activity","agree":false})"}));
}

namespace {

// Runs the main-thread queue until `done` holds; gives up after a generous bound (a hang would
// otherwise stall the suite; this is not a timing assertion).
template <typename Done>
bool pumpUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::MainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class Owner : public engine::Ref {};

} // namespace

// A page that cannot be opened is told to the caller on the main thread: at once when the helper
// is missing, when it ends for a helper that fails; never for an owner that is gone by then.
TEST(DeviceOpener, AMissingOrFailingHelperIsReportedOnTheMainThread) {
    struct Restore {
        ~Restore() { engine::Device::setOpener(""); }
    } restore;
    const std::string url = "https://docs.example/html/yhxy/yhxy_lumopemberfold.html";
    int failures = 0;
    auto count = [&failures] { ++failures; };

    engine::Device::setOpener("fruitplay-no-such-opener");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(engine::Device::openURL(url, count));
    EXPECT_EQ(failures, 1) << "at once";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot start fruitplay-no-such-opener"), std::string::npos);

    engine::Device::setOpener("false");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(engine::Device::openURL(url, count));
    EXPECT_TRUE(pumpUntil([&] { return failures == 2; }));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("false could not open the page (exit status 1)"),
              std::string::npos);

    // The owner goes before the helper has ended: the line is logged, the callback dropped.
    auto* owner = new Owner();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(engine::Device::openURL(url, count, owner));
    owner->release();
    std::string logged;
    EXPECT_TRUE(pumpUntil([&] {
        logged += testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return logged.find("could not open the page") != std::string::npos;
    }));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(failures, 2);

    // A refused address is a failure too.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(engine::Device::openURL("file:///etc/passwd", count));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(failures, 3);
}
