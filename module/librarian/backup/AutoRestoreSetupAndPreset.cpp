#include "module/librarian/backup/AutoRestoreSetupAndPreset.h"

#include <algorithm>

#include "module/librarian/backup/ModuleWhereabouts.h"
#include "module/link/ModuleLink.h"
#include "module/link/ObjectNumbers.h"
#include "module/setup/SetupDumpLayout.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/OtherDumps.h"
#include "platform/text/Format.h"
#include "services/Logger.h"

namespace tonarch {
namespace {
constexpr int kHandshakenPreset = 0x02;
constexpr int kWholePreset = -1;
}  // namespace

AutoRestoreSetupAndPreset::AutoRestoreSetupAndPreset(Parts parts) : parts_(parts) {}

AutoRestoreSetupAndPreset::~AutoRestoreSetupAndPreset() {
    PutBack();
}

bool AutoRestoreSetupAndPreset::Take(bool withSetup) {
    setup_.clear();
    preset_.clear();
    failure_.clear();
    portLost_ = false;
    homeId_ = parts_.link.DeviceId();
    taken_ = parts_.dumps.DownloadWholePreset(kHandshakenPreset, 0, kEditBuffer, kWholePreset,
                                              false, preset_) &&
             (!withSetup || parts_.otherDumps.DownloadSetup(setup_));
    return taken_;
}

bool AutoRestoreSetupAndPreset::Fail(std::string failure) {
    failure_ = std::move(failure);
    portLost_ = portLost_ || !parts_.link.IsUsable();
    TONARCH_LOG(kLogWarning, "%s", failure_);
    return false;
}

bool AutoRestoreSetupAndPreset::PutSetupBack() {
    ModuleWhereabouts whereabouts(parts_.link, parts_.data);
    // The saved setup carries the id the module had: sending it takes the module back there.
    TPtr<_ByteBlock> setup = MakeByteBlock(setup_.front()->Bytes());
    StampSetupDeviceId(setup->MutableBytes(), homeId_);
    // The module answers a setup dump with nothing: one lost on the way would leave the setup
    // last staged current. It is read back, and sent again while it differs.
    const int tries = std::max(1, parts_.link.ReadTries());
    for (int attempt = 1;; ++attempt) {
        // A stored setup loaded on the way (or a send that did not arrive) may have moved the
        // module to another id, and finding it there may have failed part way: it is looked for
        // before anything is sent.
        if (!whereabouts.AnswersAtItsId() && !whereabouts.FindAgain()) {
            return Fail(
                Format("the module no longer answers at device id %d and was not found on the "
                       "port: its current setup and edit preset were not put back, and its "
                       "device id may not be %d",
                       parts_.link.DeviceId(), homeId_));
        }
        if (!parts_.otherDumps.UploadSetup(DumpList{setup}, false)) {
            break;
        }
        const ReadBack held = whereabouts.AnswersAtItsId()
                                  ? parts_.otherDumps.ConfirmSetup(setup->Bytes())
                                  : ReadBack::kUnanswered;
        if (held == ReadBack::kHolds) {
            return true;
        }
        if (held == ReadBack::kRefused) {
            return Fail(
                Format("the module refused its own current setup when it was put back "
                       "at device id %d",
                       homeId_));
        }
        if (attempt >= tries || !parts_.link.IsUsable()) {
            break;
        }
        TONARCH_LOG(kLogWarning,
                    "The current setup put back read back %s - sending it again (try %d of %d)",
                    held == ReadBack::kDiffers ? "different" : "nothing", attempt + 1, tries);
    }
    return Fail(
        Format("the module's current setup could not be put back at device id %d", homeId_));
}

bool AutoRestoreSetupAndPreset::PutBack() {
    if (!taken_) {
        return true;
    }
    taken_ = false;
    failure_.clear();
    if (!parts_.link.IsUsable() && !parts_.link.TestUI()) {
        portLost_ = true;
        return Fail(
            "the port was lost: the module's current setup and edit preset were not put "
            "back");
    }
    // Sending both again is harmless, and a stall can outlast the reads that confirm them: what
    // failed is put back once more after a quiet time.
    return parts_.link.OnceMoreAfterAStall(
        "Putting the current setup and edit preset back", [this] {
            failure_.clear();
            if (!setup_.empty() && !PutSetupBack()) {
                return false;
            }
            if (!preset_.empty() &&
                !parts_.dumps.UploadPreset(true, kEditBuffer, kWholePreset, preset_, true)) {
                return Fail("the module's edit preset could not be put back");
            }
            return true;
        });
}

}  // namespace tonarch
