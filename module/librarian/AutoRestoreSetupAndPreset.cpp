/*
 * Copies the module's edit preset, and on request its current setup, in Take, and uploads them
 * again from PutBack. The destructor also calls PutBack, so an operation that returns early still
 * puts them back. PutBack acts only after a Take in which every download worked.
 */
#include "module/librarian/AutoRestoreSetupAndPreset.h"

#include "module/link/ObjectNumbers.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/OtherDumps.h"
#include "services/Logger.h"

namespace tonarch {
namespace {
constexpr int kHandshakenPreset = 0x02;
constexpr int kWholePreset = -1;
}  // namespace

AutoRestoreSetupAndPreset::AutoRestoreSetupAndPreset(DumpTransfers& dumps, OtherDumps& otherDumps)
    : dumps_(dumps), otherDumps_(otherDumps) {}

AutoRestoreSetupAndPreset::~AutoRestoreSetupAndPreset() {
    PutBack();
}

bool AutoRestoreSetupAndPreset::Take(bool withSetup) {
    setup_.clear();
    preset_.clear();
    // The setup is asked for only after the preset download worked; either failure leaves taken_
    // false, so nothing is sent back later.
    taken_ = dumps_.DownloadWholePreset(kHandshakenPreset, 0, kEditBuffer, kWholePreset, false,
                                        preset_) &&
             (!withSetup || otherDumps_.DownloadSetup(setup_));
    return taken_;
}

bool AutoRestoreSetupAndPreset::PutBack() {
    if (!taken_) {
        return true;
    }
    // Cleared before sending, so the destructor after an explicit PutBack sends nothing again,
    // even when a send failed.
    taken_ = false;
    bool sent = true;
    if (!setup_.empty() && !otherDumps_.UploadSetup(setup_, true)) {
        TONARCH_LOG(kLogWarning, "%s", "Failed to put the current setup back");
        sent = false;
    }
    if (!preset_.empty() && !dumps_.UploadPreset(true, kEditBuffer, kWholePreset, preset_, true)) {
        TONARCH_LOG(kLogWarning, "%s", "Failed to put the edit preset back");
        sent = false;
    }
    return sent;
}

}  // namespace tonarch
