/*
 * Confirms a message the module does not answer by following it with one parameter read, then
 * draining the error replies the link holds unclaimed. ForgetEarlierErrors drains the same errors
 * before the upload, so that only errors arriving after it decide the outcome.
 */
#include "module/transfers/UploadConfirmation.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ModuleLink.h"
#include "services/Logger.h"

namespace tonarch {

bool ModuleTookUpload(ModuleLink& link, std::string& reason) {
    return HowModuleTookUpload(link, reason) == UploadTaken::kTaken;
}

UploadTaken HowModuleTookUpload(ModuleLink& link, std::string& reason) {
    // In test UI mode no read is made and every upload counts as taken.
    if (link.TestUI()) {
        return UploadTaken::kTaken;
    }
    std::int32_t value = 0;
    // The basic channel is only a probe: its value is thrown away, and only the arrival of an
    // answer matters.
    if (!link.LowLevelParameterRequest(MULTIMODE_BASIC_CHANNEL, value)) {
        reason = "the module no longer answers";
        return UploadTaken::kUnanswered;
    }
    return NoErrorReplyCame(link, reason) ? UploadTaken::kTaken : UploadTaken::kRefused;
}

bool NoErrorReplyCame(ModuleLink& link, std::string& reason) {
    const std::vector<ErrorReply> errors = link.TakeUnclaimedErrors();
    for (const ErrorReply& error : errors) {
        // Every error is logged before the reason is set; one error or several give the same
        // reason.
        TONARCH_LOG(kLogWarning, "Error received for cmd %d (sub:%d)", error.command,
                    error.subCode);
    }
    if (!errors.empty()) {
        reason = "the module answered with an error";
        return false;
    }
    return true;
}

void ForgetEarlierErrors(ModuleLink& link) {
    // The errors taken here are dropped without being logged.
    link.TakeUnclaimedErrors();
}

}  // namespace tonarch
