#pragma once

#include <functional>

namespace engine {

// The seam to the host activity that receives the user's answer to the privacy dialog. The host
// (a JNI bridge on Android, nothing on the desktop) installs a handler. Main-thread only.
class ActivityBridge {
public:
    static ActivityBridge* getInstance();

    using AgreementHandler = std::function<void(bool agree)>;
    // Replaces the handler; an empty function removes it.
    void setAgreementHandler(AgreementHandler handler);

    // Records {"type":"activity","agree"}, writes one line on stderr and hands the decision to
    // the handler, if one is installed.
    void deliverUserAgreement(bool agree);

private:
    ActivityBridge() = default;
    AgreementHandler handler_;
};

} // namespace engine
