/*
 * Copies the module's edit-buffer preset, and optionally its current setup, so they can be sent
 * back later by PutBack or by the destructor. Take clears both copies before downloading them, and
 * it only counts as taken when every requested download succeeds.
 */
#include "module/AutoRestoreSetupAndPreset.h"

#include "module/ObjectNumbers.h"
#include "module/Proteus.h"
#include "services/Logger.h"

namespace tonarch {
namespace {
constexpr int kHandshakenPreset = 0x02;
constexpr int kWholePreset = -1;
}  // namespace

AutoRestoreSetupAndPreset::AutoRestoreSetupAndPreset(Proteus& proteus) : proteus_(proteus) {}

AutoRestoreSetupAndPreset::~AutoRestoreSetupAndPreset() {
    PutBack();
}

bool AutoRestoreSetupAndPreset::Take(bool withSetup) {
    setup_.clear();
    preset_.clear();
    taken_ =
        proteus_._DownloadPreset(kHandshakenPreset, 0, kEditBuffer, kWholePreset, false, preset_) &&
        (!withSetup || proteus_.DownloadSetup(setup_));
    return taken_;
}

bool AutoRestoreSetupAndPreset::PutBack() {
    if (!taken_) {
        return true;
    }
    // Cleared before uploading, so a later PutBack, including the destructor's, sends nothing
    // again.
    taken_ = false;
    bool sent = true;
    if (!setup_.empty() && !proteus_.UploadSetup(setup_, true)) {
        TONARCH_LOG(kLogWarning, "%s", "Failed to put the current setup back");
        sent = false;
    }
    // This is tried even when the setup upload failed, so either failure makes the result false.
    if (!preset_.empty() &&
        !proteus_.UploadPreset(true, kEditBuffer, kWholePreset, preset_, true)) {
        TONARCH_LOG(kLogWarning, "%s", "Failed to put the edit preset back");
        sent = false;
    }
    return sent;
}

}  // namespace tonarch
