#include "module/UploadConfirmation.h"

#include "catalogue/ParameterNumbers.h"
#include "module/Proteus.h"
#include "services/Logger.h"

namespace tonarch {

bool ModuleTookUpload(Proteus& proteus, std::string& reason) {
    if (proteus.TestUI()) {
        return true;
    }
    std::int32_t value = 0;
    if (!proteus.LowLevelParameterRequest(MULTIMODE_BASIC_CHANNEL, value)) {
        reason = "the module no longer answers";
        return false;
    }
    const std::vector<ErrorReply> errors = proteus.TakeUnclaimedErrors();
    for (const ErrorReply& error : errors) {
        TONARCH_LOG(kLogWarning, "Error received for cmd %d (sub:%d)", error.command,
                    error.subCode);
    }
    if (!errors.empty()) {
        reason = "the module answered with an error";
        return false;
    }
    return true;
}

}  // namespace tonarch
