/*
 * Passes the user's answer to an agreement on to one replaceable handler, after recording and
 * logging it; with no handler set, the answer is recorded and logged but goes no further.
 */
#include "engine/services/ActivityBridge.h"

#include "engine/core/EventLog.h"
#include "engine/services/Log.h"

namespace engine {

ActivityBridge* ActivityBridge::getInstance() {
    static ActivityBridge instance;
    return &instance;
}

void ActivityBridge::setAgreementHandler(AgreementHandler handler) { handler_ = std::move(handler); }

void ActivityBridge::deliverUserAgreement(bool agree) {
    EventLog::getInstance()->record(RecordedEvent{"activity", {}}.with("agree", agree));
    log("ActivityBridge", "user agreement %s", agree ? "accepted" : "refused");
    if (handler_) handler_(agree);
}

} // namespace engine
