#include <gtest/gtest.h>

#include "engine/core/EventLog.h"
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
