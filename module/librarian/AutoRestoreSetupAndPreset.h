#pragma once

#include "module/transfers/ByteBlock.h"

namespace tonarch {

class DumpTransfers;
class OtherDumps;

// Keeps the module's edit preset and, when setups take part, its current setup, and sends them
// back when the operation around it ends, however it ends: a backup or restore leaves the module
// playing what it played before.
class AutoRestoreSetupAndPreset {
public:
    AutoRestoreSetupAndPreset(DumpTransfers& dumps, OtherDumps& otherDumps);
    // Sends the copies back unless PutBack already did.
    virtual ~AutoRestoreSetupAndPreset();
    AutoRestoreSetupAndPreset(const AutoRestoreSetupAndPreset&) = delete;
    AutoRestoreSetupAndPreset& operator=(const AutoRestoreSetupAndPreset&) = delete;

    // Downloads the edit preset and, withSetup, the current setup; the copies count as taken
    // only when every download worked.
    bool Take(bool withSetup);
    bool Taken() const { return taken_; }

    // Sends the saved setup (keeping the module's device id) and then the saved edit preset,
    // once. True when nothing was taken or every send went out.
    bool PutBack();

private:
    DumpTransfers& dumps_;
    OtherDumps& otherDumps_;
    DumpList setup_;
    DumpList preset_;
    bool taken_ = false;
};

}  // namespace tonarch
